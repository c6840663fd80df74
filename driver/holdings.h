#pragma once

#include <string>
#include <string_view>

#include "driver/order_bar.h"
#include "driver/window_search.h"

namespace kb::driver {

// Messages of the holdings report and of the cancel commands.
namespace holdings_text {
inline constexpr std::string_view kClientNotRunning = "请打开交易系统并切换到 双向委托并选择持仓页面！";
inline constexpr std::string_view kNoHoldings = "没有发现股票持仓！";
}  // namespace holdings_text

// Fills the holdings lists from the grid's tab-separated text. A blank text
// keeps the previous lists.
void ParseHoldings(std::string_view text, Holdings& holdings);

// The report shown by "查询持仓" for non-empty lists: the last grid row first.
std::string HoldingsReport(const Holdings& holdings);

// Switches the client to its order page, copies the holdings grid through
// the clipboard (the trader's content is put back on every path) and parses
// it. With show, the result is reported to the trader.
void RefreshHoldings(Driver& driver, OrderBar& bar, bool show);

// The "查询持仓" command.
void miCheckStockListClick(Driver& driver, OrderBar& bar);

}  // namespace kb::driver
