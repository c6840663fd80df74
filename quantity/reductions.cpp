// Position reduction commands of the bar's main menu.
#include "quantity/reductions.h"

#include <cstdint>
#include <vector>

#include "core/error.h"
#include "core/number.h"
#include "core/text.h"
#include "driver/buy_sell.h"
#include "driver/holdings.h"

namespace kb::quantity {

namespace {

constexpr std::uint32_t kBetweenOrdersMs = 500;
// Time for the client to book the last order before the holdings are read.
constexpr std::uint32_t kBeforeRereadMs = 1000;

// With the setting on, the trader is asked before a clearing or a walk over
// every holding sells; the quantities come from the holdings just read.
bool Asks(const settings::Settings& settings) {
    return settings.Checked(settings::name::cbConfirmSell);
}

// What a 取消 leaves: nothing sent, nothing to tell, the row in the journal.
void Cancelled(driver::ClientCommand& command) {
    command.Stop(kCancelledByTrader);
    command.report.notice = false;
    command.Report();
}

std::string StockLine(driver::OrderBar& bar, const std::string& code, const std::string& quantity) {
    const std::string name = bar.StockName(code);
    return code + (name.empty() ? "" : " " + name) + " " + quantity + "股";
}

void SellShareOfCode(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                     const std::string& fraction, const BarWriters& boxes, const std::string& name, bool asks) {
    driver::ClientCommand command(driver, bar, name);
    const std::string code = Trim(bar.CodeText());
    command.report.side = driver::OrderSide::Sell;
    const bool counted = SetCount(driver, bar, settings, fraction, false, boxes.setCount, command);
    if (counted && asks && !bar.Confirm(name + "：卖出 " + StockLine(bar, code, Trim(bar.CountText())) + "？")) {
        Cancelled(command);
        return;
    }
    if (counted) {
        // The pickup may have put another stock into the box during the
        // holdings read; the quantity is this code's.
        if (Trim(bar.CodeText()) != code)
            boxes.setCode(code);
        driver::PlaceSell(driver, bar, settings, true, command);
    }
    command.Report();
    // Keys still held would reach the client with the read's keys.
    if (command.ModifiersHeld())
        return;
    command.WaitSincePress(kBeforeRereadMs);
    driver::RefreshHoldings(driver, bar, false);
}

// One sell of a series: journalled, and told with the others at the end
// (an elevated client is told as for any command). Its answer is watched for
// watchMs; what follows it starts waitMs after its press.
driver::CommandReport SellOneOfSeries(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                                      const std::string& name, std::uint32_t watchMs, std::uint32_t waitMs) {
    driver::ClientCommand command(driver, bar, name);
    command.report.notice = false;
    driver::PlaceSell(driver, bar, settings, true, command, watchMs);
    command.Report();
    command.WaitSincePress(waitMs);
    return command.report;
}

void SellEveryHolding(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                      const BarWriters& boxes, const std::string& name, bool reduce) {
    driver::ClientCommand start(driver, bar, name);
    start.report.side = driver::OrderSide::Sell;
    // A read that cannot be made leaves the last one's rows to sell from.
    driver::RefreshHoldings(driver, bar, false, start);
    const driver::Holdings held = driver.holdings();
    const std::size_t n = held.size();
    // Keys held past the wait, or a client refusing input: nothing is sold
    // from the rows of an earlier read.
    if (start.report.clientElevated || start.ModifiersHeld()) {
        start.Report();
        return;
    }
    if (n == 0) {
        if (!start.Stopped())
            start.Stop(driver::holdings_text::kNoHoldings);
        start.Report();
        driver.PumpWait(kBeforeRereadMs);
        driver::RefreshHoldings(driver, bar, false);
        return;
    }
    if (Asks(settings)) {
        std::vector<std::string> lines;
        for (const driver::Holding& holding : held) {
            const auto amount = ReadInteger(holding.available);
            const std::string quantity = !reduce  ? holding.available
                                         : amount ? FractionQuantity(ReductionRatio(settings), *amount)
                                                  : "（可用余额 " + holding.available + " 不是整数，卖到这里为止）";
            lines.push_back(StockLine(bar, holding.code, quantity));
        }
        if (!bar.Confirm(SellAllQuestion(name, lines))) {
            Cancelled(start);
            return;
        }
    }
    std::vector<driver::CommandReport> sold;
    const auto tell = [&] { bar.Notify(driver::SeriesNoticeTitle(name, sold.size()), driver::SeriesNoticeBody(sold)); };
    try {
        for (std::size_t i = 0; i < n; ++i) {
            boxes.setCode(held[i].code);
            const std::string& available = held[i].available;
            if (reduce) {
                const auto amount = ReadInteger(available);
                if (!amount)
                    throw CommandError("'" + available + "' is not a valid integer value");
                boxes.setCount(FractionQuantity(ReductionRatio(settings), *amount));
            } else {
                boxes.setCount(available);
            }
            // Each sell's answer is watched until the next sell; the last's
            // as long as any order's.
            const bool last = i + 1 == n;
            sold.push_back(SellOneOfSeries(driver, bar, settings, name,
                                           last ? driver::kAnswerWatchMs : kBetweenOrdersMs,
                                           last ? kBetweenOrdersMs + kBeforeRereadMs : kBetweenOrdersMs));
            if (sold.back().clientElevated)
                return;
        }
    } catch (...) {
        // The sells made so far are told before the error is.
        if (!sold.empty())
            tell();
        throw;
    }
    tell();
    driver::RefreshHoldings(driver, bar, false);
}

}  // namespace

std::string SellAllQuestion(const std::string& command, const std::vector<std::string>& lines) {
    std::string text =
        command + "：按持仓表的顺序逐只卖出以下 " + std::to_string(lines.size()) + " 只股票，确定吗？\r\n";
    const std::size_t shown = lines.size() > kQuestionLines ? kQuestionLines - 1 : lines.size();
    for (std::size_t i = 0; i < shown; ++i)
        text += "\r\n" + lines[i];
    if (shown < lines.size())
        text += "\r\n……还有 " + std::to_string(lines.size() - shown) + " 只";
    return text;
}

std::string ReductionRatio(const settings::Settings& settings) {
    return settings.SelectedItemText(settings::name::cbCangWei);
}

void miSellPercentClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                        const BarWriters& boxes) {
    SellShareOfCode(driver, bar, settings, ReductionRatio(settings), boxes, "一键减仓", false);
}

void miSellOneClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                    const BarWriters& boxes) {
    SellShareOfCode(driver, bar, settings, "1/1", boxes, "一键清仓", Asks(settings));
}

void miSellALLPercentClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                           const BarWriters& boxes) {
    SellEveryHolding(driver, bar, settings, boxes, "全部减仓", true);
}

void miSellAllClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                    const BarWriters& boxes) {
    SellEveryHolding(driver, bar, settings, boxes, "全部清仓", false);
}

}  // namespace kb::quantity
