// kbdrive.exe: the end-to-end harness's hands inside the Wine session. It
// reads one command per line on stdin and answers one line on stdout ("ok
// ..." or "fail ..."), so a shell script can drive Kitebar as a trader would:
// real keystrokes and clicks through SendInput (hotkeys go through the
// system's RegisterHotKey path), window lookups, and commands to tradesim's
// control window.
//
//   tick                                   current GetTickCount
//   settle                                 every visible window has handled its queue and painted
//   wait-window FRAGMENT MS                a visible top-level window whose title holds FRAGMENT
//   wait-class CLASS MS                    a visible top-level window of that class
//   wait-gone FRAGMENT MS                  no such window any more
//   windows                                every visible top-level window: class, title, rect
//   info CLASS|FRAGMENT                    style, extended style, rect, client size of the first match
//   children CLASS|FRAGMENT                its descendants: class, id, text, rect, visible
//   foreground CLASS|FRAGMENT              bring it to the front
//   foreground-is CLASS|FRAGMENT MS        until that window is the foreground window
//   click-child TOP CHILDCLASS TEXT [N]    left click in the middle of that control (the N-th so named)
//   rclick-child TOP CHILDCLASS TEXT       right click there
//   checked TOP CHILDCLASS TEXT            on or off: that check box's state
//   combo-pick TOP ORDINAL INDEX           opens that combo box with a click, clicks item INDEX of its list
//   combo-index TOP ORDINAL                that combo box's selected item (CB_GETCURSEL)
//   drag-pick TOP CHILDCLASS ORDINAL X Y WATCH WX WY MS
//                                          presses on that control, moves to screen X,Y and holds the
//                                          button until WATCH's client pixel WX,WY has the colour
//                                          under X,Y; prints that colour
//   pixel TOP|screen X Y                   the colour at that client (or screen) point: R G B
//   dialog-cancel MS                       a common dialog (#32770): prints its title, presses Cancel
//   clipboard                              the clipboard's Unicode text, line breaks as \r and \n
//   check-child TOP CHILDCLASS TEXT on|off clicks a check box once, then waits until it reads so
//   focus-child TOP CHILDCLASS ORDINAL     click into the ORDINAL-th control of that class
//   set-text TOP CHILDCLASS ORDINAL TEXT   select all in that control and type TEXT
//   text TOP CHILDCLASS ORDINAL            that control's text, line breaks as \r and \n
//   key KEYS                               e.g. ctrl+F11, F6, enter, escape, down, alt+f4
//   key-hold KEYS MS                       as key, but the keys before the last are let go MS later
//   type TEXT                              types TEXT as Unicode key presses
//   menu ITEM                              picks ITEM from the open popup menu (arrow keys + enter)
//   menu-items                             the open popup menu's items
//   menu-pick N                            the N-th selectable item of the open popup menu
//                                          (both answer once the menu has closed)
//   idle CLASS|FRAGMENT                    its thread has handled every message sent to it before
//   processes EXE                          how many processes run that executable (file name)
//   tradesim COMMAND                       WM_COPYDATA to tradesim's control window
//   tray                                   tray icon windows the shell shows
//   start NAME EXE ARG...                  starts a program (Unix paths become Z:\ paths)
//   stop NAME                              ends it
//   exited NAME MS                         waits until it has ended; prints its exit code
//   reg-delete HKLM|HKCU SUBKEY            deletes the key and everything under it
//   driver-... (see kbdrive_driver.cpp)    Kitebar's own driver against the client
//   quit
// TOP is a window class, a title fragment or CLASS=TITLE; texts may be quoted "like this".
// With KB_POINTER_FROM_SCRIPT=1 a command that works the mouse answers
// "xdo ARGS" for each move, press and release, and goes on once the script
// has run xdotool with them and answered "done".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tlhelp32.h>
#include <vector>

#include "core/number.h"
#include "core/text.h"
#include "e2e/win32/kbdrive_driver.h"
#include "platform/win32/registry.h"
#include "platform/win32/text.h"
#include "platform/win32/unique_handle.h"

