#pragma once

#include "driver/order_bar.h"
#include "driver/window_search.h"

namespace kb::driver {

// Switches the trading client to its two-way order page (F6, then 300 ms for
// the client to show it) and resolves the page's controls into the control
// map. False when there is no trading window or no order page; with show, a
// missing client is reported to the trader. The holdings read and the cancel
// commands start this way.
bool OpenOrderPage(Driver& driver, OrderBar& bar, bool show);

}  // namespace kb::driver
