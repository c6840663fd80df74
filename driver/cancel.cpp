#include "driver/cancel.h"

#include <array>
#include <optional>
#include <utility>

#include "core/number.h"
#include "driver/holdings.h"

namespace kb::driver {

namespace {

constexpr std::uint32_t kPageSwitchMs = 300;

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
    const std::string tradingText = driver.FindTradingWindow();
    if (tradingText.empty()) {
        if (show)
            bar.ShowMessage(std::string(holdings_text::kClientNotRunning));
        return;
    }
    const auto trading = ReadHandle(tradingText);
    if (!trading)
        return;
    driver.PressF6(*trading);
    driver.PumpWait(kPageSwitchMs);

    if (!ReadHandle(driver.FindOrderPanel()))
        return;
    driver.MapOrderPanelControls();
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
