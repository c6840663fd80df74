#include "e2e/win32/kbdrive_input.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <map>

#include "core/number.h"
#include "core/text.h"
#include "e2e/win32/kbdrive_wait.h"
#include "e2e/win32/kbdrive_windows.h"
#include "platform/win32/text.h"

namespace kb::kbdrive {

namespace {

using kb::win32::Widen;

// Set when the script works the mouse for kbdrive (KB_POINTER_FROM_SCRIPT).
bool g_scriptMovesPointer = false;

// The last click, so that two clicks on one spot never pair into a double
// click (the count box fills itself on one).
POINT g_lastClick{-1000, -1000};
DWORD g_lastClickTick = 0;

std::optional<WORD> KeyCode(std::string name) {
    name = kb::UpperAscii(name);
    static const std::map<std::string, WORD> named = {
        {"ENTER", VK_RETURN},  {"ESCAPE", VK_ESCAPE},  {"TAB", VK_TAB},      {"DOWN", VK_DOWN}, {"UP", VK_UP},
        {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT},    {"SPACE", VK_SPACE},  {"HOME", VK_HOME}, {"END", VK_END},
        {"DELETE", VK_DELETE}, {"BACKSPACE", VK_BACK}, {"CTRL", VK_CONTROL}, {"ALT", VK_MENU},  {"SHIFT", VK_SHIFT},
    };
    if (auto it = named.find(name); it != named.end())
        return it->second;
    if (name.size() >= 2 && name[0] == 'F') {
        const auto n = kb::ReadInteger(name.substr(1));
        if (n && *n >= 1 && *n <= 24)
            return static_cast<WORD>(VK_F1 + *n - 1);
    }
    if (name.size() == 1 && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= '0' && name[0] <= '9')))
        return static_cast<WORD>(name[0]);
    return std::nullopt;
}

// A move to x,y, with a button going down or up there: a button
// event that carries its place lands there even when the system is still
// catching up with an earlier move.
void MouseAt(int x, int y, DWORD button = 0) {
    const int sw = ::GetSystemMetrics(SM_CXSCREEN) - 1, sh = ::GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT in{};
    in.type = INPUT_MOUSE;
    in.mi.dx = x * 65535 / sw;
    in.mi.dy = y * 65535 / sh;
    in.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | button;
    ::SendInput(1, &in, sizeof(INPUT));
}

// The mouse as a hand works it, through the session's X server: kbdrive
// asks the script ("xdo ARGS"), which runs xdotool with them and answers
// "done"; Wine then takes the motion and the buttons from X, in order. A
// SendInput move makes Wine's desktop warp the X pointer to follow, and the
// motion X reports for an earlier warp can come after a later move and put
// the cursor back where it was; a button pressed through SendInput is one X
// does not know of, so X's motions then move no captured pointer.
bool Xdo(const std::string& args) {
    const std::string request = "xdo " + args + "\n";
    std::fwrite(request.data(), 1, request.size(), stdout);
    std::fflush(stdout);
    std::string answer;
    return std::getline(std::cin, answer) && kb::Trim(answer) == "done";
}

}  // namespace

void SetScriptMovesPointer(bool script) {
    g_scriptMovesPointer = script;
}

void SendKeys(const std::vector<INPUT>& inputs) {
    ::SendInput(static_cast<UINT>(inputs.size()), const_cast<INPUT*>(inputs.data()), sizeof(INPUT));
}

INPUT Key(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(::MapVirtualKeyW(vk, MAPVK_VK_TO_VSC));
    in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    return in;
}

std::optional<std::vector<WORD>> KeyCodes(const std::string& combo) {
    std::vector<WORD> keys;
    for (const std::string& part : kb::SplitQuoted(combo, "+")) {
        const auto code = KeyCode(part);
        if (!code)
            return std::nullopt;
        keys.push_back(*code);
    }
    return keys;
}

bool PressKeys(const std::string& combo) {
    const auto codes = KeyCodes(combo);
    if (!codes)
        return false;
    const std::vector<WORD>& keys = *codes;
    std::vector<INPUT> inputs;
    inputs.reserve(2 * keys.size());
    for (WORD k : keys)
        inputs.push_back(Key(k, false));
    // Let go in the opposite order.
    std::transform(keys.rbegin(), keys.rend(), std::back_inserter(inputs), [](WORD k) { return Key(k, true); });
    SendKeys(inputs);
    return true;
}

