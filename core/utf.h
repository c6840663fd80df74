#pragma once

#include <string>
#include <string_view>

namespace kb {

// The one conversion pair used at the Win32 boundary (W functions take
// UTF-16). Malformed input becomes U+FFFD rather than being dropped silently.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace kb
