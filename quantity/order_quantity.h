#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "driver/client_command.h"
#include "driver/order_bar.h"
#include "driver/window_search.h"
#include "settings/settings_model.h"

namespace kb::quantity {

// The quantity for a fraction text "a/b" of total: "1/1" gives total
// unchanged, any other fraction total*a/b brought up to the next whole lot of
// 100 shares. Empty for a malformed fraction (no '/', nothing before it, a or
// b not an integer, b not positive). A product total*a beyond 32 bits is
// computed in 64 bits rather than wrapped.
std::string FractionQuantity(std::string_view fraction, std::int32_t total);

// The available balance of the first holding whose code is exactly code, or
// empty text.
std::string AvailableFor(const driver::Holdings& holdings, std::string_view code);

using CountSetter = std::function<void(const std::string&)>;

// Sets the quantity box, through setCount, to the fraction of the sellable
// amount (the holdings' available balance, read afresh; the client's maximum
// when the code is not held) or of the buyable amount (always the client's
// maximum). The box is left alone without a code or when the amount is not a
// whole number; a malformed fraction empties it. The code is read once, at
// the start: the waits inside may see the code box change. True when the box
// was set; otherwise the command's report says why not.
bool SetCount(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
              std::string_view fraction, bool buySide, const CountSetter& setCount, driver::ClientCommand& command);

// "加倍": twice the whole number in the box, or nullopt when the box does not
// hold one or its double does not fit in 32 bits.
std::optional<std::string> DoubledQuantity(std::string_view countText);

// The quantity box takes digits, '.' and Backspace from the keyboard.
bool CountKeyAllowed(char32_t key);

}  // namespace kb::quantity
