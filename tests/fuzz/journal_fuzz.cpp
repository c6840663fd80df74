// The journal's rows from whatever texts a report holds (the client's
// answers, a name, why nothing was sent), written to a disk that fills up
// at any point. The input is the report's texts separated by zero bytes; the
// first byte says how many bytes the disk takes before it is full.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "driver/command_report.h"
#include "driver/order_journal.h"
#include "tests/fuzz/csv_reader.h"
#include "tests/fuzz/fuzz_check.h"

using kb::fuzz::Check;

namespace {

constexpr const char* kFolder = "C:\\Kitebar\\";
constexpr std::size_t kColumns = 10;

// One folder in memory on a disk with room for a number of bytes: a write
// beyond it takes what fits and fails.
class FullingFiles final : public kb::platform::Files {
public:
    std::map<std::string, std::string> files;
    std::optional<std::size_t> room;
    std::string ExecutableFolder() override { return kFolder; }
    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    std::optional<std::string> ReadFile(const std::string& path) override {
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool WriteFile(const std::string&, std::string_view) override { return false; }
    bool AppendFile(const std::string& path, std::string_view bytes) override {
        if (room && *room < bytes.size()) {
            files[path] += bytes.substr(0, *room);
            room = 0;
            return false;
        }
        if (room)
            *room -= bytes.size();
        files[path] += bytes;
        return true;
    }
    bool TruncateFile(const std::string& path, std::uint64_t size) override {
        files[path].resize(static_cast<std::size_t>(size));
        return true;
    }
    std::string UserDataFolder() override { return kFolder; }
    bool CreateFolder(const std::string&) override { return true; }
    std::string GbkToUtf8(std::string_view bytes) override { return std::string(bytes); }
    std::string Utf8ToGbk(std::string_view text) override { return std::string(text); }
};

// A sign, digits, and maybe a point and more digits.
bool IsPlainNumber(std::string_view text) {
    if (!text.empty() && (text[0] == '+' || text[0] == '-'))
        text.remove_prefix(1);
    bool digit = false;
    bool point = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            digit = true;
        } else if (text[i] == '.' && digit && !point && i + 1 < text.size()) {
            point = true;
            digit = false;
        } else {
            return false;
        }
    }
    return digit;
}

bool StartsLikeAFormula(std::string_view text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text[0]) != std::string_view::npos;
}

// The row read back as a spreadsheet reads it: one record of ten fields,
// each the text given or, for a text a spreadsheet would run as a formula,
// that text after an apostrophe; the rest of the file after it.
std::string_view CheckRow(std::string_view file, const std::vector<std::string>& texts) {
    const std::optional<kb::fuzz::CsvRecord> record = kb::fuzz::ReadCsvRecord(file);
    Check(record.has_value(), "a row is one whole CSV record");
    Check(record->fields.size() == kColumns, "a row has ten fields whatever they hold");
    for (std::size_t i = 0; i < kColumns; ++i) {
        const std::string& field = record->fields[i];
        Check(!StartsLikeAFormula(field) || IsPlainNumber(field), "no field reads as a formula");
        const bool escaped = StartsLikeAFormula(texts[i]) && !IsPlainNumber(texts[i]);
        Check(field == (escaped ? "'" + texts[i] : texts[i]), "a field holds its text, as text");
    }
    return record->rest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::vector<std::string> parts(1);
    for (std::size_t i = 1; i < size; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    parts.resize(std::max<std::size_t>(parts.size(), 8));
    kb::driver::CommandReport report;
    report.time = {2026, 12, 23, 9, 31, 5, 42, 3};
    report.command = parts[0];
    report.code = parts[1];
    report.name = parts[2];
    report.side = kb::driver::OrderSide::Sell;
    report.orderType = parts[3];
    report.price = parts[4];
    report.quantity = parts[5];
    report.buttonPressed = !parts[6].empty();
    report.notSent = parts[6].size() % 2 == 1 ? parts[6] : std::string();
    for (std::size_t i = 7; i + 1 < parts.size(); i += 2)
        report.answers.push_back({0, parts[i], {parts[i + 1]}});

    const std::string row = kb::driver::JournalRow(report);
    const std::vector<std::string> texts = {"2026-12-23 09:31:05.042",
                                            report.command,
                                            report.code,
                                            report.name,
                                            "卖出",
                                            report.orderType,
                                            report.price,
                                            report.quantity,
                                            report.buttonPressed ? "是" : "否",
                                            kb::driver::Outcome(report)};
    Check(CheckRow(row, texts).empty(), "a row ends with its record");

    // Three reports onto a disk that fills up after the first byte's count
    // of bytes, then has room again: the file holds its header and whole
    // rows in order, each once.
    FullingFiles files;
    kb::driver::OrderJournal journal(files);
    files.room = data[0] * 8;
    journal.Write(report);
    journal.Write(report);
    files.room.reset();
    Check(journal.Write(report), "with room again every row goes in");
    Check(journal.Waiting() == 0, "no row is left waiting");
    const std::string path = journal.PathFor(report.time);
    std::string_view file = files.files.at(path);
    Check(file.starts_with("\xEF\xBB\xBF"), "the file starts with its byte order mark");
    file.remove_prefix(3);
    const std::optional<kb::fuzz::CsvRecord> header = kb::fuzz::ReadCsvRecord(file);
    Check(header && header->fields.size() == kColumns, "the header is one record");
    file = header->rest;
    for (int i = 0; i < 3; ++i)
        file = CheckRow(file, texts);
    Check(file.empty(), "three reports, three rows");
    return 0;
}
