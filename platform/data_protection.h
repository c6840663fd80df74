#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace kb::platform {

// The user's data-protection service, and the system's ANSI code page that
// the protected credential bytes are kept in. Never prompts.
class DataProtection {
public:
    virtual ~DataProtection() = default;
    // Protects the bytes for the current user; nullopt when the service fails.
    virtual std::optional<std::string> Protect(std::string_view bytes) = 0;
    // nullopt when the bytes are not protected data of the current user.
    virtual std::optional<std::string> Unprotect(std::string_view blob) = 0;
    // UTF-8 to the ANSI code page and back. Characters the code page has no
    // code for become "?", bytes that form no character a replacement
    // character: a text is never cut short.
    virtual std::string ToAnsiCodePage(std::string_view text) = 0;
    virtual std::string FromAnsiCodePage(std::string_view bytes) = 0;
};

// Every protected blob starts with a version DWORD of 1 and a 16-byte
// provider identifier: on Windows the GUID df9d8cd0-1501-11d1-8c7a-00c04fc297eb
// in its in-memory byte order, under Wine the text "Wine Crypt32 ok".
inline constexpr std::size_t kProtectedHeaderSize = 20;
inline constexpr std::array<unsigned char, kProtectedHeaderSize> kWindowsProtectedHeader = {
    0x01, 0x00, 0x00, 0x00, 0xd0, 0x8c, 0x9d, 0xdf, 0x01, 0x15,
    0xd1, 0x11, 0x8c, 0x7a, 0x00, 0xc0, 0x4f, 0xc2, 0x97, 0xeb};
inline constexpr std::array<unsigned char, kProtectedHeaderSize> kWineProtectedHeader = {
    0x01, 0x00, 0x00, 0x00, 'W', 'i', 'n', 'e', ' ', 'C', 'r', 'y', 'p', 't', '3', '2', ' ', 'o', 'k', 0x00};

// True when the bytes begin like a protected blob of either kind.
inline bool LooksProtected(std::string_view bytes) {
    if (bytes.size() < kProtectedHeaderSize)
        return false;
    const auto starts = [&](const std::array<unsigned char, kProtectedHeaderSize>& header) {
        for (std::size_t i = 0; i < kProtectedHeaderSize; ++i)
            if (static_cast<unsigned char>(bytes[i]) != header[i])
                return false;
        return true;
    };
    return starts(kWindowsProtectedHeader) || starts(kWineProtectedHeader);
}

}  // namespace kb::platform
