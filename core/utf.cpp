/*
 * Converts between UTF-8 and UTF-16 one code point at a time, with a char32_t in between. Both
 * directions check their input as they go, put the replacement character in place of what is
 * malformed and carry on behind it, so the result is well-formed whatever comes in and the caller
 * gets no error.
 */
#include "core/utf.h"

namespace kb {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

// Picks the shortest form for the code point, as UTF-8 demands: 0x20AC falls in the third range
// and becomes E2 82 AC. The caller must have replaced surrogates already, since they are not
// checked here.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}
}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        char32_t cp = kReplacement;
        std::size_t len = 1;
        if (b < 0x80) {
            cp = b;
        } else if (b >= 0xC2 && b <= 0xF4) {
            // Bytes that cannot start a valid sequence (80 to C1, F5 and up) never get here: each
            // keeps the defaults, one replacement character and a length of 1.
            len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
            if (i + len <= text.size()) {
                // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F
                // for three and 0x07 for four.
                cp = b & (0x3F >> (len - 1));
                for (std::size_t k = 1; k < len; ++k) {
                    auto c = static_cast<unsigned char>(text[i + k]);
                    if ((c & 0xC0) != 0x80) {
                        cp = kReplacement;
                        // Only the bytes before the offending one are consumed, so that one is
                        // decoded afresh: E2 41 42 gives U+FFFD, then "A" and "B".
                        len = k;
                        break;
                    }
                    cp = (cp << 6) | (c & 0x3F);
                }
                // Indexed by sequence length, the smallest code point that needs it. E0 80 80
                // would decode to 0, below 0x800, and is refused as overlong.
                const char32_t minimum[] = {0, 0, 0x80, 0x800, 0x10000};
                if (cp != kReplacement && (cp < minimum[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)))
                    cp = kReplacement;
            } else {
                len = 1;
            }
        }
        i += len;
        // Above 0xFFFF a surrogate pair is needed: 0x1F600 less 0x10000 is 0xF600, which splits
        // into D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
    std::string out;
    // Three bytes per unit is the most that can be needed, as a pair turns two units into four
    // bytes.
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = kReplacement;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

}  // namespace kb
