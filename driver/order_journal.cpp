#include "driver/order_journal.h"

#include <array>
#include <cstdio>

namespace kb::driver {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// Header and rows share these ten slots: change both in step, since a shorter initialiser list
// still compiles and leaves empty cells at the end.
std::string Line(const std::array<std::string, 10>& fields) {
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        line += CsvField(fields[i]);
    }
    return line + std::string(kLineEnd);
}

std::string TimeText(const platform::LocalTime& t) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d.%03d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second, t.millisecond);
    return buffer;
}

std::string SideText(OrderSide side) {
    switch (side) {
        case OrderSide::Buy:
            return "买入";
        case OrderSide::Sell:
            return "卖出";
        case OrderSide::None:
            break;
    }
    return {};
}

// A sign, digits and maybe a fraction: what a spreadsheet reads as a number,
// not as a formula, though it may start with "+" or "-".
bool IsPlainNumber(std::string_view text) {
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
        text.remove_prefix(1);
    const auto digits = [](std::string_view part) {
        return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos;
    };
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos)
        return digits(text);
    return digits(text.substr(0, point)) && digits(text.substr(point + 1));
}

// A spreadsheet opening the file takes a field that starts so for a
// formula: the stock's name or the client's text would run as one.
bool LooksLikeAFormula(std::string_view text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos &&
           !IsPlainNumber(text);
}

}  // namespace

std::string CsvField(std::string_view text) {
    const bool formula = LooksLikeAFormula(text);
    if (!formula && text.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(text);
    std::string quoted = formula ? "\"'" : "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"')
            quoted += '"';
    }
    return quoted + "\"";
}

std::string JournalHeader() {
    return Line({"时间", "命令", "代码", "名称", "方向", "委托类型", "价格", "数量", "按下委托按钮", "结果"});
}

std::string JournalRow(const CommandReport& r) {
    return Line({TimeText(r.time), r.command, r.code, r.name, SideText(r.side), r.orderType, r.price, r.quantity,
                 r.buttonPressed ? "是" : "否", Outcome(r)});
}

std::string OrderJournal::Folder() {
    return m_files.UserDataFolder();
}

std::string OrderJournal::PathFor(const platform::LocalTime& t) {
    const std::string folder = Folder();
    if (folder.empty())
        return {};
    char name[64];
    std::snprintf(name, sizeof name, "orders-%04d%02d%02d.csv", t.year, t.month, t.day);
    return folder + name;
}

std::string OrderJournal::Open(const platform::LocalTime& time) {
    std::string path = PathFor(time);
    if (path.empty() || !m_files.CreateFolder(Folder()))
        return {};
    // A file a failed first write cut back to nothing gets its header too.
    const bool fresh = !m_files.FileExists(path) || m_files.FileSize(path) == 0u;
    if (fresh && !AppendWhole(path, std::string(kByteOrderMark) + JournalHeader()))
        return {};
    return path;
}

bool OrderJournal::MendTornFile(const std::string& path) {
    if (!m_cutBack)
        return true;
    // A file that is no longer as the failed write left it was changed by
    // someone else: what it holds now is theirs.
    if (m_files.FileSize(m_cutBack->path) != m_cutBack->from || m_files.TruncateFile(m_cutBack->path, m_cutBack->to)) {
        m_cutBack.reset();
        return true;
    }
    return m_cutBack->path != path;
}

bool OrderJournal::AppendWhole(const std::string& path, std::string_view bytes) {
    if (!MendTornFile(path))
        return false;
    const std::optional<std::uint64_t> before = m_files.FileExists(path) ? m_files.FileSize(path) : 0u;
    // Where a row would start is not known: it is not begun.
    if (!before)
        return false;
    if (m_files.AppendFile(path, bytes))
        return true;
    const std::optional<std::uint64_t> after = m_files.FileSize(path);
    if (after && *after != *before && !m_files.TruncateFile(path, *before))
        m_cutBack = CutBack{path, *before, *after};
    return false;
}

bool OrderJournal::Write(const CommandReport& report) {
    m_waiting.push_back({report.time, JournalRow(report)});
    return Flush();
}

std::string OrderJournal::WaitingRowsText() const {
    const std::string folder = m_files.UserDataFolder();
    std::string text = "有 " + std::to_string(m_waiting.size()) + " 条委托记录没有写入委托日志（" +
                       (folder.empty() ? "系统没有给出本地应用数据文件夹" : folder + " 无法写入") + "）：\r\n";
    for (const Row& row : m_waiting)
        text += row.text;
    return text;
}

bool OrderJournal::Flush() {
    while (!m_waiting.empty()) {
        const Row& row = m_waiting.front();
        const std::string path = Open(row.time);
        if (path.empty() || !AppendWhole(path, row.text))
            return false;
        m_waiting.pop_front();
    }
    return true;
}

}  // namespace kb::driver
