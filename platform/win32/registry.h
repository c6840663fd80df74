#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <string_view>

#include "platform/registry.h"

namespace kb::win32 {

// The registry view the keys are opened in: a 32-bit program's. On 64-bit
// Windows the earlier, 32-bit bar kept its key under the machine's
// Software\WOW6432Node, and this build reads and writes that same key (the
// user's Software is one key in both views).
inline constexpr REGSAM kRegistryView = KEY_WOW64_32KEY;

// Keys under HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, in kRegistryView,
// through the W functions, with KEY_QUERY_VALUE, and KEY_SET_VALUE for
// writing.
class Win32Registry final : public platform::Registry {
public:
    std::unique_ptr<platform::RegistryKey> OpenKey(platform::RegistryRoot root, std::string_view path,
                                                   platform::RegistryAccess access) override;
    std::unique_ptr<platform::RegistryKey> CreateKey(platform::RegistryRoot root, std::string_view path) override;
};

// Deletes the key in kRegistryView with everything under it; ERROR_SUCCESS
// also when there was no such key. For the tests and the harness: the bar
// never deletes a key.
LSTATUS DeleteKeyTree(HKEY root, const std::wstring& path);

}  // namespace kb::win32
