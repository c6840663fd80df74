/*
 * Cancels orders by pressing one of four buttons on the client's order page. A kind text is looked
 * up in a fixed table, the page is opened, the client is checked for a dialog in the way, and only
 * then is the button pressed and its answer awaited. One ClientCommand carries the outcome through
 * these steps and is reported at the end.
 */
#include "driver/cancel.h"

#include <array>

#include "driver/answer_watch.h"
#include "driver/order_page.h"

namespace kb::driver {

namespace {

struct CancelButton {
    std::string_view kind;
    Role role;
    std::string_view command;  // the menu's caption
};

constexpr std::array<CancelButton, 4> kButtons = {{
    {cancel_kind::kAll, Role::CancelAllButton, "全部撤单"},
    {cancel_kind::kBuys, Role::CancelBuysButton, "撤买"},
    {cancel_kind::kSells, Role::CancelSellsButton, "撤卖"},
    {cancel_kind::kLast, Role::CancelLastButton, "撤最后一笔"},
}};

const CancelButton* ButtonFor(std::string_view kind) {
    for (const CancelButton& button : kButtons) {
        if (button.kind == kind)
            return &button;
    }
    return nullptr;
}

}  // namespace

void CancelOrders(Driver& driver, OrderBar& bar, const std::string& kind, bool show) {
    const CancelButton* button = ButtonFor(kind);
    // An unknown kind serves as the command's own name, so the message about the missing button
    // quotes it.
    ClientCommand command(driver, bar, button ? std::string(button->command) : kind);
    command.report.cancel = true;
    const Hwnd trading = OpenOrderPage(driver, bar, show, command);
    if (trading != 0) {
        // 0 for an unknown kind as well as for a button not found on the page; both stop before a
        // press.
        const Hwnd window = button ? driver.controls()[button->role] : 0;
        if (window == 0) {
            command.Stop("委托页面上没有“" + command.report.command + "”按钮");
        } else if (command.MayPress(trading)) {
            command.Press(window);
            AnswerWatch watch(driver, trading);
            command.report.answers = watch.Wait();
        }
        // Called for its effect: input refused along the way marks the report, and Report then
        // takes back buttonPressed.
        command.Refused();
    }
    command.Report();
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
