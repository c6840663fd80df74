#include "charts/code_table.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "core/text.h"

namespace kb::charts {

namespace {

constexpr std::string_view kFieldSeparators = "\t,;";

constexpr std::string_view kLineBreaks = "\r\n";

struct Answer {
    std::string first;
    std::string second;
};

// Hands take each line of the table that holds key, first to last, until it
// says it has its answer. The text is searched for the key, not split into
// lines: most rows hold no key, and a large table is not copied.
template <typename Take>
void LinesHolding(std::string_view table, std::string_view key, Take take) {
    if (key.empty() || key.find_first_of(kLineBreaks) != std::string_view::npos)
        return;
    for (std::size_t hit = table.find(key); hit != std::string_view::npos;) {
        const std::size_t before = table.find_last_of(kLineBreaks, hit);
        const std::size_t start = before == std::string_view::npos ? 0 : before + 1;
        const std::size_t end = std::min(table.find_first_of(kLineBreaks, hit + key.size()), table.size());
        if (take(table.substr(start, end - start)))
            return;
        hit = table.find(key, end);
    }
}

// The first two fields of the first row that answers key.
std::optional<Answer> AnsweringRow(std::string_view table, std::string_view key) {
    std::optional<Answer> answer;
    LinesHolding(table, key, [&](std::string_view line) {
        const std::string row = Trim(line);
        if (row.find(key) == std::string::npos)
            return false;
        std::vector<std::string> fields = SplitQuoted(row, kFieldSeparators);
        if (fields.size() < 2)
            return false;
        answer = Answer{std::move(fields[0]), std::move(fields[1])};
        return true;
    });
    return answer;
}

}  // namespace

CodeTable::CodeTable() {
    SetText(std::string(BuiltInCodeTableText()));
}

void CodeTable::SetText(std::string text) {
    m_text = std::move(text);
    m_modified = false;
}

void CodeTable::Edit(std::string text) {
    m_text = std::move(text);
    m_modified = true;
}

std::string LookupCodeTable(std::string_view table, std::string_view key) {
    std::optional<Answer> answer = AnsweringRow(table, key);
    if (!answer)
        return {};
    return answer->second == key ? std::move(answer->first) : std::move(answer->second);
}

std::string CodeForName(std::string_view table, std::string_view name) {
    // Past rows that merely hold the name: "白云山" is inside "白云山A", and
    // a stock's old name inside its new one ("爱迪尔", "ST爱迪尔").
    std::string code;
    LinesHolding(table, name, [&](std::string_view line) {
        std::vector<std::string> fields = SplitQuoted(Trim(line), kFieldSeparators);
        if (fields.size() < 2 || fields[1] != name)
            return false;
        code = std::move(fields[0]);
        return true;
    });
    return code;
}

}  // namespace kb::charts