namespace {

using kb::win32::Narrow;
using kb::win32::Widen;

std::string TitleOf(HWND window) {
    wchar_t buffer[1024];
    const int got = ::GetWindowTextW(window, buffer, 1024);
    return kb::win32::NarrowBuffer(buffer, static_cast<std::size_t>(got < 0 ? 0 : got));
}

// A control's text as its program holds it: GetWindowText does not ask
// another program's controls.
std::string ControlText(HWND window) {
    wchar_t buffer[1024] = {};
    DWORD_PTR got = 0;
    if (!::SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000,
                               &got))
        return {};
    return kb::win32::NarrowBuffer(buffer, got < 1024 ? static_cast<std::size_t>(got) : 1023);
}

std::string ClassOf(HWND window) {
    wchar_t buffer[256];
    const int got = ::GetClassNameW(window, buffer, 256);
    return kb::win32::NarrowBuffer(buffer, static_cast<std::size_t>(got < 0 ? 0 : got));
}

std::string RectText(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

std::vector<HWND> TopWindows() {
    std::vector<HWND> out;
    ::EnumWindows(
        [](HWND w, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

std::vector<HWND> Descendants(HWND parent) {
    std::vector<HWND> out;
    ::EnumChildWindows(
        parent,
        [](HWND w, LPARAM p) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&out));
    return out;
}

// A visible top-level window whose class equals what or whose title holds
// it; "CLASS=TITLE" names the window of that class with exactly that title.
HWND FindTop(const std::string& what) {
    const std::size_t equals = what.find('=');
    for (HWND w : TopWindows()) {
        if (!::IsWindowVisible(w))
            continue;
        if (equals != std::string::npos) {
            if (ClassOf(w) == what.substr(0, equals) && TitleOf(w) == what.substr(equals + 1))
                return w;
            continue;
        }
        if (ClassOf(w) == what || TitleOf(w).find(what) != std::string::npos)
            return w;
    }
    return nullptr;
}

HWND FindChild(HWND top, const std::string& className, const std::string& text, int ordinal) {
    if (ordinal < 1)
        return nullptr;
    int count = 0;
    for (HWND w : Descendants(top)) {
        if (ClassOf(w) != className || !::IsWindowVisible(w))
            continue;
        if (!text.empty() && TitleOf(w) != text)
            continue;
        if (++count == ordinal)
            return w;
    }
    return nullptr;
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
    for (WORD k : keys)
        inputs.push_back(Key(k, false));
    for (auto it = keys.rbegin(); it != keys.rend(); ++it)
        inputs.push_back(Key(*it, true));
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

POINT Centre(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

template <typename Test>
bool WaitUntil(DWORD timeoutMs, Test test) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (test())
            return true;
        if (::GetTickCount() - start >= timeoutMs)
            return false;
        ::Sleep(10);
    }
}

// Set when the script works the mouse for kbdrive (KB_POINTER_FROM_SCRIPT).
bool g_scriptMovesPointer = false;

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

// Answers once Wine has the pointer at the spot.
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

// A button going down or up where the pointer is (at, which the events of
// SendInput carry: a press without its place lands where the system last
// had the pointer).
bool Button(POINT at, bool right, bool down) {
    if (g_scriptMovesPointer)
        return Xdo(std::string(down ? "mousedown " : "mouseup ") + (right ? "3" : "1"));
    MouseAt(at.x, at.y,
            right ? (down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP)
                  : (down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP));
    return true;
}

// The last click, so that two clicks on one spot never pair into a double
// click (the count box fills itself on one).
POINT g_lastClick{-1000, -1000};
DWORD g_lastClickTick = 0;

// A hand's click: the pointer moves onto a point of the window, and the
// button goes down and up there once the system has the pointer there.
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

// A click in the window's middle.
bool ClickAt(HWND window, bool right) {
    return ClickPoint(window, Centre(window), right);
}

COLORREF ScreenPixel(POINT at) {
    const kb::win32::WindowDc dc(nullptr);
    return dc ? ::GetPixel(dc.get(), at.x, at.y) : CLR_INVALID;
}

std::string ColourText(COLORREF c) {
    return std::to_string(GetRValue(c)) + " " + std::to_string(GetGValue(c)) + " " + std::to_string(GetBValue(c));
}

LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window, message, wParam, 0, SMTO_ABORTIFHUNG, 2000, &result);
    return static_cast<LRESULT>(result);
}

// One answer is one line: line breaks are spelled out.
std::string OneLine(const std::string& text) {
    std::string out;
    for (char c : text)
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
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

// Where input would go now, for a failure's message.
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

HMENU OpenMenu(HWND* owner) {
    for (HWND w : TopWindows()) {
        if (ClassOf(w) == "#32768" && ::IsWindowVisible(w)) {
            if (owner != nullptr)
                *owner = w;
            return reinterpret_cast<HMENU>(::SendMessageW(w, MN_GETHMENU, 0, 0));
        }
    }
    return nullptr;
}

std::string MenuText(HMENU menu, int i) {
    wchar_t buffer[256];
    const int got = ::GetMenuStringW(menu, static_cast<UINT>(i), buffer, 256, MF_BYPOSITION);
    return kb::win32::NarrowBuffer(buffer, static_cast<std::size_t>(got < 0 ? 0 : got));
}

// The open menu closed: the item picked was handed to its program.
std::string MenuTaken() {
    return WaitUntil(5000, [] { return FindTop("#32768") == nullptr; }) ? "ok" : "fail the menu stayed open";
}

// Readies an open popup menu for the arrow keys. Under Wine a pointer motion
// over an open menu selects the item under it (or none), and the arrow keys
// then count from there. So the pointer is parked away from every menu, and
// the menu's thread is in its menu loop and in front, where typed keys go.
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

std::string WindowsPath(const std::string& arg) {
    if (arg.empty() || arg.front() != '/')
        return arg;
    std::string out = "Z:" + arg;
    for (char& c : out) {
        if (c == '/')
            c = '\\';
    }
    return out;
}

std::wstring QuoteArgument(const std::string& arg) {
    const std::wstring wide = Widen(arg);
    if (!wide.empty() && wide.find_first_of(L" \t\"") == std::wstring::npos)
        return wide;
    std::wstring out = L"\"";
    for (wchar_t c : wide) {
        if (c == L'"')
            out += L'\\';
        out += c;
    }
    return out + L"\"";
}

using Args = std::vector<std::string>;

int Number(const std::string& s) {
    const auto n = kb::ReadInteger(s);
    if (!n)
        throw std::invalid_argument("not a number: " + s);
    return *n;
}

HWND Top(const std::string& what) {
    HWND w = FindTop(what);
    if (w == nullptr)
        throw std::runtime_error("no window " + what);
    return w;
}

struct Process {
    kb::win32::UniqueHandleObject process;
    kb::win32::UniqueHandleObject thread;
};
std::map<std::string, Process> g_processes;
bool g_quit = false;

std::string Start(const Args& a) {
    std::wstring commandLine;
    for (std::size_t i = 2; i < a.size(); ++i)
        commandLine += (i > 2 ? L" " : L"") + QuoteArgument(WindowsPath(a[i]));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return "fail cannot start " + a[2] + " (error " + std::to_string(::GetLastError()) + ")";
    Process& p = g_processes[a[1]];
    p.process.reset(info.hProcess);
    p.thread.reset(info.hThread);
    return "ok " + std::to_string(info.dwProcessId);
}

// stop NAME, or exited NAME MS: the process's exit code once it has ended.
std::string Ended(const Args& a, bool stop) {
    auto it = g_processes.find(a[1]);
    if (it == g_processes.end())
        return "fail no process " + a[1];
    if (stop) {
        // Closed as a user would close it first: a killed process can
        // leave its global hotkeys registered for a moment.
        const DWORD pid = ::GetProcessId(it->second.process.get());
        for (HWND w : TopWindows()) {
            DWORD owner = 0;
            ::GetWindowThreadProcessId(w, &owner);
            if (owner == pid && ::IsWindowVisible(w))
                ::PostMessageW(w, WM_CLOSE, 0, 0);
        }
        if (::WaitForSingleObject(it->second.process.get(), 3000) != WAIT_OBJECT_0)
            ::TerminateProcess(it->second.process.get(), 9);
    }
    const DWORD wait = stop ? 5000 : static_cast<DWORD>(Number(a[2]));
    if (::WaitForSingleObject(it->second.process.get(), wait) != WAIT_OBJECT_0)
        return "fail " + a[1] + " still running";
    DWORD code = 0;
    ::GetExitCodeProcess(it->second.process.get(), &code);
    g_processes.erase(it);
    return "ok " + std::to_string(code);
}

std::string RegDelete(const Args& a) {
    const HKEY root = a[1] == "HKLM" ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    const LSTATUS status = kb::win32::DeleteKeyTree(root, Widen(a[2]));
    return status == ERROR_SUCCESS ? "ok" : "fail error " + std::to_string(status);
}

// Every window has handled its queue and painted, so a screenshot shows
// what the journal already says.
std::string Settle(const Args&) {
    for (HWND w : TopWindows()) {
        if (!::IsWindowVisible(w))
            continue;
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored);
        ::RedrawWindow(w, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    return "ok";
}

std::string Idle(const Args& a) {
    DWORD_PTR ignored = 0;
    if (!::SendMessageTimeoutW(Top(a[1]), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored))
        return "fail " + a[1] + " does not answer";
    return "ok";
}

std::string Processes(const Args& a) {
    kb::win32::UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return "fail no process list";
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    int count = 0;
    const std::string exe = kb::UpperAscii(a[1]);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry))
        count += kb::UpperAscii(Narrow(entry.szExeFile)) == exe;
    return "ok " + std::to_string(count);
}

// wait-window and wait-class (FindTop takes either), or wait-gone.
std::string WaitTop(const Args& a, bool gone) {
    HWND found = nullptr;
    const bool ok = WaitUntil(static_cast<DWORD>(Number(a[2])), [&] {
        found = FindTop(a[1]);
        return gone ? found == nullptr : found != nullptr;
    });
    if (!ok)
        return "fail timeout waiting for " + a[1];
    return gone ? "ok" : "ok " + kb::HandleText(reinterpret_cast<UINT_PTR>(found)) + " " + TitleOf(found);
}

std::string Windows(const Args&) {
    std::string out = "ok";
    for (HWND w : TopWindows()) {
        if (::IsWindowVisible(w))
            out += " | " + ClassOf(w) + " \"" + TitleOf(w) + "\" " + RectText(w);
    }
    return out;
}

std::string Info(const Args& a) {
    HWND w = Top(a[1]);
    const LONG_PTR style = ::GetWindowLongPtrW(w, GWL_STYLE), ex = ::GetWindowLongPtrW(w, GWL_EXSTYLE);
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "style=0x%08llX exstyle=0x%08llX", static_cast<unsigned long long>(style),
                  static_cast<unsigned long long>(ex));
    const HWND owner = ::GetWindow(w, GW_OWNER);
    RECT client{};
    ::GetClientRect(w, &client);
    return std::string("ok ") + buffer + " rect=" + RectText(w) + " client=" + std::to_string(client.right) + "x" +
           std::to_string(client.bottom) + " class=" + ClassOf(w) +
           " owner=" + (owner ? ClassOf(owner) : std::string("none")) +
           " foreground=" + (::GetForegroundWindow() == w ? "yes" : "no");
}

