/*
 * Checks the text helpers for trimming, upper-casing, splitting, recognising stock codes and
 * cutting. Many cases use Chinese text, because the strings are UTF-8 and the helpers must not
 * mistake part of a character for a blank, letter or digit.
 */
#include "core/text.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(Trim, RemovesBlanksAndControlCharactersAtBothEndsOnly) {
    EXPECT_EQ(Trim(" \t\r\n 600000 \x01\x1f"), "600000");
    EXPECT_EQ(Trim("a b"), "a b");
    EXPECT_EQ(Trim(" \t "), "");
    // The last character ends in bytes above 0x7F, which are negative where char is signed; they
    // must not be taken for control characters.
    EXPECT_EQ(Trim("万 科Ａ "), "万 科Ａ");
    EXPECT_TRUE(IsBlank("\t \r\n"));
    EXPECT_FALSE(IsBlank(" x "));
}

TEST(UpperAscii, ChangesOnlyLatinLetters) {
    EXPECT_EQ(UpperAscii("*st南电a gqy视讯 xd"), "*ST南电A GQY视讯 XD");
    EXPECT_EQ(UpperAscii("Ａａ"), "Ａａ");  // full-width letters stay
}

struct SplitCase {
    const char* text;
    // A set of characters, each of which separates on its own, not one long separator.
    const char* separators;
    std::vector<std::string> fields;
};

class SplitQuotedTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitQuotedTest, Splits) {
    EXPECT_EQ(SplitQuoted(GetParam().text, GetParam().separators), GetParam().fields);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SplitQuotedTest,
    ::testing::Values(SplitCase{"a\tb\tc", "\t", {"a", "b", "c"}},
                      SplitCase{"\t\ta\t\t\tb\t", "\t", {"a", "b"}},  // runs of separators act as one
                      SplitCase{"", "\t", {}}, SplitCase{"\t\t", "\t", {}},
                      SplitCase{"a \"b\tc\" d\te", "\t", {"a \"b\tc\" d", "e"}},  // quotes kept, not split
                      SplitCase{"'x-y'-z", "-", {"'x-y'", "z"}},
                      SplitCase{"\"it's\"\tb", "\t", {"\"it's\"", "b"}},  // the other quote inside is plain
                      SplitCase{"\"open\tend", "\t", {"\"open\tend"}},    // unclosed quote runs to the end
                      SplitCase{"平安银行-000001-X", "\t-", {"平安银行", "000001", "X"}},
                      SplitCase{"000001,平安银行;x", "\t,;", {"000001", "平安银行", "x"}}));

TEST(SplitEvery, EverySeparatorCountsSoEmptyFieldsKeepTheirPlace) {
    EXPECT_EQ(SplitEvery("a\t\tb", '\t'), (std::vector<std::string>{"a", "", "b"}));
    // SplitQuoted would give one field here. This one gives three, so a column keeps its index
    // when its neighbours are empty.
    EXPECT_EQ(SplitEvery("\ta\t", '\t'), (std::vector<std::string>{"", "a", ""}));
    EXPECT_EQ(SplitEvery("", '\t'), (std::vector<std::string>{""}));
    EXPECT_EQ(SplitEvery("'x\ty'", '\t'), (std::vector<std::string>{"'x", "y'"}));  // quotes are plain
}

TEST(IsStockCode, SixAsciiDigitsOnly) {
    for (const char* code : {"000001", "600000", "300750"})
        EXPECT_TRUE(IsStockCode(code)) << code;
    // 合计 is six bytes long in UTF-8, so checking the length alone would let it pass as a code.
    for (const char* text : {"", "60000", "6000001", "60000A", " 60000", "６００００１", "合计", "00000\x01"})
        EXPECT_FALSE(IsStockCode(text)) << text;
}

TEST(SplitLines, EndsLinesAtCrLfLoneCrAndLoneLf) {
    EXPECT_EQ(SplitLines("a\r\nb\rc\nd"), (std::vector<std::string>{"a", "b", "c", "d"}));
    // A line break at the end adds no empty line, but an empty line between two others is kept.
    EXPECT_EQ(SplitLines("a\r\n\r\nb\r\n"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_TRUE(SplitLines("").empty());
}

TEST(CutUtf8, NeverSplitsACharacter) {
    const std::string text = "ab交易";  // 2 + 3 + 3 bytes
    EXPECT_EQ(CutUtf8(text, 8), text);
    // Byte 7 falls inside 易, which fills bytes 5 to 7, so the cut moves back to 5. Likewise a
    // limit of 4 falls inside 交 and moves back to 2.
    EXPECT_EQ(CutUtf8(text, 7), "ab交");
    EXPECT_EQ(CutUtf8(text, 5), "ab交");
    EXPECT_EQ(CutUtf8(text, 4), "ab");
    EXPECT_EQ(CutUtf8(text, 0), "");
}

}  // namespace
}  // namespace kb
