/*
 * Finds the trading window, sends it F6, waits, then maps the order page's controls; a failed
 * check returns 0 before the next step runs.
 */
#include "driver/order_page.h"

#include <cstdint>

#include "core/number.h"

namespace kb::driver {

namespace {
constexpr std::uint32_t kPageSwitchMs = 300;
}  // namespace

Hwnd OpenOrderPage(Driver& driver, OrderBar& bar, bool show, ClientCommand& command) {
    const std::string tradingText = driver.FindTradingWindow();
    if (tradingText.empty()) {
        command.NoClient();
        if (show) {
            bar.ShowMessage(std::string(order_page_text::kClientNotRunning));
            command.report.notice = false;
        }
        return 0;
    }
    const auto trading = ReadHandle(tradingText);
    if (!trading) {
        command.Stop(command_text::kNoClient);
        return 0;
    }
    if (!command.MayStart(*trading))
        return 0;
    driver.PressF6(*trading);
    // Tested before the wait, so a refused command returns without the 300 ms pause.
    if (command.Refused())
        return 0;
    driver.PumpWait(kPageSwitchMs);

    // MapOrderPanelControls throws when there is no page; testing here first turns that into a
    // stopped command.
    if (driver.OrderPageOf(*trading) == 0) {
        command.Stop(command_text::kNoOrderPage);
        return 0;
    }
    driver.MapOrderPanelControls(*trading);
    return *trading;
}

}  // namespace kb::driver
