#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "driver/command_report.h"
#include "driver/window_search.h"

namespace kb::driver {

// The code as the trading client expects it: trimmed, a-z upper-cased, one
// to five characters padded with leading zeros to six; empty text for an
// empty code or one longer than six characters.
std::string NormaliseStockCode(std::string_view code);

// Why no order button is pressed for a quantity text that is no whole number
// above 0.
std::string NoQuantityText(std::string_view quantity);

// The quantity a maximum label shows ("1200", "1200.00"): the number cut
// toward zero; nullopt when the text is no number or the result does not fit
// in 32 bits. Order entry caps with it and the maximum query answers with it.
std::optional<std::int32_t> ReadMaxLabel(std::string_view text);

// Price level 6 ("空") and any level outside 0..6 leave the price empty.
inline constexpr int kEmptyPriceLevel = 6;

// What an order entry put on the page.
struct OrderEntry {
    std::string code;      // as written
    std::string price;     // as written; empty when none was
    std::string quantity;  // as written, capped at the maximum; empty when none was
    // The side's order button, and why it must not be pressed (empty when
    // it may be): no whole quantity above 0, a maximum of 0, a field the
    // client did not take, a box of the order missing from the page.
    Hwnd button = 0;
    std::string notPressable;
    // The page lacks a box the order needs (so nothing the trader asked
    // for is on the page, pressed or not).
    bool boxMissing = false;
};

// Fills the buy or sell side of the two-way order page: code, order type,
// the price of the level's quote label (limit orders only), the quantity
// capped at the page's maximum. The client must already show the page (F1
// or F2 posted). Waits 2 x 200 ms, dispatching messages. Throws
// CommandError when the order page is gone as it starts. trading is the
// trading window the command found at its start. Presses nothing.
OrderEntry FillOrder(Driver& driver, Hwnd trading, OrderSide side, std::string_view code, int orderType, int priceLevel,
                     std::string_view quantity);

// FillOrder under the front-most trading window, then the order button when
// submit is set and it may be pressed.
void EnterBuyOrder(Driver& driver, std::string_view code, int orderType, int priceLevel, std::string_view quantity,
                   bool submit);
void EnterSellOrder(Driver& driver, std::string_view code, int orderType, int priceLevel, std::string_view quantity,
                    bool submit);

}  // namespace kb::driver
