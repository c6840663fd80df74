#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kb {

// "Reads as an integer": an optional sign and decimal digits, nothing else,
// within the 32-bit signed range. Failure is reported, never thrown.
std::optional<std::int32_t> ReadInteger(std::string_view text);

// "Reads as a number": a decimal number with an optional sign, fraction and
// exponent ("1200.00", "-3.5", "1e3"). No blanks, no infinities.
std::optional<double> ReadNumber(std::string_view text);

// Window handles travel between the finders and their callers as unsigned
// decimal text; empty text means no window.
using HandleValue = std::uint64_t;
std::string HandleText(HandleValue handle);
// The handle a handle text names: nullopt for empty or malformed text.
std::optional<HandleValue> ReadHandle(std::string_view text);

}  // namespace kb
