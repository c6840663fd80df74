#pragma once

#include <string>
#include <string_view>

#include "driver/answer_watch.h"
#include "driver/client_command.h"
#include "driver/order_bar.h"
#include "driver/window_search.h"
#include "platform/types.h"
#include "settings/settings_model.h"

namespace kb::driver {

enum class Exchange { Shanghai, Shenzhen };

// By the first character of the code as typed (blanks trimmed): "6" is
// Shanghai, anything else Shenzhen.
Exchange ExchangeOf(std::string_view code);

// The call auctions, both ends included: 09:15:00-09:25:00 on both
// exchanges, and 14:57:00-15:00:00 on Shenzhen. Time of day in whole
// seconds; the day of the week is not looked at here.
bool InCallAuction(Exchange exchange, const platform::LocalTime& now);

// The index into the order page's order-type list: wtSH or wtSZ by the
// code's exchange; the limit order (0) inside an auction on Monday to Friday
// when cbJHJJ is ticked, and always when the bar's limit box is ticked.
int ChooseOrderType(std::string_view code, const platform::LocalTime& now, const settings::Settings& settings,
                    bool limitOrderChecked);

// Enter an order for the bar's code and quantity on the buy or sell side of
// the trading client's order page, and bring the trading window to the front.
// With submit, the order button is pressed and the client's answer watched.
// Nothing is sent without a code, a trading window that takes input or an
// order page, and what became of the order is reported to the bar. The
// bar's boxes are read once, as the command starts.
void PlaceBuy(Driver& driver, OrderBar& bar, const settings::Settings& settings, bool submit);
void PlaceSell(Driver& driver, OrderBar& bar, const settings::Settings& settings, bool submit);
// The sell as one step of a command: its report is the command's, not yet
// reported; the answer is watched for watchMs at most (until the command's
// next order).
void PlaceSell(Driver& driver, OrderBar& bar, const settings::Settings& settings, bool submit, ClientCommand& command,
               std::uint32_t watchMs = kAnswerWatchMs);

// The client's maximum buyable (buySide) or sellable quantity for the code,
// as whole-number text, or empty text. Leaves code, type and price filled in
// on the order page; never writes a quantity or presses a button. What
// stopped it goes into the command's report; without one, nowhere.
std::string QueryMaxQuantity(Driver& driver, OrderBar& bar, const settings::Settings& settings, std::string_view code,
                             bool buySide);
std::string QueryMaxQuantity(Driver& driver, OrderBar& bar, const settings::Settings& settings, std::string_view code,
                             bool buySide, ClientCommand& command);

// The bar's "买" and "卖" (and Ctrl+F11, Ctrl+F12): submit as cbSubmit says,
// and after a submit let the client book the order (1000 ms from the press,
// the watch for its answer included) and read the holdings.
void btBuyClick(Driver& driver, OrderBar& bar, const settings::Settings& settings);
void btSellClick(Driver& driver, OrderBar& bar, const settings::Settings& settings);
// "一键买入": a submitted buy, only when the quantity box holds a whole number.
void miBuyAtOnceClick(Driver& driver, OrderBar& bar, const settings::Settings& settings);
// "一键卖出": a submitted sell, then the holdings are read again.
void miSellAtOnceClick(Driver& driver, OrderBar& bar, const settings::Settings& settings);

}  // namespace kb::driver
