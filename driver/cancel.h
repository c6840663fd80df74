#pragma once

#include <string>
#include <string_view>

#include "driver/order_bar.h"
#include "driver/window_search.h"

namespace kb::driver {

// The kind texts that choose a cancel button.
namespace cancel_kind {
inline constexpr std::string_view kAll = "全撤";
inline constexpr std::string_view kBuys = "撤买";
inline constexpr std::string_view kSells = "撤卖";
inline constexpr std::string_view kLast = "撤最后一笔";
}  // namespace cancel_kind

// Switches the client to its order page and clicks the cancel button the
// kind text names, then watches for the client's answer (never pressing its
// buttons) and reports what became of it.
void CancelOrders(Driver& driver, OrderBar& bar, const std::string& kind, bool show);

// The four items of the main menu: "全部撤单", "撤买", "撤卖", "撤最后一笔".
void miCQCClick(Driver& driver, OrderBar& bar);
void miCCBuyClick(Driver& driver, OrderBar& bar);
void miCCSellClick(Driver& driver, OrderBar& bar);
void miCCZHClick(Driver& driver, OrderBar& bar);

}  // namespace kb::driver
