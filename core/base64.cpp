/*
 * Converts between raw bytes and Base64 text through one alphabet string: the encoder indexes it
 * with 6-bit values, and the decoder looks characters up in a 256-entry table computed from it at
 * compile time, so the two directions cannot drift apart. Both work on a 24-bit group, three bytes
 * on one side and four characters on the other. No state outlives a call and neither function
 * reports an error.
 */
#include "core/base64.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace kb {

namespace {

constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t kLineLength = 76;
// Both markers are negative so that they cannot collide with the digit values 0 to 63.
constexpr int kSkip = -1;
constexpr int kPad = -2;

constexpr std::array<int, 256> MakeDecodeTable() {
    std::array<int, 256> table{};
    table.fill(kSkip);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<int>(i);
    table['='] = kPad;
    return table;
}
constexpr std::array<int, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    const std::size_t chars = (bytes.size() + 2) / 3 * 4;
    // Two extra characters for each full line: 57 bytes give 76 characters and, with the CR LF,
    // 78.
    out.reserve(chars + chars / kLineLength * 2);
    std::size_t column = 0;
    const auto put = [&](char c) {
        out.push_back(c);
        if (++column == kLineLength) {
            out += "\r\n";
            column = 0;
        }
    };
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
        std::uint32_t group = static_cast<unsigned char>(bytes[i]) << 16;
        if (n > 1)
            group |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (n > 2)
            group |= static_cast<unsigned char>(bytes[i + 2]);
        put(kAlphabet[(group >> 18) & 63]);
        put(kAlphabet[(group >> 12) & 63]);
        put(n > 1 ? kAlphabet[(group >> 6) & 63] : '=');
        put(n > 2 ? kAlphabet[group & 63] : '=');
    }
    return out;
}

std::string Base64Decode(std::string_view text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    std::array<int, 4> group{};
    std::size_t filled = 0;
    const auto flush = [&](std::size_t bytes) {
        std::uint32_t bits = 0;
        // Places at or past filled may still hold values from the previous group, so they count as
        // zero bits, as "=" does.
        for (std::size_t i = 0; i < 4; ++i)
            bits = (bits << 6) | static_cast<std::uint32_t>(i < filled && group[i] >= 0 ? group[i] : 0);
        // The first byte sits in the top 8 of the 24 bits. "TQ==" has the values 19 and 16, which
        // make 0x4D0000 and so the single byte 0x4D.
        for (std::size_t i = 0; i < bytes; ++i)
            out.push_back(static_cast<char>((bits >> (16 - 8 * i)) & 0xFF));
        filled = 0;
    };
    for (const char c : text) {
        const int value = kDecode[static_cast<unsigned char>(c)];
        if (value == kSkip)
            continue;
        group[filled++] = value;
        if (filled < 4)
            continue;
        // The third place is tested first because "==" also puts a pad in the fourth, which alone
        // would mean 2 bytes.
        if (group[2] == kPad)
            flush(1);
        else if (group[3] == kPad)
            flush(2);
        else
            flush(3);
    }
    // A group cut short: the whole bytes its characters before any "=" hold.
    std::size_t digits = 0;
    while (digits < filled && group[digits] != kPad)
        ++digits;
    if (digits >= 2)
        flush(digits - 1);
    return out;
}

}  // namespace kb
