#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "core/utf.h"

namespace kb::win32 {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32 wide text is UTF-16");

// The W-function boundary: UTF-8 inside the program, UTF-16 wchar_t outside.
inline std::wstring Widen(std::string_view utf8) {
    const std::u16string wide = kb::Utf8ToUtf16(utf8);
    return std::wstring(wide.begin(), wide.end());
}

inline std::string Narrow(std::wstring_view wide) {
    return kb::Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

// A buffer a Win32 call filled: stops at the first NUL, or at size when the
// caller forgot to terminate it.
inline std::string NarrowBuffer(const wchar_t* buffer, std::size_t size) {
    std::size_t length = 0;
    while (length < size && buffer[length] != L'\0')
        ++length;
    return Narrow(std::wstring_view(buffer, length));
}

}  // namespace kb::win32
