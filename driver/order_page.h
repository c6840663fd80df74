#pragma once

#include "driver/client_command.h"
#include "driver/order_bar.h"
#include "driver/window_search.h"

namespace kb::driver {

// Switches the trading client to its two-way order page (F6, then 300 ms for
// the client to show it) and resolves the page's controls into the control
// map. The trading window, or 0 when there is none, when the client cannot
// take the F6 now or shows no order page: the command's report says why,
// and with show a missing client is also said in a message box (the trader
// is then not told again). The holdings read and the cancel commands start
// this way.
Hwnd OpenOrderPage(Driver& driver, OrderBar& bar, bool show, ClientCommand& command);

}  // namespace kb::driver
