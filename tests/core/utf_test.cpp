/*
 * Checks the conversion between UTF-8 and UTF-16 in both directions: valid text survives the round
 * trip, and malformed input gives U+FFFD in place of the bad units.
 */
#include "core/utf.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(Utf, RoundTripsChineseAndAstralCharacters) {
    const std::string text = "网上股票交易系统 Ａ *ST 😀";
    const std::u16string wide = Utf8ToUtf16(text);
    EXPECT_EQ(wide, u"网上股票交易系统 Ａ *ST 😀");
    EXPECT_EQ(Utf16ToUtf8(wide), text);
}

TEST(Utf, ReplacesMalformedInput) {
    // Split in two because \xff directly followed by b would be read as one longer hex escape.
    EXPECT_EQ(Utf8ToUtf16("a\xff"
                          "b"),
              u"a\uFFFDb");
    EXPECT_EQ(Utf8ToUtf16("\xe4\xb8"), u"\uFFFD\uFFFD");                   // truncated sequence
    EXPECT_EQ(Utf8ToUtf16("\xc0\xaf"), u"\uFFFD\uFFFD");                   // overlong form
    EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");  // lone surrogate
}

}  // namespace
}  // namespace kb
