#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb::fuzz {

// One CSV record from the start of text as a spreadsheet reads it: fields
// split at commas, a field in quotes with its doubled quotes made single and
// line breaks inside kept, the record ended by CR LF outside quotes. The
// fields and what follows the record; nullopt when text holds no whole
// record (a quote not closed, a quote inside an unquoted field, text after a
// closing quote, no CR LF).
struct CsvRecord {
    std::vector<std::string> fields;
    std::string_view rest;
};

inline std::optional<CsvRecord> ReadCsvRecord(std::string_view text) {
    CsvRecord record;
    std::string field;
    std::size_t at = 0;
    bool quoted = false;
    bool closed = false;  // the field's closing quote was read
    while (at < text.size()) {
        const char c = text[at++];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (at < text.size() && text[at] == '"') {
                field += '"';
                ++at;
            } else {
                quoted = false;
                closed = true;
            }
            continue;
        }
        if (c == ',' || c == '\r') {
            if (c == '\r' && (at >= text.size() || text[at] != '\n'))
                return std::nullopt;
            record.fields.push_back(std::move(field));
            field.clear();
            closed = false;
            if (c == '\r') {
                record.rest = text.substr(at + 1);
                return record;
            }
            continue;
        }
        if (closed || c == '\n')
            return std::nullopt;
        if (c == '"') {
            if (!field.empty())
                return std::nullopt;
            quoted = true;
            continue;
        }
        field += c;
    }
    return std::nullopt;
}

}  // namespace kb::fuzz
