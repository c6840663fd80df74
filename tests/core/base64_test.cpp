/*
 * Checks Base64 encoding and decoding against known pairs and by round trips, covering padding,
 * line breaks and input the decoder tolerates.
 */
#include "core/base64.h"

#include <gtest/gtest.h>
#include <string>

namespace kb {
namespace {

// Repeatable test data starting 11, 48, 85. Since 37 is odd, 256 bytes in a row take every byte
// value once.
std::string Bytes(std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    return out;
}

TEST(Base64, ShortInputsPadTheLastGroup) {
    using namespace std::string_literals;
    const std::pair<std::string, std::string> cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe\x00"s, "//4A"},
    };
    for (const auto& [bytes, encoded] : cases) {
        EXPECT_EQ(Base64Encode(bytes), encoded) << encoded;
        EXPECT_EQ(Base64Decode(encoded), bytes) << encoded;
    }
}

TEST(Base64, BreaksTheLineAfterEvery76thCharacter_AlsoAtTheEnd) {
    // 57 bytes are 19 groups of three, giving 76 characters, and the line break makes 78 even
    // though nothing follows it.
    const std::string one = Base64Encode(Bytes(57));
    ASSERT_EQ(one.size(), 78u);
    EXPECT_EQ(one.substr(76), "\r\n");
    const std::string two = Base64Encode(Bytes(114));
    ASSERT_EQ(two.size(), 156u);
    EXPECT_EQ(two.substr(76, 2), "\r\n");
    EXPECT_EQ(two.substr(154), "\r\n");
    EXPECT_EQ(two.find('\r'), 76u);
    // The 58th byte starts a second line with one padded group of four.
    const std::string more = Base64Encode(Bytes(58));
    EXPECT_EQ(more.size(), 76u + 2 + 4);
    EXPECT_EQ(more.back(), '=');
    for (std::size_t n : {57u, 58u, 114u, 256u})
        EXPECT_EQ(Base64Decode(Base64Encode(Bytes(n))), Bytes(n)) << n;
}

TEST(Base64, DecoderSkipsLineBreaksBlanksAndOtherCharacters) {
    EXPECT_EQ(Base64Decode(" Zm9v\r\nYmFy \t"), "foobar");
    EXPECT_EQ(Base64Decode("Zm\n9v-Y*g=="), "foob");
    // Groups after a padded one go on, as concatenated forms do.
    EXPECT_EQ(Base64Decode("Zg==Zg=="), "ff");
}

TEST(Base64, AGroupCutShortGivesTheBytesItHolds) {
    EXPECT_EQ(Base64Decode("Zm9vYg"), "foob");
    EXPECT_EQ(Base64Decode("Zm9vYmE"), "fooba");
    // A single leftover character carries six bits, too few for a byte, so it adds nothing.
    EXPECT_EQ(Base64Decode("Zm9vY"), "foo");
    EXPECT_EQ(Base64Decode("Zg="), "f");
}

}  // namespace
}  // namespace kb
