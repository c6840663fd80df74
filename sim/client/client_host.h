#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace kb::sim {

using platform::Hwnd;

// What a simulated program (the trading client model, a chart window) needs
// from whoever hosts its windows: the in-memory desktop of the native tests,
// or real Win32 windows in tradesim.exe. One model, two hosts.
class ClientHost {
public:
    virtual ~ClientHost() = default;

    // Creates a window. parent 0 makes a top-level window, placed in front of
    // the others; a child goes after its existing siblings.
    virtual Hwnd CreateHostWindow(Hwnd parent, std::string_view className, std::int32_t id, std::string_view text) = 0;
    // Destroys the window and all its descendants.
    virtual void DestroyHostWindow(Hwnd window) = 0;
    virtual std::string GetText(Hwnd window) = 0;
    // Sets a text from inside the program; the program is not notified.
    virtual void SetOwnText(Hwnd window, std::string_view text) = 0;
    virtual void SetEnabled(Hwnd window, bool enabled) = 0;
    virtual bool IsEnabled(Hwnd window) = 0;
    // Shows or hides a window, as the program's own ShowWindow would.
    virtual void SetVisible(Hwnd window, bool visible) = 0;
    virtual void SetComboItems(Hwnd combo, const std::vector<std::string>& items) = 0;
    virtual int GetComboSelection(Hwnd combo) = 0;
    virtual void SetComboSelection(Hwnd combo, int index) = 0;
    // Runs the action after ms milliseconds on the program's own thread.
    virtual void After(std::uint32_t ms, std::function<void()> action) = 0;
    virtual void SetClipboardUnicodeText(std::string_view text) = 0;
    // Milliseconds on the host's clock.
    virtual std::uint32_t Millis() = 0;
};

// Input a hosted program receives from its windows. The host calls these
// after its own default handling (a WM_SETTEXT has already changed the text,
// CB_SETCURSEL the selection).
class HostedProgram {
public:
    virtual ~HostedProgram() = default;
    virtual void OnKeyDown(Hwnd window, std::uint8_t key, bool ctrlDown) = 0;
    virtual void OnTextSet(Hwnd window, const std::string& text) = 0;
    // WM_COMMAND with CBN_SELCHANGE arrived at the combo.
    virtual void OnComboSelChange(Hwnd combo) = 0;
    // A button was clicked (button down and up on it).
    virtual void OnClick(Hwnd window) = 0;
    // The close box of a top-level window; true when the program handled
    // it (a dialog answered "no"), false to leave it to the host.
    virtual bool OnCloseRequest(Hwnd window) = 0;
};

}  // namespace kb::sim
