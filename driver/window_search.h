#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/client_roles.h"
#include "driver/kept_windows.h"
#include "driver/window_text.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/pump.h"
#include "platform/system_numbers.h"

namespace kb::driver {

using platform::Hwnd;

// A window a search listed: its handle, its control ID and its text with a-z
// upper-cased.
struct FoundWindow {
    Hwnd hwnd = 0;
    std::int32_t id = 0;
    std::string title;
    bool operator==(const FoundWindow&) const = default;
};

// The result of the last window search, in the order the system listed the
// windows.
using FoundWindows = std::vector<FoundWindow>;

// One holding as last read from the client's grid: the cells as the grid
// gave them, nothing converted.
struct Holding {
    std::string code;
    std::string name;
    std::string balance;
    std::string available;
    bool operator==(const Holding&) const = default;
};

// The trader's holdings, one per grid row in grid order.
using Holdings = std::vector<Holding>;

// One field of every row, in row order.
template <typename Row, typename Field>
std::vector<Field> Column(const std::vector<Row>& rows, Field Row::*field) {
    std::vector<Field> column;
    column.reserve(rows.size());
    for (const Row& row : rows)
        column.push_back(row.*field);
    return column;
}

// The columns read as lists.
inline std::vector<Hwnd> FoundHandles(const FoundWindows& found) {
    return Column(found, &FoundWindow::hwnd);
}
inline std::vector<std::int32_t> FoundIds(const FoundWindows& found) {
    return Column(found, &FoundWindow::id);
}
inline std::vector<std::string> FoundTitles(const FoundWindows& found) {
    return Column(found, &FoundWindow::title);
}
inline std::vector<std::string> HoldingCodes(const Holdings& held) {
    return Column(held, &Holding::code);
}
inline std::vector<std::string> HoldingNames(const Holdings& held) {
    return Column(held, &Holding::name);
}
inline std::vector<std::string> HoldingBalances(const Holdings& held) {
    return Column(held, &Holding::balance);
}
inline std::vector<std::string> HoldingAvailable(const Holdings& held) {
    return Column(held, &Holding::available);
}

// The front-most top-level window whose title holds a fragment, with that
// title upper-cased; 0 and empty when there is none.
struct FrontWindow {
    Hwnd window = 0;
    std::string title;
};

// The seams and the shared state every driver command works with: the only
// code that reads other programs' windows. The bar owns one for its life.
class Driver {
public:
    Driver(platform::Desktop& desktop, platform::MessagePump& pump, platform::Clock& clock,
           platform::Clipboard& clipboard)
        : m_desktop(desktop), m_pump(pump), m_clock(clock), m_clipboard(clipboard) {}

    platform::Desktop& desktop() { return m_desktop; }
    platform::MessagePump& pump() { return m_pump; }
    platform::Clock& clock() { return m_clock; }
    platform::Clipboard& clipboard() { return m_clipboard; }
    Holdings& holdings() { return m_holdings; }
    FoundWindows& found() { return m_found; }
    const FoundWindows& found() const { return m_found; }
    ControlMap& controls() { return m_controls; }

    // Whether the command about to start was started by keys (a hotkey or a
    // menu shortcut), whose modifiers may still be held. The bar says so
    // (StartedByKeys); the command takes it as it starts, so a command that
    // runs inside one of its waits starts afresh.
    void SetStartedByKeys(bool byKeys) { m_startedByKeys = byKeys; }
    bool StartedByKeys() const { return m_startedByKeys; }
    bool TakeStartedByKeys() { return std::exchange(m_startedByKeys, false); }

    // Every press of one of the client's order or cancel buttons takes the
    // next number: a watch for the client's answer that finds a later one
    // knows that what appears next answers another command.
    std::uint64_t PressClientButton(Hwnd button) {
        m_desktop.PostClick(button);
        return ++m_buttonPresses;
    }
    std::uint64_t ButtonPresses() const { return m_buttonPresses; }

    // Every order entry takes the next number as it puts its code on the
    // page: one that finds a later number after a wait knows that another
    // entry ran inside it and changed the page.
    std::uint64_t BeginOrderEntry() { return ++m_orderEntries; }
    std::uint64_t LastOrderEntry() const { return m_orderEntries; }

