#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "driver/command_report.h"
#include "platform/files.h"

namespace kb::driver {

// One CSV file a day in the user's own folder (Files::UserDataFolder,
// %LOCALAPPDATA%\Kitebar\), orders-YYYYMMDD.csv: UTF-8 with a byte order mark, so that a
// spreadsheet reads the Chinese right, a header row, then one row per
// command report. It holds what the commands entered and what the client
// answered; no setting, and so never a credential.
class OrderJournal {
public:
    explicit OrderJournal(platform::Files& files) : m_files(files) {}

    // The folder, ending in its separator; empty when the system names none.
    std::string Folder();
    // The file for the day of time; empty when there is no folder.
    std::string PathFor(const platform::LocalTime& time);
    // Creates the folder and the day's file with its header if need be;
    // the file's path, or empty when that failed.
    std::string Open(const platform::LocalTime& time);
    // Appends the report's row to the file of its day. False when it could
    // not be written (a spreadsheet holding the file against writers, a full
    // disk); the row then waits, in order, and goes in before the next row
    // that can be written. The command goes on regardless. A row goes in
    // whole or not at all: a write that fails partway is cut back to the
    // file's length before it, and while that cannot be done nothing more
    // is written to that file.
    bool Write(const CommandReport& report);
    // Writes the rows that wait, in order, as far as it can; true when none
    // is left.
    bool Flush();
    // Rows written by no Write yet.
    std::size_t Waiting() const { return m_waiting.size(); }
    // What the trader is told of the rows that wait when the bar ends: how
    // many, the folder, and each row as the file would have held it.
    std::string WaitingRowsText() const;

private:
    struct Row {
        platform::LocalTime time;
        std::string text;
    };
    // Where a failed write left part of its bytes: the file is to go back
    // from `from` bytes to `to`.
    struct CutBack {
        std::string path;
        std::uint64_t to = 0;
        std::uint64_t from = 0;
    };
    bool AppendWhole(const std::string& path, std::string_view bytes);
    // Cuts back what a failed write left; false while that cannot be done
    // and it is the file at path.
    bool MendTornFile(const std::string& path);

    platform::Files& m_files;
    std::deque<Row> m_waiting;
    std::optional<CutBack> m_cutBack;
};

// A field as CSV has it: quoted, with its quotes doubled, when it holds a
// comma, a quote or a line break. A text that starts with "=", "+", "-",
// "@", a TAB or a CR and is not a plain number (a sign, digits, maybe a
// fraction) gets an apostrophe in front, inside quotes, so that a
// spreadsheet shows it as text instead of running it as a formula.
std::string CsvField(std::string_view text);
// The report as one CSV line, CR LF at its end: time to the millisecond,
// command, code, name, side, order type, price, quantity, whether the button
// was pressed, outcome.
std::string JournalRow(const CommandReport& report);
// The header line.
std::string JournalHeader();

}  // namespace kb::driver
