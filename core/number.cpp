/*
 * Turns text into integers, doubles and window handles, and handles back into text. The readers
 * rest on std::from_chars, which ignores the locale and skips no blanks, and they require the
 * parse to use up the whole text, so "12a" gives nullopt and not 12.
 */
#include "core/number.h"

#include <charconv>
#include <cmath>

namespace kb {

std::optional<std::int32_t> ReadInteger(std::string_view text) {
    // from_chars takes a leading minus but no plus, so the plus is removed here. The second sign
    // test keeps "+-5" from being read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-' || text.front() == '+')
            return std::nullopt;
    }
    if (text.empty())
        return std::nullopt;
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ReadNumber(std::string_view text) {
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (text.empty() || text.front() == '-' || text.front() == '+')
            return std::nullopt;
    }
    // from_chars would also accept "inf" and "nan"; a number here has a digit.
    bool hasDigit = false;
    // This checks characters, not their order: "1-2" gets through and is refused below, where
    // from_chars stops before the second sign.
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            hasDigit = true;
        } else if (c != '-' && c != '.' && c != 'e' && c != 'E' && c != '+') {
            return std::nullopt;
        }
    }
    if (!hasDigit)
        return std::nullopt;
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string HandleText(HandleValue handle) {
    return std::to_string(handle);
}

std::optional<HandleValue> ReadHandle(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    HandleValue value = 0;
    // For an unsigned type from_chars takes no minus sign, so "-1" is refused and does not wrap
    // round. "0" is a value here, not nullopt.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

}  // namespace kb