std::string Children(const Args& a) {
    std::string out = "ok";
    for (HWND w : Descendants(Top(a[1])))
        out += " | " + ClassOf(w) + " " + std::to_string(::GetDlgCtrlID(w)) + " \"" + TitleOf(w) + "\" " + RectText(w) +
               (::IsWindowVisible(w) ? "" : " hidden");
    return out;
}

std::string Foreground(const Args& a) {
    ::SetForegroundWindow(Top(a[1]));
    return "ok";
}

std::string ForegroundIs(const Args& a) {
    const bool ok = WaitUntil(static_cast<DWORD>(Number(a[2])), [&] {
        const HWND w = FindTop(a[1]);
        return w != nullptr && ::GetForegroundWindow() == w;
    });
    if (ok)
        return "ok";
    const HWND front = ::GetForegroundWindow();
    return "fail the foreground window is " +
           (front ? ClassOf(front) + " \"" + TitleOf(front) + "\"" : std::string("none"));
}

std::string ClickChild(const Args& a, bool right) {
    const HWND owner = Top(a[1]);
    HWND w = FindChild(owner, a[2], a[3], a.size() > 4 ? Number(a[4]) : 1);
    if (w == nullptr)
        return "fail no " + a[2] + " \"" + a[3] + "\" in " + a[1];
    if (!Activate(owner))
        return "fail " + a[1] + " did not become active";
    if (!ClickAt(w, right))
        return "fail the pointer did not reach " + a[2] + " \"" + a[3] + "\"";
    return "ok";
}

