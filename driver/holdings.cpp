#include "driver/holdings.h"

#include <algorithm>

#include "core/text.h"
#include "driver/order_page.h"

namespace kb::driver {

namespace {
constexpr std::uint32_t kGridCopyMs = 300;
}  // namespace

void ParseHoldings(std::string_view text, Holdings& holdings) {
    if (IsBlank(text))
        return;
    holdings = {};

    int nonBlank = 0;
    int code = -1, name = -1, balance = -1, available = -1;
    for (const std::string& line : SplitLines(text)) {
        const std::string trimmed = Trim(line);
        if (trimmed.empty())
            continue;
        ++nonBlank;
        const std::vector<std::string> fields = SplitQuoted(trimmed, "\t");
        if (nonBlank == 1) {
            for (std::size_t i = 0; i < fields.size(); ++i) {
                const int position = static_cast<int>(i);
                if (fields[i] == holdings_text::kCodeColumn)
                    code = position;
                else if (fields[i] == holdings_text::kNameColumn)
                    name = position;
                else if (fields[i] == holdings_text::kBalanceColumn)
                    balance = position;
                else if (fields[i] == holdings_text::kAvailableColumn)
                    available = position;
            }
            continue;
        }
        if (code < 0 || name < 0 || balance < 0 || available < 0)
            break;  // only the first line is a header: no row can be taken
        const int last = std::max({code, name, balance, available});
        if (fields.size() <= static_cast<std::size_t>(last))
            continue;
        holdings.HoldingCodes.push_back(fields[static_cast<std::size_t>(code)]);
        holdings.HoldingNames.push_back(fields[static_cast<std::size_t>(name)]);
        holdings.HoldingBalances.push_back(fields[static_cast<std::size_t>(balance)]);
        holdings.HoldingAvailable.push_back(fields[static_cast<std::size_t>(available)]);
    }
}

std::string HoldingsReport(const Holdings& holdings) {
    const std::size_t count = holdings.HoldingCodes.size();
    std::string report = "发现" + std::to_string(count) + "只股票持仓！可用余额如下：\r\n\r\n";
    report += "股票名称(代码)  余额  可用余额\r\n";
    for (std::size_t i = count; i-- > 0;) {
        report += holdings.HoldingNames[i] + "(" + holdings.HoldingCodes[i] + ") " + holdings.HoldingBalances[i] +
                  "  " + holdings.HoldingAvailable[i] + "\r\n";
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
    if (driver.holdings().HoldingCodes.empty()) {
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
