#include "charts/code_table.h"

#include <optional>

#include "core/text.h"

namespace kb::charts {

namespace {

constexpr std::string_view kFieldSeparators = "\t,;";

struct Answer {
    std::string first;
    std::string second;
};

// The first two fields of the first row that answers key.
std::optional<Answer> AnsweringRow(const std::vector<std::string>& table, std::string_view key) {
    if (key.empty())
        return std::nullopt;
    for (const std::string& line : table) {
        // The untrimmed line holds every substring the trimmed row holds;
        // most rows end here without a copy.
        if (line.find(key) == std::string::npos)
            continue;
        const std::string row = Trim(line);
        if (row.find(key) == std::string::npos)
            continue;
        std::vector<std::string> fields = SplitQuoted(row, kFieldSeparators);
        if (fields.size() < 2)
            continue;
        return Answer{std::move(fields[0]), std::move(fields[1])};
    }
    return std::nullopt;
}

}  // namespace

CodeTable::CodeTable() {
    SetText(std::string(BuiltInCodeTableText()));
}

void CodeTable::SetText(std::string text) {
    Assign(std::move(text));
    m_modified = false;
}

void CodeTable::Edit(std::string text) {
    Assign(std::move(text));
    m_modified = true;
}

void CodeTable::Assign(std::string text) {
    m_text = std::move(text);
    m_lines = SplitLines(m_text);
}

std::string LookupCodeTable(const std::vector<std::string>& table, std::string_view key) {
    std::optional<Answer> answer = AnsweringRow(table, key);
    if (!answer)
        return {};
    return answer->second == key ? std::move(answer->first) : std::move(answer->second);
}

std::string CodeForName(const std::vector<std::string>& table, std::string_view name) {
    if (name.empty())
        return {};
    // Past rows that merely hold the name: "白云山" is inside "白云山A", and
    // a stock's old name inside its new one ("爱迪尔", "ST爱迪尔").
    for (const std::string& line : table) {
        if (line.find(name) == std::string::npos)
            continue;
        std::vector<std::string> fields = SplitQuoted(Trim(line), kFieldSeparators);
        if (fields.size() >= 2 && fields[1] == name)
            return std::move(fields[0]);
    }
    return {};
}

}  // namespace kb::charts