std::string Checked(const Args& a) {
    HWND w = FindChild(Top(a[1]), a[2], a[3], 1);
    if (w == nullptr)
        return "fail no " + a[2] + " \"" + a[3] + "\" in " + a[1];
    return Ask(w, BM_GETCHECK) == BST_CHECKED ? "ok on" : "ok off";
}

std::string ComboIndex(const Args& a) {
    HWND w = FindChild(Top(a[1]), "ComboBox", "", Number(a[2]));
    if (w == nullptr)
        return "fail no ComboBox #" + a[2] + " in " + a[1];
    return "ok " + std::to_string(Ask(w, CB_GETCURSEL));
}

std::string ComboPick(const Args& a) {
    const HWND owner = Top(a[1]);
    HWND w = FindChild(owner, "ComboBox", "", Number(a[2]));
    if (w == nullptr)
        return "fail no ComboBox #" + a[2] + " in " + a[1];
    const int index = Number(a[3]);
    // As a hand picks: one click drops the list, one on the item takes
    // it, so the program hears of the change. (Taken with Enter, Wine
    // leaves the mouse captured by the closed list, and the next click
    // anywhere only ends that.)
    if (!Activate(owner))
        return "fail " + a[1] + " did not become active";
    if (!ClickAt(w, false))
        return "fail the pointer did not reach ComboBox #" + a[2];
    HWND list = nullptr;
    if (!WaitUntil(5000, [&] { return Ask(w, CB_GETDROPPEDSTATE) != 0 && (list = FindTop("ComboLBox")) != nullptr; }))
        return "fail ComboBox #" + a[2] + " did not drop its list " + InputState();
    const int first = static_cast<int>(Ask(list, LB_GETTOPINDEX));
    const int height = static_cast<int>(Ask(list, LB_GETITEMHEIGHT));
    RECT client{};
    ::GetClientRect(list, &client);
    if (height <= 0 || index < first || (index - first + 1) * height > client.bottom)
        return "fail item " + a[3] + " is not in the open list of ComboBox #" + a[2];
    POINT item{client.right / 2, (index - first) * height + height / 2};
    ::ClientToScreen(list, &item);
    if (!ClickPoint(list, item, false))
        return "fail the pointer did not reach item " + a[3] + " of ComboBox #" + a[2];
    const DWORD thread = ::GetWindowThreadProcessId(w, nullptr);
    const bool taken = WaitUntil(5000, [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return Ask(w, CB_GETDROPPEDSTATE) == 0 && Ask(w, CB_GETCURSEL) == index && ::GetGUIThreadInfo(thread, &info) &&
               info.hwndCapture == nullptr;
    });
    if (taken)
        return "ok " + std::to_string(index);
    return "fail ComboBox #" + a[2] + " shows item " + std::to_string(Ask(w, CB_GETCURSEL)) + " " + InputState();
}

