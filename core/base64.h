#pragma once

#include <string>
#include <string_view>

namespace kb {

// Base64 with the standard alphabet ("+" and "/", "=" padding). The encoder
// puts CR LF after every 76th output character, also at the very end when the
// length is a multiple of 76, as the stored credential texts have it.
std::string Base64Encode(std::string_view bytes);

// Reads what Base64Encode writes and its line-broken variants: every
// character outside the alphabet and "=" (line breaks, blanks) is skipped and
// the rest is taken in groups of 4. "=" in the third place ends a group with
// 1 byte, in the fourth place with 2 bytes. A short group at the end gives
// the bytes its characters hold (2 characters 1 byte, 3 characters 2 bytes);
// a single character gives none.
std::string Base64Decode(std::string_view text);

}  // namespace kb
