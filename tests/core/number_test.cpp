/*
 * Checks the strict text readers for integers, decimal numbers and window handles: the whole text
 * must be a number in range, or the result is empty.
 */
#include "core/number.h"

#include <gtest/gtest.h>
#include <limits>

namespace kb {
namespace {

TEST(ReadInteger, AcceptsSignedDecimalDigitsOnly) {
    // 2147483648 is one past the largest 32-bit value and is refused, not wrapped, while
    // -2147483648 still fits.
    const std::pair<const char*, std::optional<std::int32_t>> cases[] = {
        {"1000", 1000},     {"-5", -5},      {"+7", 7},
        {"0", 0},           {"", {}},        {"1.5", {}},
        {" 1", {}},         {"1 ", {}},      {"12a", {}},
        {"-", {}},          {"+-1", {}},     {"2147483647", 2147483647},
        {"2147483648", {}}, {"1200.00", {}}, {"-2147483648", std::numeric_limits<std::int32_t>::min()},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ReadInteger(text), expected) << text;
}

TEST(ReadNumber, AcceptsDecimalNumbersAndReportsFailure) {
    // inf and nan are refused although common floating-point parsers accept those spellings.
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"1200.00", 1200.0}, {"-3.5", -3.5}, {"1e3", 1000.0}, {"7", 7.0},  {".5", 0.5}, {"", {}},
        {"-", {}},           {"inf", {}},    {"nan", {}},     {"1,2", {}}, {" 1", {}},  {"1.2.3", {}},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ReadNumber(text), expected) << text;
}

TEST(HandleText, RoundTripsAndRejectsMalformedText) {
    EXPECT_EQ(HandleText(0x10010), "65552");
    EXPECT_EQ(ReadHandle(HandleText(18446744073709551615ull)), 18446744073709551615ull);
    EXPECT_EQ(ReadHandle(""), std::nullopt);
    EXPECT_EQ(ReadHandle("-1"), std::nullopt);
    // This exceeds 4294967295, so a reader limited to 32 bits would fail here.
    EXPECT_EQ(ReadHandle("6555265552"), 6555265552ull);
    EXPECT_EQ(ReadHandle("12 "), std::nullopt);
}

}  // namespace
}  // namespace kb
