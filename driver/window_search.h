#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "driver/client_roles.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/pump.h"

namespace kb::driver {

using platform::Hwnd;

// The result of the last window search, entry i of each list describing the
// same window: its handle (unsigned decimal), its control ID (decimal) and
// its text with a-z upper-cased.
struct FoundWindows {
    std::vector<std::string> FoundHandles;
    std::vector<std::string> FoundIds;
    std::vector<std::string> FoundTitles;
    void Clear() {
        FoundHandles.clear();
        FoundIds.clear();
        FoundTitles.clear();
    }
};

// The trader's holdings as last read from the client's grid: four parallel
// lists of text, one entry per grid row in grid order.
struct Holdings {
    std::vector<std::string> HoldingCodes;
    std::vector<std::string> HoldingNames;
    std::vector<std::string> HoldingBalances;
    std::vector<std::string> HoldingAvailable;
};

// Window texts and class names are read into a 1023-unit buffer and matched
// on at most this many bytes.
inline constexpr std::size_t kWindowTextLimit = 1022;

// The seams and the shared state every driver command works with: the only
// code that reads other programs' windows. The bar owns one for its life.
class Driver {
public:
    Driver(platform::Desktop& desktop, platform::MessagePump& pump, platform::Clock& clock,
           platform::Clipboard& clipboard)
        : m_desktop(desktop), m_pump(pump), m_clock(clock), m_clipboard(clipboard) {}

    platform::Desktop& desktop() { return m_desktop; }
    platform::Clock& clock() { return m_clock; }
    platform::Clipboard& clipboard() { return m_clipboard; }
    Holdings& holdings() { return m_holdings; }
    FoundWindows& found() { return m_found; }
    const FoundWindows& found() const { return m_found; }
    ControlMap& controls() { return m_controls; }

    // Dispatches messages for ms milliseconds (see platform::PumpWait).
    void PumpWait(std::uint32_t ms) { platform::PumpWait(m_pump, m_clock, ms); }

    bool FindTopWindows(std::string_view fragment);
    bool FindChildWindows(Hwnd parent, bool filter, std::string_view fragment);
    // Handle texts; empty when nothing matches. With several matches the
    // first in enumeration order (the front-most) is taken.
    std::string FindTradingWindow();
    std::string FindLoginWindow();
    std::string FindOrderPanel();
    // The ordinal-th descendant of the order page (1-based) whose class is
    // exactly className and whose control ID is id; 0 if none.
    Hwnd FindPanelControl(std::string_view className, std::int32_t id, int ordinal);
    // Resolves every role from one enumeration of the order page taken now.
    // Throws CommandError when the order page cannot be found at this moment.
    void MapOrderPanelControls();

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
    // The window test over a list of windows; fills the found lists.
    bool RunSearch(const std::vector<Hwnd>& windows, bool filter, std::string_view fragment);
    std::string FirstTopWindow(std::string_view fragment);

    platform::Desktop& m_desktop;
    platform::MessagePump& m_pump;
    platform::Clock& m_clock;
    platform::Clipboard& m_clipboard;
    FoundWindows m_found;
    Holdings m_holdings;
    ControlMap m_controls;
};

}  // namespace kb::driver
