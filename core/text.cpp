/*
 * Byte-level helpers for trimming, testing, splitting and shortening text, independent of the
 * locale. They compare bytes with ASCII values only, which lets UTF-8 sequences pass through
 * whole. The trimming, upper-casing and splitting functions return copies, while CutUtf8 returns a
 * view into the caller's text, which must outlive it.
 */
#include "core/text.h"

#include <algorithm>

namespace kb {

namespace {
// The cast matters where char is signed: without it every byte from 0x80 up would be negative and
// count as blank.
bool IsBlankByte(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
}  // namespace

std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlankByte(text[begin]))
        ++begin;
    while (end > begin && IsBlankByte(text[end - 1]))
        --end;
    return std::string(text.substr(begin, end - begin));
}

bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (!IsBlankByte(c))
            return false;
    }
    return true;
}

std::string UpperAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// With a blank as separator, a "b c" d gives three fields, the middle one still in its quotes. An
// apostrophe inside double quotes is plain text, since only the quote that opened the stretch
// closes it.
std::vector<std::string> SplitQuoted(std::string_view text, std::string_view separators) {
    std::vector<std::string> fields;
    std::string field;
    char quote = 0;
    for (char c : text) {
        if (quote != 0) {
            field += c;
            if (c == quote)
                quote = 0;
        } else if (separators.find(c) != std::string_view::npos) {
            if (!field.empty())
                fields.push_back(std::move(field));
            // A moved-from string has no guaranteed content, so it is emptied before the next
            // field is collected.
            field.clear();
        } else {
            if (c == '"' || c == '\'')
                quote = c;
            field += c;
        }
    }
    if (!field.empty())
        fields.push_back(std::move(field));
    return fields;
}

std::vector<std::string> SplitEvery(std::string_view text, char separator) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    // The rest after the last separator is added even when empty, so the result has at least one
    // field: "a,,b" gives three, and empty text gives one empty field.
    for (;;) {
        const std::size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            fields.emplace_back(text.substr(start));
            return fields;
        }
        fields.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
}

bool IsStockCode(std::string_view text) {
    constexpr std::size_t kCodeLength = 6;
    if (text.size() != kCodeLength)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    // One allocation for a code table of thousands of rows, not a dozen.
    lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    std::size_t start = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '\r' || text[i] == '\n') {
            lines.emplace_back(text.substr(start, i - start));
            // CR LF must count as one break, or it would add an empty line. In "a\r\nb" the CR is
            // at 1, i steps to the LF at 2, and the next line starts at 3.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            start = ++i;
        } else {
            ++i;
        }
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::string_view CutUtf8(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes)
        return text;
    // text[end] is the first byte left out, and it exists because the text is longer than
    // maxBytes. For the bytes 61 C3 A9 cut to 2, A9 is a continuation byte, so the cut moves back
    // to 1 and keeps only 61.
    std::size_t end = maxBytes;
    // Step back over continuation bytes so the cut lands on a character start.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

}  // namespace kb
