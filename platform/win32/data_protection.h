#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/data_protection.h"

namespace kb::win32 {

// CryptProtectData / CryptUnprotectData for the current user with
// CRYPTPROTECT_UI_FORBIDDEN, and the code page GetACP names.
class Win32DataProtection final : public platform::DataProtection {
public:
    std::optional<std::string> Protect(std::string_view bytes) override;
    std::optional<std::string> Unprotect(std::string_view blob) override;
    std::string ToAnsiCodePage(std::string_view text) override;
    std::string FromAnsiCodePage(std::string_view bytes) override;
};

}  // namespace kb::win32
