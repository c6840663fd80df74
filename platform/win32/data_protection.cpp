/*
 * Encrypts and decrypts byte strings through the system's data protection calls, and converts text
 * between UTF-8 and the ANSI code page. Both encryption paths wrap the input without copying it,
 * look up the function at run time and copy the result out of a block the system allocated. They
 * report failure as nullopt, while the code page conversions return an empty string, the same as
 * for empty input.
 */
#include "platform/win32/data_protection.h"

#include <windows.h>

#include <wincrypt.h>

#include <climits>

#include "platform/win32/system_functions.h"
#include "platform/win32/text.h"

namespace kb::win32 {

namespace {

// LocalFree for the output blobs of the crypt functions.
struct LocalBlob {
    DATA_BLOB blob{};
    ~LocalBlob() {
        if (blob.pbData)
            ::LocalFree(blob.pbData);
    }
};

// Points into the caller's bytes, so those must outlive the call the blob is passed to.
DATA_BLOB InputBlob(std::string_view bytes) {
    DATA_BLOB in{};
    in.cbData = static_cast<DWORD>(bytes.size());
    // The functions do not write through pbData.
    in.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    return in;
}

}  // namespace

std::optional<std::string> Win32DataProtection::Protect(std::string_view bytes) {
    // cbData is 32 bits wide; a longer size would be cut by the cast in InputBlob.
    if (bytes.size() > UINT_MAX)
        return std::nullopt;
    DATA_BLOB in = InputBlob(bytes);
    LocalBlob out;
    const auto protect = DataProtectionApi().protect;
    // The pointer is null when crypt32 could not be loaded, so it is tested before the call.
    if (!protect || !protect(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
}

std::optional<std::string> Win32DataProtection::Unprotect(std::string_view blob) {
    if (blob.empty() || blob.size() > UINT_MAX)
        return std::nullopt;
    DATA_BLOB in = InputBlob(blob);
    LocalBlob out;
    const auto unprotect = DataProtectionApi().unprotect;
    if (!unprotect || !unprotect(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
        return std::nullopt;
    // Copied before the wipe, which has to come while out still owns the block.
    std::string bytes(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
    // The clear bytes do not stay behind in freed memory.
    ::SecureZeroMemory(out.blob.pbData, out.blob.cbData);
    return bytes;
}

std::string Win32DataProtection::ToAnsiCodePage(std::string_view text) {
    const std::wstring wide = Widen(text);
    if (wide.empty() || wide.size() > INT_MAX)
        return {};
    const int units = static_cast<int>(wide.size());
    // The first call only measures. With an explicit length no terminator is counted, so "abc"
    // gives 3 and the string is sized exactly.
    const int length = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), units, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

std::string Win32DataProtection::FromAnsiCodePage(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(bytes.size());
    const int units = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), units);
    return Narrow(wide);
}

}  // namespace kb::win32
