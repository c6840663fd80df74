/*
 * Decides whether the client can take input and words the reason when it cannot. CheckClientReady
 * judges by whether the main window is enabled, or by the login window when there is no main
 * window; ClientRefusesInput separately asks about refused input and the client's process level.
 */
#include "driver/client_ready.h"

namespace kb::driver {

std::optional<NotReady> CheckClientReady(platform::Desktop& desktop, Hwnd trading, Hwnd login) {
    if (trading == 0) {
        if (login == 0)
            return std::nullopt;
        ClientDialog window;
        window.window = login;
        // Only the caption: the login window's statics are its field labels.
        window.caption = ReadClientDialog(desktop, login).caption;
        return NotReady{NotReady::Reason::LoginWindow, std::move(window)};
    }
    if (desktop.IsEnabled(trading))
        return std::nullopt;
    // A modal box disables its owner; the front-most one is in the way.
    const std::vector<Hwnd> dialogs = ClientDialogs(desktop, trading);
    // Hidden dialogs are not counted here, so a box not yet shown gives Disabled.
    if (dialogs.empty())
        return NotReady{NotReady::Reason::Disabled, {}};
    return NotReady{NotReady::Reason::Dialog, ReadClientDialog(desktop, dialogs.front())};
}

std::string NotReadyText(const NotReady& notReady) {
    switch (notReady.reason) {
        case NotReady::Reason::LoginWindow:
            return "交易系统还没有登录（" +
                   (notReady.dialog.caption.empty() ? std::string("登录窗口") : notReady.dialog.caption) +
                   "窗口打开着）";
        case NotReady::Reason::Dialog:
            return "交易系统有对话框没有关闭：" + DialogText(notReady.dialog);
        case NotReady::Reason::Disabled:
            break;
    }
    return "交易系统的主窗口现在不接受输入";
}

bool ClientRefusesInput(platform::Desktop& desktop, Hwnd trading, std::uint64_t refusedBefore) {
    // Any change in the count is enough; with trading 0 the count alone decides, which is how
    // ClientCommand::Refused asks after input.
    return desktop.RefusedInputs() != refusedBefore || (trading != 0 && desktop.RunsElevated(trading));
}

}  // namespace kb::driver