std::string Pixel(const Args& a) {
    POINT at{Number(a[2]), Number(a[3])};
    if (a[1] != "screen")
        ::ClientToScreen(Top(a[1]), &at);
    const COLORREF c = ScreenPixel(at);
    return c == CLR_INVALID ? "fail no pixel there" : "ok " + ColourText(c);
}

std::string DragPick(const Args& a) {
    const HWND owner = Top(a[1]);
    HWND w = FindChild(owner, a[2], "", Number(a[3]));
    if (w == nullptr)
        return "fail no " + a[2] + " #" + a[3] + " in " + a[1];
    const POINT target{Number(a[4]), Number(a[5])};
    const COLORREF wanted = ScreenPixel(target);
    POINT watch{Number(a[7]), Number(a[8])};
    ::ClientToScreen(Top(a[6]), &watch);
    if (!Activate(owner))
        return "fail " + a[1] + " did not become active";
    const POINT start = Centre(w);
    if (!MovePointer(start.x, start.y))
        return "fail the pointer did not reach " + a[2] + " #" + a[3];
    if (!Button(start, false, true))
        return "fail no press on " + a[2] + " #" + a[3];
    // A few steps on the way, as a hand drags, each one taken before the
    // next.
    POINT at = start;
    for (int step = 1; step <= 8; ++step) {
        at = {start.x + (target.x - start.x) * step / 8, start.y + (target.y - start.y) * step / 8};
        if (!MovePointer(at.x, at.y)) {
            Button(at, false, false);
            return "fail the pointer stopped on its way " + InputState();
        }
    }
    const bool took = WaitUntil(static_cast<DWORD>(Number(a[9])), [&] { return ScreenPixel(watch) == wanted; });
    Button(target, false, false);
    return took ? "ok " + ColourText(wanted)
                : "fail the pixel watched shows " + ColourText(ScreenPixel(watch)) + ", not " + ColourText(wanted);
}