    // Dispatches messages for ms milliseconds (see platform::PumpWait).
    void PumpWait(std::uint32_t ms) { platform::PumpWait(m_pump, m_clock, ms); }

    bool FindTopWindows(std::string_view fragment);
    bool FindChildWindows(Hwnd parent, bool filter, std::string_view fragment);
    // For each fragment, the front-most top-level window whose title holds
    // it. Titles are read front to back only until every fragment has its
    // window, and never for a window whose class shows it carries no
    // program's title (a combo box's drop-down list, a menu, a tooltip, an
    // input-method window).
    // With accept, a window whose title holds a fragment counts only when
    // accept says so.
    std::vector<FrontWindow> FindFrontWindows(std::span<const std::string_view> fragments,
                                              const std::function<bool(Hwnd)>& accept = {});
    // 0 when nothing matches. The front-most match is taken, and it is all
    // the found windows hold afterwards.
    Hwnd FindTradingWindow();
    Hwnd FindLoginWindow();
    // The front-most login window that a program in the folder of the
    // client's program file owns (the folder as the files see it, whatever
    // the spelling): the one the credentials may go to. Another program's
    // window titled alike never gets them.
    Hwnd FindClientLoginWindow(const std::string& clientPath, platform::Files& files);
    Hwnd FindOrderPanel();
    // The ordinal-th descendant of the order page (1-based) whose class is
    // exactly className and whose control ID is id; 0 if none.
    Hwnd FindPanelControl(std::string_view className, std::int32_t id, int ordinal);
    // Resolves every role for the order page as it is now (see below), under
    // the front-most trading window. Throws CommandError when the order page
    // cannot be found at this moment.
    void MapOrderPanelControls();

    // What a command uses once it has found the trading window at its start,
    // so the top-level windows are listed once per command:
    // the order page under that trading window, 0 if none (or if the window
    // no longer has the trading window's title). The page the last search
    // found is taken when a few reads show it still is the order page;
    // otherwise the trading window's descendants are searched.
    Hwnd OrderPageOf(Hwnd trading);
    // The control map of that page: the kept map when each of its controls
    // still has its role's class and ID and lies within the page; otherwise
    // one enumeration of the page. Throws CommandError when there is no page.
    void MapOrderPanelControls(Hwnd trading);

    // The key is posted; the call returns once the client's thread has come
    // back to its loop, with the key next, so a wait that follows runs from
    // when the client takes it and a text sent next cannot overtake it.
    void PressF1(Hwnd window) { PressKey(window, platform::vk::kF1); }
    void PressF2(Hwnd window) { PressKey(window, platform::vk::kF2); }
    void PressF6(Hwnd window) { PressKey(window, platform::vk::kF6); }
    void SendCtrlKey(Hwnd window, std::uint8_t key) { m_desktop.SendCtrlKey(window, key); }
    std::string ReadControlText(Hwnd window) { return m_desktop.ReadText(window); }
    void ClickControl(Hwnd window) { m_desktop.PostClick(window); }

private:
    void PressKey(Hwnd window, std::uint8_t key) {
        m_desktop.PostKey(window, key);
        m_desktop.Synchronize(window);
    }
    // The window test over a list of windows; fills the found windows.
    bool RunSearch(const std::vector<Hwnd>& windows, bool filter, std::string_view fragment);
    Hwnd FirstTopWindow(std::string_view fragment, const std::function<bool(Hwnd)>& accept = {});
    bool MayCarryTitle(Hwnd window);
    Hwnd SearchOrderPage(Hwnd trading);
    ControlMap SearchControls(Hwnd page);

    platform::Desktop& m_desktop;
    platform::MessagePump& m_pump;
    platform::Clock& m_clock;
    platform::Clipboard& m_clipboard;
    FoundWindows m_found;
    Holdings m_holdings;
    ControlMap m_controls;
    KeptWindows m_kept;
    bool m_startedByKeys = false;
    std::uint64_t m_buttonPresses = 0;
    // Whether a top-level window's class leaves a match possible, read once:
    // a window's class never changes.
    std::map<Hwnd, bool> m_titledClass;
    std::uint64_t m_orderEntries = 0;
};

}  // namespace kb::driver
