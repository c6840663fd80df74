#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace kb::charts {

// The built-in table as the trader reads it: one row per stock, six-digit
// code, TAB, short name, each row ended by CR LF.
std::string_view BuiltInCodeTableText();

// The stock code table: the text the trader reads and edits (rows separated
// by CR LF), and whether the trader has changed it. Lookups read the text
// itself, so a table of any size is held once.
class CodeTable {
public:
    // Holds the built-in table, unmodified.
    CodeTable();
    // Holds text, unmodified.
    explicit CodeTable(std::string text) : m_text(std::move(text)) {}

    const std::string& Text() const { return m_text; }
    // Text the program puts in (the built-in table, the file's content):
    // not an edit, so the modification flag is cleared.
    void SetText(std::string text);
    // The trader's edit: sets the modification flag.
    void Edit(std::string text);

    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

private:
    std::string m_text;
    bool m_modified = false;
};

// The code for a name, the name for a code, or empty text. The table is a
// text of rows, each ended by CR LF, LF or CR (a table's Text()). The first
// row (trimmed) that holds key and splits into at least two fields at TAB,
// comma or semicolon answers with its first field when its second field is
// the key, else with its second field. Exact and case-sensitive; an empty
// key, or one with a line break, gets no answer.
std::string LookupCodeTable(std::string_view table, std::string_view key);

// The code of the first row (trimmed, split as a lookup splits it) whose
// name is exactly name; empty when no row has that name.
std::string CodeForName(std::string_view table, std::string_view name);

}  // namespace kb::charts