std::string DialogCancel(const Args& a) {
    HWND dialog = nullptr;
    if (!WaitUntil(static_cast<DWORD>(Number(a[1])), [&] { return (dialog = FindTop("#32770")) != nullptr; }))
        return "fail no common dialog";
    const std::string title = TitleOf(dialog);
    HWND cancel = ::GetDlgItem(dialog, IDCANCEL);
    if (cancel == nullptr)
        return "fail " + title + " has no Cancel button";
    if (!Activate(dialog))
        return "fail " + title + " did not become active";
    if (!ClickAt(cancel, false))
        return "fail the pointer did not reach " + title + "'s Cancel";
    if (!WaitUntil(5000, [&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }))
        return "fail " + title + " stayed open";
    return "ok " + title;
}

std::string Clipboard(const Args&) {
    std::string text;
    const bool opened = WaitUntil(2000, [] { return ::OpenClipboard(nullptr) != FALSE; });
    if (!opened)
        return "fail the clipboard stays open";
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(::GlobalLock(data))) {
            text = kb::win32::NarrowBuffer(wide, ::GlobalSize(data) / sizeof(wchar_t));
            ::GlobalUnlock(data);
        }
    }
    ::CloseClipboard();
    return "ok " + OneLine(text);
}

std::string CheckChild(const Args& a) {
    const HWND owner = Top(a[1]);
    HWND w = FindChild(owner, a[2], a[3], 1);
    if (w == nullptr)
        return "fail no " + a[2] + " \"" + a[3] + "\" in " + a[1];
    const LRESULT wanted = a[4] == "on" ? BST_CHECKED : BST_UNCHECKED;
    auto state = [&] {
        DWORD_PTR r = 0;
        ::SendMessageTimeoutW(w, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &r);
        return static_cast<LRESULT>(r);
    };
    if (state() == wanted)
        return "ok";
    // One click, and its effect read back: a second click would undo a
    // first one that was merely slow.
    if (!Activate(owner))
        return "fail " + a[1] + " did not become active";
    if (!ClickAt(w, false))
        return "fail the pointer did not reach " + a[3];
    return WaitUntil(5000, [&] { return state() == wanted; }) ? "ok"
                                                              : "fail " + a[3] + " did not change " + InputState();
}

std::string ChildText(const Args& a) {
    HWND w = FindChild(Top(a[1]), a[2], "", Number(a[3]));
    if (w == nullptr)
        return "fail no " + a[2] + " #" + a[3] + " in " + a[1];
    return "ok " + OneLine(ControlText(w));
}

// focus-child, and the first half of set-text: a click into the control,
// answered once it has the keyboard focus (w).
std::string FocusChild(const Args& a, HWND& w) {
    const HWND owner = Top(a[1]);
    w = FindChild(owner, a[2], "", Number(a[3]));
    if (w == nullptr)
        return "fail no " + a[2] + " #" + a[3] + " in " + a[1];
    if (!Activate(owner))
        return "fail " + a[1] + " did not become active";
    if (!ClickAt(w, false))
        return "fail the pointer did not reach " + a[2] + " #" + a[3];
    // Typed keys go to the focus of the foreground thread: only type once
    // that is the box, so no stray key reaches another program.
    if (!WaitUntil(5000, [&] { return KeyboardFocus() == w; }))
        return "fail " + a[2] + " #" + a[3] + " (" + kb::HandleText(reinterpret_cast<UINT_PTR>(w)) +
               ") did not take the focus " + InputState();
    return "ok";
}

