#include "platform/win32/shell.h"

#include <windows.h>

#include <shellapi.h>

#include "platform/win32/text.h"
#include "platform/win32/win32_desktop.h"

namespace kb::win32 {

void Win32Shell::Open(platform::Hwnd owner, const std::string& path) {
    const std::wstring file = Widen(path);
    // The result is the shell's business: a program that does not start
    // simply shows no login window.
    ::ShellExecuteW(ToHwnd(owner), L"open", file.c_str(), L"", L"", SW_SHOWNORMAL);
}

}  // namespace kb::win32
