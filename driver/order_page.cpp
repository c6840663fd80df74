#include "driver/order_page.h"

#include <cstdint>

namespace kb::driver {

namespace {
constexpr std::uint32_t kPageSwitchMs = 300;
}  // namespace

Hwnd OpenOrderPage(Driver& driver, OrderBar& bar, bool show, ClientCommand& command) {
    const Hwnd trading = driver.FindTradingWindow();
    if (trading == 0) {
        command.NoClient();
        if (show) {
            bar.ShowMessage(std::string(order_page_text::kClientNotRunning));
            command.report.notice = false;
        }
        return 0;
    }
    if (!command.MayStart(trading))
        return 0;
    driver.PressF6(trading);
    if (command.Refused())
        return 0;
    driver.PumpWait(kPageSwitchMs);

    if (driver.OrderPageOf(trading) == 0) {
        command.Stop(command_text::kNoOrderPage);
        return 0;
    }
    driver.MapOrderPanelControls(trading);
    return trading;
}

}  // namespace kb::driver
