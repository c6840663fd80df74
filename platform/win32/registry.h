#pragma once

#include <windows.h>

#include <memory>
#include <string_view>

#include "platform/registry.h"

namespace kb::win32 {

// Keys under HKEY_LOCAL_MACHINE or HKEY_CURRENT_USER, through the W
// functions, with KEY_QUERY_VALUE, and KEY_SET_VALUE for writing.
class Win32Registry final : public platform::Registry {
public:
    std::unique_ptr<platform::RegistryKey> OpenKey(platform::RegistryRoot root, std::string_view path,
                                                   platform::RegistryAccess access) override;
    std::unique_ptr<platform::RegistryKey> CreateKey(platform::RegistryRoot root, std::string_view path) override;
};

}  // namespace kb::win32
