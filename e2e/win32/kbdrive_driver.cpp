/*
 * Runs Kitebar's driver against a live client, one command per call. RunDriverCommand looks the
 * name up in kCommands, checks the argument count, builds a new Seams and hands it to the handler,
 * whose "ok" or "fail" text is the answer. The map, cancel and copy handlers first go through
 * ToOrderPage, which leaves the control map filled. Order presses F6 itself because it needs the
 * page's handle, and login never touches the trading window. Exceptions pass through to kbdrive's
 * main loop, which answers them as "fail".
 */
#include "e2e/win32/kbdrive_driver.h"

#include <stdexcept>
#include <string_view>

#include "core/number.h"
#include "core/text.h"
#include "driver/order_entry.h"
#include "driver/window_search.h"
#include "platform/system_numbers.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/win32_desktop.h"

namespace kb::kbdrive {

namespace {

// The driver keeps references to the four members above it, so it must stay last: built after them
// and destroyed before them.
struct Seams {
    win32::Win32Desktop desktop;
    win32::Win32MessagePump pump;
    win32::Win32Clock clock;
    win32::Win32Clipboard clipboard;
    driver::Driver driver{desktop, pump, clock, clipboard};
};

// F6 and the 200 ms the bar gives the client, then the map.
bool ToOrderPage(driver::Driver& d) {
    const platform::Hwnd trading = d.FindTradingWindow();
    if (trading == 0)
        return false;
    d.PressF6(trading);
    d.PumpWait(200);
    // Tested before mapping, because MapOrderPanelControls throws when there is no page, while the
    // callers want a plain false.
    if (d.FindOrderPanel() == 0)
        return false;
    d.MapOrderPanelControls();
    return true;
}

// Throws on bad text. Order calls this after F6 and F1 or F2 have gone out, so a bad TYPE or LEVEL
// fails with the client already switched.
int Number(const std::string& text) {
    const auto n = ReadInteger(text);
    if (!n)
        throw std::invalid_argument("not a number: " + text);
    return *n;
}

using Args = std::vector<std::string>;

// Resolves each role twice, through the one map and through its own FindPanelControl search, and
// answers "ok" only when no role is missing and both agree. One role missing both ways gives "fail
// 27/28 same" and its name.
std::string Map(Seams& s, const Args&) {
    driver::Driver& d = s.driver;
    if (!ToOrderPage(d))
        return "fail no order page";
    std::string missing;
    int found = 0;
    driver::ControlMap perRole;
    for (const driver::RoleSpec& spec : driver::kRoles) {
        perRole[spec.role] = d.FindPanelControl(spec.className, spec.id, spec.ordinal);
        if (d.controls()[spec.role] != 0)
            ++found;
        else
            missing.append(" ").append(spec.name);
    }
    // FindPanelControl ran searches of its own; the map is still the one
    // MapOrderPanelControls made.
    const bool same = perRole == d.controls();
    return std::string(found == static_cast<int>(driver::kRoleCount) && same ? "ok " : "fail ") +
           std::to_string(found) + "/" + std::to_string(driver::kRoleCount) + (same ? " same" : " differs") + missing;
}

std::string Order(Seams& s, const Args& a) {
    driver::Driver& d = s.driver;
    // Words are not checked: a side other than "buy" sells, and a last word other than "submit"
    // passes false.
    const bool buy = a[1] == "buy";
    const platform::Hwnd trading = d.FindTradingWindow();
    if (trading == 0)
        return "fail no trading window";
    d.PressF6(trading);
    d.PumpWait(200);
    const platform::Hwnd page = d.FindOrderPanel();
    if (page == 0)
        return "fail no order page";
    if (buy) {
        d.PressF1(page);
        driver::EnterBuyOrder(d, a[2], Number(a[3]), Number(a[4]), a[5], a[6] == "submit");
    } else {
        d.PressF2(page);
        d.PumpWait(200);
        driver::EnterSellOrder(d, a[2], Number(a[3]), Number(a[4]), a[5], a[6] == "submit");
    }
    d.PumpWait(50);
    return "ok";
}

std::string Cancel(Seams& s, const Args& a) {
    driver::Driver& d = s.driver;
    if (!ToOrderPage(d))
        return "fail no order page";
    // A word that is not all, buys or sells falls through to the last-order button.
    const driver::Role role = a[1] == "all"     ? driver::Role::CancelAllButton
                              : a[1] == "buys"  ? driver::Role::CancelBuysButton
                              : a[1] == "sells" ? driver::Role::CancelSellsButton
                                                : driver::Role::CancelLastButton;
    d.ClickControl(d.controls()[role]);
    // The click is only posted, so "ok" says it was sent, not that the client has acted on it.
    d.PumpWait(50);
    return "ok";
}

std::string Copy(Seams& s, const Args&) {
    driver::Driver& d = s.driver;
    if (!ToOrderPage(d))
        return "fail no order page";
    // A marker replaces the old clipboard text, so a copy that never happened shows the marker and
    // not rows left from before.
    s.clipboard.WriteUnicodeText("kbdrive before copy");
    d.SendCtrlKey(d.controls()[driver::Role::HoldingsGrid], platform::vk::kC);
    d.PumpWait(50);
    const std::string text = s.clipboard.ReadUnicodeText();
    std::string out = "ok";
    for (const std::string& line : SplitLines(text))
        out += " | " + line;
    return out;
}

std::string Login(Seams& s, const Args& a) {
    driver::Driver& d = s.driver;
    const platform::Hwnd login = d.FindLoginWindow();
    if (login == 0)
        return "fail no login window";
    // Filled in the order ChildWindows lists the controls. The code below relies on that order to
    // tell the two edits apart.
    std::vector<platform::Hwnd> combos, edits, oks;
    for (platform::Hwnd child : s.desktop.ChildWindows(login)) {
        const std::string cls = s.desktop.ClassName(child, 256);
        if (cls == "ComboBox")
            combos.push_back(child);
        else if (cls == "Edit")
            edits.push_back(child);
        else if (cls == "Button" && s.desktop.WindowText(child, 256) == "确定(&Y)")
            oks.push_back(child);
    }
    if (combos.empty() || edits.size() < 2 || oks.empty())
        return "fail login window lacks its controls";
    s.desktop.SetText(combos[0], a[1]);
    // The first edit takes a[2] (TRADE), the second a[3] (COMM). Each is enabled before its text
    // is set.
    for (int i = 0; i < 2; ++i) {
        s.desktop.EnableWindow(edits[static_cast<std::size_t>(i)]);
        s.desktop.SetText(edits[static_cast<std::size_t>(i)], a[2 + static_cast<std::size_t>(i)]);
    }
    d.ClickControl(oks[0]);
    d.PumpWait(50);
    return "ok";
}

// Each command with the number of arguments it takes, or any when it reads
// none, and the answer when it is given another number.
constexpr std::size_t kAny = static_cast<std::size_t>(-1);
// The count is exact, not a minimum. Rows with kAny leave usage empty because it is never returned
// for them.
struct Command {
    std::string_view name;
    std::size_t args;
    std::string_view usage;
    std::string (*run)(Seams&, const Args&);
};
constexpr Command kCommands[] = {
    {"driver-map", kAny, "", Map},
    {"driver-order", 6, "fail driver-order buy|sell CODE TYPE LEVEL QTY submit|fill", Order},
    {"driver-cancel", 1, "fail no order page", Cancel},
    {"driver-copy", kAny, "", Copy},
    {"driver-login", 3, "fail driver-login ACCOUNT TRADE COMM", Login},
};

}  // namespace

std::string RunDriverCommand(const std::vector<std::string>& a) {
    for (const Command& command : kCommands) {
        if (command.name != a[0])
            continue;
        // The name itself is a[0], so driver-order with its 6 arguments needs a size of 7.
        if (command.args != kAny && a.size() != command.args + 1)
            return std::string(command.usage);
        // Built per command, so found windows and the control map start empty and nothing carries
        // over from the command before.
        Seams s;
        return command.run(s, a);
    }
    return "fail unknown command " + a[0];
}

}  // namespace kb::kbdrive
