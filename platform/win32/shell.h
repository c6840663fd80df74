/*
 * Opens a path through the Windows shell, reporting no result.
 */
#pragma once

#include "platform/shell.h"

namespace kb::win32 {

class Win32Shell final : public platform::Shell {
public:
    void Open(platform::Hwnd owner, const std::string& path) override;
};

}  // namespace kb::win32
