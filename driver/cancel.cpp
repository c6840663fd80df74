#include "driver/cancel.h"

#include <array>
#include <optional>
#include <utility>

#include "driver/order_page.h"

namespace kb::driver {

namespace {

constexpr std::array<std::pair<std::string_view, Role>, 4> kButtons = {{
    {cancel_kind::kAll, Role::CancelAllButton},
    {cancel_kind::kBuys, Role::CancelBuysButton},
    {cancel_kind::kSells, Role::CancelSellsButton},
    {cancel_kind::kLast, Role::CancelLastButton},
}};

std::optional<Role> ButtonFor(std::string_view kind) {
    for (const auto& [text, role] : kButtons) {
        if (text == kind)
            return role;
    }
    return std::nullopt;
}

}  // namespace

void CancelOrders(Driver& driver, OrderBar& bar, const std::string& kind, bool show) {
    if (!OpenOrderPage(driver, bar, show))
        return;
    const std::optional<Role> role = ButtonFor(kind);
    if (!role)
        return;
    const Hwnd button = driver.controls()[*role];
    if (button != 0)
        driver.ClickControl(button);
}

void miCQCClick(Driver& driver, OrderBar& bar) {
    CancelOrders(driver, bar, std::string(cancel_kind::kAll), true);
}

void miCCBuyClick(Driver& driver, OrderBar& bar) {
    CancelOrders(driver, bar, std::string(cancel_kind::kBuys), true);
}

void miCCSellClick(Driver& driver, OrderBar& bar) {
    CancelOrders(driver, bar, std::string(cancel_kind::kSells), true);
}

void miCCZHClick(Driver& driver, OrderBar& bar) {
    CancelOrders(driver, bar, std::string(cancel_kind::kLast), true);
}

}  // namespace kb::driver
