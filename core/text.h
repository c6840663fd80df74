#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kb {

// Removes every character of code 32 or less (blanks and control
// characters) from both ends. Bytes of multi-byte UTF-8 characters are all
// above 0x7F, so they are never cut.
std::string Trim(std::string_view text);

// True when nothing is left after Trim.
bool IsBlank(std::string_view text);

// Upper-cases a-z only; every other byte (UTF-8 sequences included) is kept.
std::string UpperAscii(std::string_view text);

// Splits into the non-empty runs between any of the separator characters.
// A double or single quote opens a stretch that runs to the next occurrence
// of the same quote (or the end of the text); separators inside it do not
// split, and the quotes stay in the field. Separators are ASCII, so a UTF-8
// character is never split.
std::vector<std::string> SplitQuoted(std::string_view text, std::string_view separators);

// Splits at every occurrence of the separator: n separators give n + 1
// fields, empty ones included, so a field keeps its place.
std::vector<std::string> SplitEvery(std::string_view text, char separator);

// Six ASCII digits: the form of every Shanghai and Shenzhen stock code.
bool IsStockCode(std::string_view text);

// Splits into lines at CR LF, a lone CR or a lone LF. A break at the very end
// does not start another line.
std::vector<std::string> SplitLines(std::string_view text);

// Cuts a UTF-8 text to at most maxBytes bytes without splitting a character.
std::string_view CutUtf8(std::string_view text, std::size_t maxBytes);

}  // namespace kb
