#pragma once

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

#include "driver/client_roles.h"
#include "driver/window_search.h"
#include "platform/system_numbers.h"
#include "settings/settings_model.h"
#include "sim/desktop/sim_desktop.h"
#include "tests/driver/recording_bar.h"

namespace kb::driver::testing {

// A trading window with a two-way order page holding every role the driver
// maps, among unrelated controls; nothing reacts to input, so each test sees
// exactly what the commands sent. Quotes: ask 10.01..10.05, bid 9.99..9.95,
// last 10.00; buy maximum 3200, sell maximum 800.
class OrderPageTest : public ::testing::Test {
protected:
    OrderPageTest() {
        main = desktop.AddWindow(0, "Afx:400000:b", 0, "网上股票交易系统5.0");
        Name(main, "main");
        const Hwnd pane = desktop.AddWindow(main, "AfxWnd42", 0xE900, "");
        for (int i = 0; i < 30; ++i)
            desktop.AddWindow(pane, "Static", 2000 + i, "menu");
        page = desktop.AddWindow(pane, "#32770", 0xE901, "");
        Name(page, "page");
        desktop.AddWindow(page, "Static", 1000, "买入股票[F1]");
        for (const RoleSpec& spec : kRoles) {
            // Noise between the roles, with IDs the roles use under other classes.
            desktop.AddWindow(page, "Static", spec.id + 7000, "x");
            // Added in kRoles order, directly under the page. Roles can share a class and ID and
            // differ only in ordinal, as BuyMaxLabel and BidPrice1Label do, so this order matters
            // to the driver's lookup.
            const Hwnd h = desktop.AddWindow(page, spec.className, spec.id, "");
            Name(h, std::string(spec.name));
            roles[spec.role] = h;
        }
        desktop.SetComboItems(roles[Role::BuyTypeCombo], {"限价委托", "a", "b", "c", "d"});
        desktop.SetComboItems(roles[Role::SellTypeCombo], {"限价委托", "a", "b", "c", "d"});
        const char* asks[] = {"10.01", "10.02", "10.03", "10.04", "10.05"};
        const char* bids[] = {"9.99", "9.98", "9.97", "9.96", "9.95"};
        for (int i = 0; i < 5; ++i) {
            // Relies on the five price labels of a side being consecutive in Role: with i = 2,
            // AskPrice1Label + 2 is the third ask level and gets 10.03.
            SetLabel(static_cast<Role>(static_cast<int>(Role::AskPrice1Label) + i), asks[i]);
            SetLabel(static_cast<Role>(static_cast<int>(Role::BidPrice1Label) + i), bids[i]);
        }
        SetLabel(Role::LastPriceLabel, "10.00");
        SetLabel(Role::BuyMaxLabel, "3200");
        SetLabel(Role::SellMaxLabel, "800");
        // Comes last so that nothing recorded during setup shows up in a test's Messages.
        desktop.ClearJournal();
    }

    void Name(Hwnd h, std::string name) { names[h] = std::move(name); }
    void SetLabel(Role role, const std::string& text) { desktop.SetOwnText(roles[role], text); }
    std::string TextOf(Role role) { return desktop.GetText(roles[role]); }

    // The journal as "<ms since start> <sent|post|input> <window> <message> <details>".
    std::vector<std::string> Messages(std::uint64_t since = 0) {
        std::vector<std::string> out;
        for (const sim::JournalEntry& e : desktop.Journal()) {
            // The start time both filters and shifts: with since = 100, an entry at 90 is left out
            // and one at 150 prints as 50.
            if (e.time < since)
                continue;
            std::string line = std::to_string(e.time - since) + " ";
            line += e.kind == sim::JournalEntry::Kind::Sent     ? "sent "
                    : e.kind == sim::JournalEntry::Kind::Posted ? "post "
                                                                : "input ";
            // count is asked first because operator[] on an unknown handle would add an empty
            // name; such a window prints as its number.
            line += names.count(e.window) ? names[e.window] : std::to_string(e.window);
            line += " " + MessageName(e);
            out.push_back(line);
        }
        return out;
    }

    static std::string MessageName(const sim::JournalEntry& e) {
        namespace msg = platform::msg;
        switch (e.message) {
            case msg::kSetText:
                return "WM_SETTEXT \"" + e.text + "\"";
            case msg::kGetTextLength:
                return "WM_GETTEXTLENGTH";
            case msg::kGetText:
                return "WM_GETTEXT";
            case msg::kKeyDown:
                return "WM_KEYDOWN " + KeyName(e.wParam);
            case msg::kKeyUp:
                return "WM_KEYUP " + KeyName(e.wParam);
            case msg::kCbSetCurSel:
                // The signed cast lets a wParam of -1, which clears the selection, print as -1 and
                // not as 18446744073709551615.
                return "CB_SETCURSEL " + std::to_string(static_cast<std::int64_t>(e.wParam));
            case msg::kCommand:
                return "WM_COMMAND " + std::to_string(e.wParam) + " " + std::to_string(e.lParam);
            case msg::kLButtonDown:
                return "WM_LBUTTONDOWN " + std::to_string(e.wParam) + " " + std::to_string(e.lParam);
            case msg::kLButtonUp:
                return "WM_LBUTTONUP " + std::to_string(e.wParam) + " " + std::to_string(e.lParam);
            default:
                // Any other message prints only the entry's own text, so a test that needs its
                // parameters needs a case above.
                return e.text;
        }
    }
    static std::string KeyName(std::uint64_t key) {
        switch (key) {
            case platform::vk::kF1:
                return "F1";
            case platform::vk::kF2:
                return "F2";
            case platform::vk::kF6:
                return "F6";
            default:
                return std::to_string(key);
        }
    }

    sim::SimDesktop desktop;
    Driver driver{desktop, desktop, desktop, desktop};
    settings::Settings settings;
    RecordingBar bar;
    Hwnd main = 0;
    Hwnd page = 0;
    // Handles as the constructor created them, independent of the driver's own mapping.
    ControlMap roles;
    std::map<Hwnd, std::string> names;
};

}  // namespace kb::driver::testing