void TypeText(const std::string& text) {
    std::vector<INPUT> inputs;
    for (wchar_t c : Widen(text)) {
        INPUT in{};
        in.type = INPUT_KEYBOARD;
        in.ki.wScan = c;
        in.ki.dwFlags = KEYEVENTF_UNICODE;
        inputs.push_back(in);
        in.ki.dwFlags = KEYEVENTF_UNICODE | KEYEVENTF_KEYUP;
        inputs.push_back(in);
    }
    SendKeys(inputs);
}

bool MovePointer(int x, int y) {
    if (g_scriptMovesPointer) {
        if (!Xdo("mousemove " + std::to_string(x) + " " + std::to_string(y)))
            return false;
    } else {
        MouseAt(x, y);
    }
    return WaitUntil(5000, [&] {
        POINT p{};
        return ::GetCursorPos(&p) && p.x == x && p.y == y;
    });
}

bool Button(POINT at, bool right, bool down) {
    if (g_scriptMovesPointer)
        return Xdo(std::string(down ? "mousedown " : "mouseup ") + (right ? "3" : "1"));
    MouseAt(at.x, at.y,
            right ? (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP)
                  : (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP));
    return true;
}

bool ClickPoint(HWND window, POINT at, bool right) {
    RECT r{};
    ::GetWindowRect(window, &r);
    const int pairX = ::GetSystemMetrics(SM_CXDOUBLECLK), pairY = ::GetSystemMetrics(SM_CYDOUBLECLK);
    if (::GetTickCount() - g_lastClickTick <= ::GetDoubleClickTime() && std::abs(at.x - g_lastClick.x) <= pairX &&
        std::abs(at.y - g_lastClick.y) <= pairY)
        at.x += at.x + 2 * pairX < r.right ? 2 * pairX : -2 * pairX;
    if (!MovePointer(at.x, at.y) || ::WindowFromPoint(at) != window)
        return false;
    if (!Button(at, right, true) || !Button(at, right, false))
        return false;
    g_lastClick = at;
    g_lastClickTick = ::GetTickCount();
    return true;
}

bool ClickAt(HWND window, bool right) {
    return ClickPoint(window, Centre(window), right);
}

HWND KeyboardFocus() {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return ::GetGUIThreadInfo(0, &info) ? info.hwndFocus : nullptr;
}

// A click that also activates its window can lose the press to the focus
// change the activation makes; a hand clicks an already active window, one
// whose own thread has taken the activation. A window is activated once it
// is enabled: the bar, for one, is disabled until the modal loop of the
// settings dialog has ended, a moment after the dialog went.
bool Activate(HWND top) {
    const DWORD thread = ::GetWindowThreadProcessId(top, nullptr);
    const auto active = [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return ::GetForegroundWindow() == top && ::GetGUIThreadInfo(thread, &info) && info.hwndActive == top;
    };
    if (active())
        return true;
    if (!WaitUntil(5000, [&] { return ::IsWindowEnabled(top) != FALSE; }))
        return false;
    ::SetForegroundWindow(top);
    return WaitUntil(3000, active);
}

std::string InputState() {
    POINT p{};
    ::GetCursorPos(&p);
    const HWND under = ::WindowFromPoint(p);
    const HWND front = ::GetForegroundWindow();
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    ::GetGUIThreadInfo(0, &info);
    const auto name = [](HWND w) {
        return w == nullptr
                   ? std::string("none")
                   : ClassOf(w) + " " + kb::HandleText(reinterpret_cast<UINT_PTR>(w)) + " \"" + TitleOf(w) + "\"";
    };
    return "(pointer " + std::to_string(p.x) + "," + std::to_string(p.y) + " over " + name(under) + "; foreground " +
           name(front) + "; focus " + name(info.hwndFocus) + "; capture " + name(info.hwndCapture) + ")";
}

// Under Wine a pointer motion over an open menu selects the item under it
// (or none), and the arrow keys then count from there. So the pointer is
// parked away from every menu, and the menu's thread is in its menu loop and
// in front, where typed keys go.
std::string ReadyMenuForKeys() {
    HWND menu = nullptr;
    if (!WaitUntil(5000, [&] { return (menu = FindTop("#32768")) != nullptr; }))
        return "fail no open menu";
    if (!MovePointer(0, ::GetSystemMetrics(SM_CYSCREEN) - 1))
        return "fail the pointer did not leave the menu";
    const DWORD thread = ::GetWindowThreadProcessId(menu, nullptr);
    const bool ready = WaitUntil(5000, [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        const HWND front = ::GetForegroundWindow();
        return ::GetGUIThreadInfo(thread, &info) && (info.flags & GUI_INMENUMODE) != 0 && front != nullptr &&
               ::GetWindowThreadProcessId(front, nullptr) == thread;
    });
    return ready ? "ok" : "fail the menu's program is not in its menu loop in front";
}

}  // namespace kb::kbdrive
