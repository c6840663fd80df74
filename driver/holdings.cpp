#include "driver/holdings.h"

#include <algorithm>

#include "core/number.h"
#include "core/text.h"
#include "driver/order_page.h"
#include "platform/system_numbers.h"

namespace kb::driver {

namespace {

constexpr std::uint32_t kGridCopyMs = 300;

// A grid row's cells: every TAB separates, so an empty cell keeps its
// column, and quotes are ordinary characters of a name.
std::vector<std::string> GridCells(std::string_view line) {
    std::vector<std::string> cells = SplitEvery(line, '\t');
    for (std::string& cell : cells)
        cell = Trim(cell);
    return cells;
}

// A row the sell tools could act on wrongly is not a holding: a total or
// note line has no stock code, and no position can sell more than it holds.
bool IsHoldingRow(const std::string& code, const std::string& balance, const std::string& available) {
    if (!IsStockCode(code))
        return false;
    const auto held = ReadNumber(balance);
    const auto sellable = ReadNumber(available);
    return !(held && sellable && *sellable > *held);
}

}  // namespace

void ParseHoldings(std::string_view text, Holdings& holdings) {
    if (IsBlank(text))
        return;
    holdings = {};

    bool header = true;
    int code = -1, name = -1, balance = -1, available = -1;
    for (const std::string& line : SplitLines(text)) {
        if (IsBlank(line))
            continue;
        const std::vector<std::string> cells = GridCells(line);
        if (header) {
            header = false;
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const int position = static_cast<int>(i);
                if (cells[i] == holdings_text::kCodeColumn)
                    code = position;
                else if (cells[i] == holdings_text::kNameColumn)
                    name = position;
                else if (cells[i] == holdings_text::kBalanceColumn)
                    balance = position;
                else if (cells[i] == holdings_text::kAvailableColumn)
                    available = position;
            }
            continue;
        }
        if (code < 0 || name < 0 || balance < 0 || available < 0)
            break;  // only the first line is a header: no row can be taken
        const int last = std::max({code, name, balance, available});
        if (cells.size() <= static_cast<std::size_t>(last))
            continue;
        const auto cell = [&cells](int position) -> const std::string& {
            return cells[static_cast<std::size_t>(position)];
        };
        if (!IsHoldingRow(cell(code), cell(balance), cell(available)))
            continue;
        holdings.push_back({cell(code), cell(name), cell(balance), cell(available)});
    }
}

std::string HoldingsReport(const Holdings& holdings) {
    std::string report = "发现" + std::to_string(holdings.size()) + "只股票持仓！可用余额如下：\r\n\r\n";
    report += "股票名称(代码)  余额  可用余额\r\n";
    for (std::size_t i = holdings.size(); i-- > 0;) {
        const Holding& held = holdings[i];
        report += held.name + "(" + held.code + ") " + held.balance + "  " + held.available + "\r\n";
    }
    return report;
}

std::string ReadClipboardText(platform::Clipboard& clipboard) {
    return clipboard.ReadUnicodeText();
}

bool RefreshHoldings(Driver& driver, OrderBar& bar, bool show, ClientCommand& command) {
    if (OpenOrderPage(driver, bar, show, command) == 0)
        return false;
    // Destroying the backup puts the trader's content back should anything
    // below throw.
    const auto backup = driver.clipboard().Backup();
    driver.SendCtrlKey(driver.controls()[Role::HoldingsGrid], platform::vk::kC);
    driver.PumpWait(kGridCopyMs);
    // A copy the client refused left the trader's own content there.
    const bool read = !command.Refused();
    if (read)
        ParseHoldings(ReadClipboardText(driver.clipboard()), driver.holdings());
    backup->Restore();
    return read;
}

void RefreshHoldings(Driver& driver, OrderBar& bar, bool show) {
    ClientCommand command(driver, bar, "查询持仓");
    command.report.journal = false;
    if (!RefreshHoldings(driver, bar, show, command)) {
        if (show)
            command.Report();
        return;
    }
    if (!show)
        return;
    if (driver.holdings().empty()) {
        bar.BringToForeground();
        bar.ShowMessage(std::string(holdings_text::kNoHoldings));
        return;
    }
    const std::string report = HoldingsReport(driver.holdings());
    bar.BringToForeground();
    bar.ShowMessage(report);
}

void miCheckStockListClick(Driver& driver, OrderBar& bar) {
    RefreshHoldings(driver, bar, true);
}

}  // namespace kb::driver
