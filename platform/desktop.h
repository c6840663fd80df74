#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

namespace kb::platform {

// A watch set up by Desktop::WatchTopLevelWindows; it ends when this goes.
class WindowWatch {
public:
    virtual ~WindowWatch() = default;
};

// Other programs' windows: the only way the driver sees or touches the
// trading client and the charting programs. Texts are UTF-8. Every operation
// is typed; the Win32 implementation maps each to the exact messages named
// in its comment, and the simulated desktop journals those same messages.
class Desktop {
public:
    virtual ~Desktop() = default;

    // EnumWindows order (front to back): the windows of the thread's desktop.
    virtual std::vector<Hwnd> TopLevelWindows() = 0;
    // EnumChildWindows order: children, their children and so on.
    virtual std::vector<Hwnd> DescendantWindows(Hwnd parent) = 0;
    // Direct children in z-order (FindWindowEx order).
    virtual std::vector<Hwnd> ChildWindows(Hwnd parent) = 0;

    // GetWindowText: the window's title or control text, read into a buffer
    // of maxChars UTF-16 units with its terminator (so at most maxChars - 1).
    virtual std::string WindowText(Hwnd window, std::size_t maxChars) = 0;
    // GetClassName, into a buffer of maxChars units the same way.
    virtual std::string ClassName(Hwnd window, std::size_t maxChars) = 0;
    // GetWindowLong(GWL_ID).
    virtual std::int32_t ControlId(Hwnd window) = 0;
    // The window it lies in (GetParent of a child window); 0 for a
    // top-level window, whose owner does not count.
    virtual Hwnd Parent(Hwnd window) = 0;

    // PostMessage WM_KEYDOWN then WM_KEYUP, wParam key, lParam 0.
    virtual void PostKey(Hwnd window, std::uint8_t key) = 0;
    // SendMessageTimeout WM_NULL, bounded: returns once the window's thread
    // has come back to its message loop, so what was posted to it before is
    // what it handles next. A window handles sent messages before posted
    // ones: without this, a text sent right after a posted key can overtake
    // the key while the client is busy.
    virtual void Synchronize(Hwnd window) = 0;
    // PostMessage WM_LBUTTONDOWN then WM_LBUTTONUP, wParam 0, lParam 0.
    virtual void PostClick(Hwnd window) = 0;
    // keybd_event Ctrl down; SendMessage WM_KEYDOWN and WM_KEYUP (lParam 0);
    // keybd_event Ctrl up.
    virtual void SendCtrlKey(Hwnd window, std::uint8_t key) = 0;
    // SendMessage WM_SETTEXT. False when the window did not take it (handle
    // 0, gone, or not answering within the bound).
    virtual bool SetText(Hwnd window, const std::string& text) = 0;
    // SendMessage WM_GETTEXTLENGTH, then WM_GETTEXT into a buffer of that
    // length + 1. Empty for handle 0 or a window that does not answer.
    virtual std::string ReadText(Hwnd window) = 0;
    // SendMessage CB_SETCURSEL(index, 0), then WM_COMMAND to the combo itself
    // with wParam MAKEWPARAM(0, CBN_SELCHANGE) and lParam the combo's handle.
    // False unless the combo took both, and for an index of 0 or more that
    // its list does not have (CB_ERR: Windows then selects nothing).
    virtual bool SelectComboItem(Hwnd combo, int index) = 0;
    // EnableWindow(window, TRUE).
    virtual void EnableWindow(Hwnd window) = 0;
    // SwitchToThisWindow(window, TRUE).
    virtual void SwitchToWindow(Hwnd window) = 0;
    // SetForegroundWindow.
    virtual void SetForegroundWindow(Hwnd window) = 0;

    // IsWindowVisible, IsWindowEnabled.
    virtual bool IsVisible(Hwnd window) = 0;
    virtual bool IsEnabled(Hwnd window) = 0;
    // GetWindowThreadProcessId: the process that owns the window; 0 for none.
    virtual std::uint32_t ProcessOf(Hwnd window) = 0;
    // QueryFullProcessImageName: the full path of the program file whose
    // process owns the window; empty when it cannot be told.
    virtual std::string ProgramPath(Hwnd window) = 0;

    // GetAsyncKeyState: whether the key is held down now, whoever has the
    // keyboard focus.
    virtual bool KeyDown(std::uint8_t key) = 0;

    // Posts and sends the receiving program refused with access denied, as a
    // program at a higher integrity level (run as administrator) refuses
    // those of a normal one. A count since the desktop was made: a command
    // compares it before and after its input.
    virtual std::uint64_t RefusedInputs() = 0;
    // Whether the program owning the window runs at a higher integrity level
    // than this one (or cannot even be asked).
    virtual bool RunsElevated(Hwnd window) = 0;

    // SetWinEventHook(EVENT_OBJECT_CREATE ... EVENT_OBJECT_SHOW) out of
    // context for one process: onWindow gets each top-level window of that
    // process as it is created and as it is shown (Wine tells only of the
    // creation), through this program's message loop, so inside a PumpWait,
    // for as long as the returned watch lives. Null when no watch could be
    // set up.
    virtual std::unique_ptr<WindowWatch> WatchTopLevelWindows(std::uint32_t processId,
                                                              std::function<void(Hwnd)> onWindow) = 0;
};

}  // namespace kb::platform