std::string FocusChildOnly(const Args& a) {
    HWND focused = nullptr;
    return FocusChild(a, focused);
}

std::string SetText(const Args& a) {
    HWND w = nullptr;
    if (std::string focused = FocusChild(a, w); focused != "ok")
        return focused;
    // Not Ctrl+A: on the bar's quantity box that is the "1/2 仓" shortcut.
    PressKeys("home");
    PressKeys("shift+end");
    PressKeys("delete");
    TypeText(a[4]);
    if (WaitUntil(5000, [&] { return ControlText(w) == a[4]; }))
        return "ok";
    return "fail " + a[2] + " #" + a[3] + " reads \"" + ControlText(w) + "\"";
}

std::string KeyPress(const Args& a) {
    const DWORD tick = ::GetTickCount();
    if (!PressKeys(a[1]))
        return "fail unknown key " + a[1];
    return "ok " + std::to_string(tick);
}

std::string Type(const Args& a) {
    TypeText(a[1]);
    return "ok";
}

// A trader slow to let go of the hotkey's Ctrl.
std::string KeyHold(const Args& a) {
    const auto keys = KeyCodes(a[1]);
    if (!keys || keys->size() < 2)
        return "fail not a key with modifiers: " + a[1];
    const DWORD hold = static_cast<DWORD>(Number(a[2]));
    std::vector<INPUT> press;
    for (WORD k : *keys)
        press.push_back(Key(k, false));
    press.push_back(Key(keys->back(), true));
    const DWORD tick = ::GetTickCount();
    SendKeys(press);
    ::Sleep(hold);  // the gesture itself: how long the trader holds them
    std::vector<INPUT> release;
    for (auto it = keys->rbegin() + 1; it != keys->rend(); ++it)
        release.push_back(Key(*it, true));
    SendKeys(release);
    return "ok " + std::to_string(tick);
}

// Under Wine another process's HMENU cannot be read, so the script names the
// item by its place among the menu's selectable items.
std::string MenuPick(const Args& a) {
    if (const std::string ready = ReadyMenuForKeys(); ready != "ok")
        return ready;
    const int steps = Number(a[1]);
    for (int i = 0; i < steps; ++i)
        PressKeys("down");
    PressKeys("enter");
    return MenuTaken();
}

// menu-items lists the open menu's selectable items; menu ITEM (pick) picks
// the first whose text holds ITEM.
std::string WalkMenu(const std::string* pick) {
    HMENU menu = nullptr;
    if (!WaitUntil(2000, [&] { return (menu = OpenMenu(nullptr)) != nullptr; }))
        return "fail no open menu";
    const int count = ::GetMenuItemCount(menu);
    std::string out = "ok";
    int steps = 0;
    for (int i = 0; i < count; ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_FTYPE | MIIM_STATE;
        ::GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        if (info.fType & MFT_SEPARATOR)
            continue;
        const std::string text = MenuText(menu, i);
        ++steps;
        if (pick == nullptr) {
            out += " | " + text + ((info.fState & MFS_CHECKED) ? " [x]" : "");
            continue;
        }
        if (text.find(*pick) != std::string::npos) {
            if (const std::string ready = ReadyMenuForKeys(); ready != "ok")
                return ready;
            for (int s = 0; s < steps; ++s)
                PressKeys("down");
            PressKeys("enter");
            const std::string taken = MenuTaken();
            return taken == "ok" ? "ok " + text : taken;
        }
    }
    return pick != nullptr ? "fail no menu item " + *pick : out;
}

std::string Tradesim(const Args& a) {
    HWND control = ::FindWindowW(nullptr, L"tradesim control");
    if (control == nullptr)
        return "fail tradesim is not running";
    std::string command;
    for (std::size_t i = 1; i < a.size(); ++i)
        command += (i > 1 ? " " : "") + a[i];
    COPYDATASTRUCT data{1, static_cast<DWORD>(command.size()), command.data()};
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(control, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000, &result);
    return result == 1 ? "ok" : "fail tradesim refused " + command;
}

