#pragma once

#include <string_view>

#include "driver/client_command.h"
#include "driver/order_bar.h"
#include "driver/window_search.h"

namespace kb::driver {

// What OpenOrderPage shows when there is no client, for the holdings read
// and the cancel commands alike.
namespace order_page_text {
inline constexpr std::string_view kClientNotRunning = "请打开交易系统并切换到 双向委托并选择持仓页面！";
}  // namespace order_page_text

// Switches the trading client to its two-way order page (F6, then 300 ms for
// the client to show it) and resolves the page's controls into the control
// map. The trading window, or 0 when there is none, when the client cannot
// take the F6 now or shows no order page: the command's report says why,
// and with show a missing client is also said in a message box (the trader
// is then not told again). The holdings read and the cancel commands start
// this way.
Hwnd OpenOrderPage(Driver& driver, OrderBar& bar, bool show, ClientCommand& command);

}  // namespace kb::driver
