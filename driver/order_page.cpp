#include "driver/order_page.h"

#include <cstdint>

#include "core/number.h"
#include "driver/holdings.h"

namespace kb::driver {

namespace {
constexpr std::uint32_t kPageSwitchMs = 300;
}  // namespace

bool OpenOrderPage(Driver& driver, OrderBar& bar, bool show) {
    const std::string tradingText = driver.FindTradingWindow();
    if (tradingText.empty()) {
        if (show)
            bar.ShowMessage(std::string(holdings_text::kClientNotRunning));
        return false;
    }
    const auto trading = ReadHandle(tradingText);
    if (!trading)
        return false;
    driver.PressF6(*trading);
    driver.PumpWait(kPageSwitchMs);

    if (driver.OrderPageOf(*trading) == 0)
        return false;
    driver.MapOrderPanelControls(*trading);
    return true;
}

}  // namespace kb::driver
