#pragma once

#include <string>
#include <string_view>

#include "driver/window_search.h"

namespace kb::driver {

// The code as the trading client expects it: trimmed, a-z upper-cased, one
// to five characters padded with leading zeros to six; empty text for an
// empty code or one longer than six characters.
std::string NormaliseStockCode(std::string_view code);

// Price level 6 ("空") and any level outside 0..6 leave the price empty.
inline constexpr int kEmptyPriceLevel = 6;

// Fills the buy or sell side of the two-way order page: code, order type,
// the price of the level's quote label (limit orders only), the quantity
// capped at the page's maximum, and the order button when submit is set and
// a quantity above 0 was written. The client must already show the page
// (F1 or F2 posted). Waits 2 x 200 ms, dispatching messages. Throws
// CommandError when the order page is gone as it starts.
void EnterBuyOrder(Driver& driver, std::string_view code, int orderType, int priceLevel, std::string_view quantity,
                   bool submit);
void EnterSellOrder(Driver& driver, std::string_view code, int orderType, int priceLevel, std::string_view quantity,
                    bool submit);
// The same under the trading window the command found at its start.
void EnterBuyOrder(Driver& driver, Hwnd trading, std::string_view code, int orderType, int priceLevel,
                   std::string_view quantity, bool submit);
void EnterSellOrder(Driver& driver, Hwnd trading, std::string_view code, int orderType, int priceLevel,
                    std::string_view quantity, bool submit);

}  // namespace kb::driver
