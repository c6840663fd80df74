#include "driver/launch.h"

#include <string_view>
#include <vector>

#include "core/text.h"

namespace kb::driver {

namespace {

namespace names = settings::name;

constexpr std::size_t kBufferUnits = kWindowTextLimit + 1;

Hwnd LoginWindow(Driver& driver, const settings::Settings& settings, platform::Files& files) {
    return driver.FindClientLoginWindow(settings.Text(names::XDDir), files);
}

bool IsClass(Driver& driver, Hwnd window, std::string_view className) {
    return CutUtf8(driver.desktop().ClassName(window, kBufferUnits), kWindowTextLimit) == className;
}

// The login window's direct children in their order, read afresh for every
// step: the client may rebuild its window while the bar waits.
std::vector<Hwnd> Children(Driver& driver, Hwnd login) {
    return driver.desktop().ChildWindows(login);
}

// Position of the first child of the class at or after `from`; npos if none.
std::size_t NextOfClass(Driver& driver, const std::vector<Hwnd>& children, std::size_t from,
                        std::string_view className) {
    for (std::size_t i = from; i < children.size(); ++i) {
        if (IsClass(driver, children[i], className))
            return i;
    }
    return std::string::npos;
}

// Where the password boxes start: after the account combo, or at the first
// child when there is no combo.
std::size_t TradePasswordIndex(Driver& driver, const std::vector<Hwnd>& children) {
    const std::size_t combo = NextOfClass(driver, children, 0, "ComboBox");
    return NextOfClass(driver, children, combo == std::string::npos ? 0 : combo + 1, "Edit");
}

Hwnd AccountCombo(Driver& driver, Hwnd login) {
    const std::vector<Hwnd> children = Children(driver, login);
    const std::size_t at = NextOfClass(driver, children, 0, "ComboBox");
    return at == std::string::npos ? 0 : children[at];
}

Hwnd TradePasswordEdit(Driver& driver, Hwnd login) {
    const std::vector<Hwnd> children = Children(driver, login);
    const std::size_t at = TradePasswordIndex(driver, children);
    return at == std::string::npos ? 0 : children[at];
}

Hwnd CommPasswordEdit(Driver& driver, Hwnd login) {
    const std::vector<Hwnd> children = Children(driver, login);
    const std::size_t trade = TradePasswordIndex(driver, children);
    if (trade == std::string::npos)
        return 0;
    const std::size_t at = NextOfClass(driver, children, trade + 1, "Edit");
    return at == std::string::npos ? 0 : children[at];
}

Hwnd LoginOkButton(Driver& driver, Hwnd login) {
    for (Hwnd child : Children(driver, login)) {
        if (IsClass(driver, child, "Button") &&
            CutUtf8(driver.desktop().WindowText(child, kBufferUnits), kWindowTextLimit) == client_text::kLoginOkButton)
            return child;
    }
    return 0;
}

// False when the box is there and did not take its text.
bool FillIfFound(Driver& driver, Hwnd box, std::string_view setting, const settings::Settings& settings) {
    return box == 0 || FillLoginField(driver, box, Trim(settings.Text(setting)));
}

}  // namespace

bool FillLoginField(Driver& driver, Hwnd window, const std::string& text) {
    driver.desktop().EnableWindow(window);
    return driver.desktop().SetText(window, text);
}

void AutoLogin(Driver& driver, const settings::Settings& settings, platform::Files& files) {
    const Hwnd login = LoginWindow(driver, settings, files);
    if (login == 0)
        return;
    // A client that does not answer yet (still connecting) drops the text
    // while a posted OK would wait in its queue: a login with an empty
    // account or password, which brokers count towards locking the account.
    bool filled = FillIfFound(driver, AccountCombo(driver, login), names::edZhanghao, settings);
    filled = FillIfFound(driver, TradePasswordEdit(driver, login), names::edPWD, settings) && filled;
    filled = FillIfFound(driver, CommPasswordEdit(driver, login), names::edPWD2, settings) && filled;
    if (!filled)
        return;
    driver.PumpWait(kLoginOkDelayMs);
    const Hwnd ok = LoginOkButton(driver, login);
    if (ok != 0)
        driver.ClickControl(ok);
}

void LaunchTradingClient(Driver& driver, const settings::Settings& settings, const LaunchSeams& seams,
                         std::uint32_t waitMs) {
    if (!settings.Checked(names::cbAutoRunXD))
        return;
    // The path is taken exactly as the trader typed it, and copied: commands
    // keep what they read at their start whatever runs during their steps.
    const std::string path = settings.Text(names::XDDir);  // NOLINT(performance-unnecessary-copy-initialization)
    if (path.empty() || !seams.files.FileExists(path))
        return;
    if (driver.FindTradingWindow() != 0)
        return;
    if (LoginWindow(driver, settings, seams.files) != 0) {
        if (settings.Checked(names::cbAutoLogin))
            AutoLogin(driver, settings, seams.files);
        return;
    }
    seams.shell.Open(seams.owner, path);
    driver.PumpWait(waitMs);
    if (settings.Checked(names::cbAutoLogin))
        AutoLogin(driver, settings, seams.files);
}

}  // namespace kb::driver