std::string Tray(const Args&) {
    std::string out = "ok";
    int icons = 0;
    for (HWND w : TopWindows()) {
        const std::string cls = ClassOf(w);
        if (cls == "Shell_TrayWnd" || cls.find("tray") != std::string::npos) {
            for (HWND c : Descendants(w)) {
                if (ClassOf(c).find("tray icon") != std::string::npos || ClassOf(c) == "__wine_tray_icon") {
                    ++icons;
                    out += " | " + ClassOf(c) + " \"" + TitleOf(c) + "\"";
                }
            }
        }
    }
    return out + " | icons=" + std::to_string(icons);
}

std::string Quit(const Args&) {
    g_quit = true;
    return "ok";
}

// Each verb with the least number of arguments it takes (the usage at the
// top of this file).
struct Verb {
    std::string_view name;
    std::size_t args;
    std::string (*run)(const Args&);
};
constexpr Verb kVerbs[] = {
    {"tick", 0, [](const Args&) { return "ok " + std::to_string(::GetTickCount()); }},
    {"settle", 0, Settle},
    {"wait-window", 2, [](const Args& a) { return WaitTop(a, false); }},
    {"wait-class", 2, [](const Args& a) { return WaitTop(a, false); }},
    {"wait-gone", 2, [](const Args& a) { return WaitTop(a, true); }},
    {"windows", 0, Windows},
    {"info", 1, Info},
    {"children", 1, Children},
    {"foreground", 1, Foreground},
    {"foreground-is", 2, ForegroundIs},
    {"click-child", 3, [](const Args& a) { return ClickChild(a, false); }},
    {"rclick-child", 3, [](const Args& a) { return ClickChild(a, true); }},
    {"checked", 3, Checked},
    {"combo-pick", 3, ComboPick},
    {"combo-index", 2, ComboIndex},
    {"drag-pick", 9, DragPick},
    {"pixel", 3, Pixel},
    {"dialog-cancel", 1, DialogCancel},
    {"clipboard", 0, Clipboard},
    {"check-child", 4, CheckChild},
    {"focus-child", 3, FocusChildOnly},
    {"set-text", 4, SetText},
    {"text", 3, ChildText},
    {"key", 1, KeyPress},
    {"key-hold", 2, KeyHold},
    {"type", 1, Type},
    {"menu", 1, [](const Args& a) { return WalkMenu(&a[1]); }},
    {"menu-items", 0, [](const Args&) { return WalkMenu(nullptr); }},
    {"menu-pick", 1, MenuPick},
    {"idle", 1, Idle},
    {"processes", 1, Processes},
    {"tradesim", 1, Tradesim},
    {"tray", 0, Tray},
    {"start", 2, Start},
    {"stop", 1, [](const Args& a) { return Ended(a, true); }},
    {"exited", 2, [](const Args& a) { return Ended(a, false); }},
    {"reg-delete", 2, RegDelete},
    {"quit", 0, Quit},
};

std::string Run(const Args& a) {
    const std::string& verb = a[0];
    if (verb.starts_with("driver-"))
        return kb::kbdrive::RunDriverCommand(a);
    for (const Verb& v : kVerbs) {
        if (v.name != verb)
            continue;
        if (a.size() < v.args + 1)
            return "fail " + verb + " needs " + std::to_string(v.args) + " arguments";
        return v.run(a);
    }
    return "fail unknown command " + verb;
}

}  // namespace

int main() {
    ::SetErrorMode(SEM_FAILCRITICALERRORS);
    // Answers end in LF alone; the script reads them byte for byte.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    const char* fromScript = std::getenv("KB_POINTER_FROM_SCRIPT");
    g_scriptMovesPointer = fromScript != nullptr && std::string(fromScript) == "1";
    std::string line;
    while (!g_quit && std::getline(std::cin, line)) {
        line = kb::Trim(line);
        if (line.empty())
            continue;
        std::vector<std::string> args;
        for (std::string part : kb::SplitQuoted(line, " ")) {
            if (part.size() >= 2 && part.front() == '"' && part.back() == '"')
                part = part.substr(1, part.size() - 2);
            args.push_back(part);
        }
        std::string reply;
        try {
            reply = Run(args);
        } catch (const std::exception& e) {
            reply = std::string("fail ") + e.what();
        }
        // One line per answer: the script reads exactly one.
        for (char& c : reply) {
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        std::fwrite(reply.data(), 1, reply.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    for (auto& [name, process] : g_processes)
        ::TerminateProcess(process.process.get(), 9);
    return 0;
}
