/*
 * Carries out kbdrive's commands. Run takes the words of one input line, passes names starting
 * with "driver-" to RunDriverCommand, and otherwise finds the row in kVerbs, checks the argument
 * count against the row's usage text and calls its handler. Handlers that work a control find its
 * window, activate it, click, and mostly wait until the effect can be read back before they
 * answer. Each returns its answer as text starting with "ok" or "fail"; an exception is turned
 * into a "fail" by the main loop. Between commands only the started programs and the quit flag are
 * kept.
 */
#include "e2e/win32/kbdrive_verbs.h"

#include <windows.h>

#include <map>
#include <stdexcept>
#include <string_view>
#include <tlhelp32.h>

#include "core/number.h"
#include "core/text.h"
#include "e2e/win32/kbdrive_driver.h"
#include "e2e/win32/kbdrive_input.h"
#include "e2e/win32/kbdrive_wait.h"
#include "e2e/win32/kbdrive_windows.h"
#include "platform/win32/registry.h"
#include "platform/win32/text.h"
#include "platform/win32/unique_handle.h"

namespace kb::kbdrive {

namespace {

using kb::win32::Narrow;
using kb::win32::Widen;

// A COLORREF has red in its low byte, so 0x000000FF reads "255 0 0".
std::string ColourText(COLORREF c) {
    return std::to_string(GetRValue(c)) + " " + std::to_string(GetGValue(c)) + " " + std::to_string(GetBValue(c));
}

// One answer is one line: line breaks are spelled out.
std::string OneLine(const std::string& text) {
    // The main loop turns raw line breaks into spaces. Spelling them out first keeps them visible
    // to the script.
    std::string out;
    for (char c : text)
        out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

// The open menu closed: the item picked was handed to its program.
std::string MenuTaken() {
    // #32768 is the system's class for popup menus, so an open menu of another program keeps this
    // waiting too.
    return WaitUntil(5000, [] { return FindTop("#32768") == nullptr; }) ? "ok" : "fail the menu stayed open";
}

// Turns a Unix path into the one Wine shows on drive Z: "/tmp/a.exe" becomes "Z:\tmp\a.exe". The
// leading slash alone decides, so a switch written "/x" is converted as well. Other text is
// returned unchanged.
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
    std::wstring wide = Widen(arg);
    // An empty argument goes on to be quoted; left bare it would vanish from the command line and
    // shift the ones after it.
    if (!wide.empty() && wide.find_first_of(L" \t\"") == std::wstring::npos)
        return wide;
    std::wstring out = L"\"";
    for (wchar_t c : wide) {
        // An inner quote is escaped so that it does not end the argument: say "hi" becomes "say
        // \"hi\"" with the outer quotes added.
        if (c == L'"')
            out += L'\\';
        out += c;
    }
    return out + L"\"";
}

// Throws instead of returning a default, so handlers use the result without a check of their own.
int Number(const std::string& s) {
    const auto n = kb::ReadInteger(s);
    if (!n)
        throw std::invalid_argument("not a number: " + s);
    return *n;
}

// The open process handle keeps the exit code readable after the program has ended, and keeps its
// process ID from being given to another process.
struct Process {
    kb::win32::UniqueHandleObject process;
    kb::win32::UniqueHandleObject thread;
};
// Keyed by the NAME given to start. Ended removes an entry once it has the exit code;
// EndStartedPrograms kills whatever is still listed.
std::map<std::string, Process> g_processes;
// Only read between commands, so the answer to quit still goes out.
bool g_quit = false;

std::string Start(const Args& a) {
    std::wstring commandLine;
    // a[1] is the NAME, so the command line starts at a[2], the program, which CreateProcessW
    // takes from the first word since no application name is passed.
    for (std::size_t i = 2; i < a.size(); ++i)
        commandLine += (i > 2 ? L" " : L"") + QuoteArgument(WindowsPath(a[i]));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info))
        return "fail cannot start " + a[2] + " (error " + std::to_string(::GetLastError()) + ")";
    // A second start under the same NAME replaces the handles, and stop and exited then speak of
    // the newer process.
    Process& p = g_processes[a[1]];
    p.process.reset(info.hProcess);
    p.thread.reset(info.hThread);
    return "ok " + std::to_string(info.dwProcessId);
}

// stop NAME, or exited NAME MS: the process's exit code once it has ended.
std::string Ended(const Args& a, bool stop) {
    // An entry survives a "still running" answer, so the script can ask again with the same NAME.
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
        // A program that ignores WM_CLOSE for 3 seconds is killed with exit code 9, so stop then
        // answers "ok 9" and not the program's own code.
        if (::WaitForSingleObject(it->second.process.get(), 3000) != WAIT_OBJECT_0)
            ::TerminateProcess(it->second.process.get(), 9);
    }
    // After a clean close the process is already signalled and this wait returns at once. After
    // TerminateProcess it is needed, because that call returns before the process is gone.
    const DWORD wait = stop ? 5000 : static_cast<DWORD>(Number(a[2]));
    if (::WaitForSingleObject(it->second.process.get(), wait) != WAIT_OBJECT_0)
        return "fail " + a[1] + " still running";
    DWORD code = 0;
    ::GetExitCodeProcess(it->second.process.get(), &code);
    // Comes after the exit code is read, since erasing the entry lets go of the handle.
    g_processes.erase(it);
    return "ok " + std::to_string(code);
}

std::string RegDelete(const Args& a) {
    // Only the exact word HKLM picks the machine's root; anything else means the current user's.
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
        // WM_NULL does nothing itself, but the call returns only when the window's thread has
        // taken it, has hung or 1000 ms are over. The outcome is ignored, so one stuck window
        // delays settle without failing it. RedrawWindow then paints only what was already waiting
        // to be painted, as nothing is invalidated here.
        DWORD_PTR ignored = 0;
        ::SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 1000, &ignored);
        ::RedrawWindow(w, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    return "ok";
}

std::string Idle(const Args& a) {
    DWORD_PTR ignored = 0;
    // Unlike settle, a window that hangs or takes longer than 5 seconds is a failure here.
    if (!::SendMessageTimeoutW(Top(a[1]), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &ignored))
        return "fail " + a[1] + " does not answer";
    return "ok";
}

std::string Processes(const Args& a) {
    kb::win32::UniqueFileHandle snapshot(::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return "fail no process list";
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof entry;
    int count = 0;
    // Both names are upper-cased, so the case of EXE does not matter. Only the file name is
    // compared, not its folder, and no match is "ok 0", not a failure.
    const std::string exe = kb::UpperAscii(a[1]);
    for (BOOL more = ::Process32FirstW(snapshot.get(), &entry); more; more = ::Process32NextW(snapshot.get(), &entry))
        count += kb::UpperAscii(Narrow(entry.szExeFile)) == exe;
    return "ok " + std::to_string(count);
}

// wait-window and wait-class (FindTop takes either), or wait-gone.
std::string WaitTop(const Args& a, bool gone) {
    // Kept outside the lambda so the answer describes the very window the last check found.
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
    return "ok " + WindowInfo(Top(a[1]));
}

// Hidden controls are listed too and marked, whereas windows leaves hidden windows out.
std::string Children(const Args& a) {
    std::string out = "ok";
    for (HWND w : Descendants(Top(a[1])))
        out += " | " + ClassOf(w) + " " + std::to_string(::GetDlgCtrlID(w)) + " \"" + TitleOf(w) + "\" " + RectText(w) +
               (::IsWindowVisible(w) ? "" : " hidden");
    return out;
}

// Whether the system granted the request is not looked at; foreground-is is the verb that waits
// for it.
std::string Foreground(const Args& a) {
    ::SetForegroundWindow(Top(a[1]));
    return "ok";
}

std::string ForegroundIs(const Args& a) {
    const bool ok = WaitUntil(static_cast<DWORD>(Number(a[2])), [&] {
        // Looked up anew on each try, so a window that opens during the wait counts. The null test
        // matters because there may be no foreground window either, and two nulls would compare
        // equal.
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
    // N is the fifth word, so it is read only when a.size() is above 4; without it the first match
    // is taken.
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
    // A three-state box in its middle state is not BST_CHECKED and reads "off".
    return Ask(w, BM_GETCHECK) == BST_CHECKED ? "ok on" : "ok off";
}

std::string ComboIndex(const Args& a) {
    HWND w = FindChild(Top(a[1]), "ComboBox", "", Number(a[2]));
    if (w == nullptr)
        return "fail no ComboBox #" + a[2] + " in " + a[1];
    return "ok " + std::to_string(Ask(w, CB_GETCURSEL));
}

// Opens the list, scrolls if needed, clicks the row's middle and waits for the combo box to
// settle. INDEX counts from 0, as CB_GETCURSEL does.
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
    // The dropped list is a top-level window of class ComboLBox, not a child of the dialog, hence
    // FindTop. The dropped state is asked first, so no list is looked for until this combo box
    // says that its own is open.
    if (!WaitUntil(5000, [&] { return Ask(w, CB_GETDROPPEDSTATE) != 0 && (list = FindTop("ComboLBox")) != nullptr; }))
        return "fail ComboBox #" + a[2] + " did not drop its list " + InputState();
    const int height = static_cast<int>(Ask(list, LB_GETITEMHEIGHT));
    RECT client{};
    ::GetClientRect(list, &client);
    // An item below the open part of a long list is scrolled to, as the
    // wheel would.
    if (height > 0 && (index + 1) * height > client.bottom)
        Ask(list, LB_SETTOPINDEX, static_cast<WPARAM>(index));
    // Read back because a list cannot scroll past its end. With 10 rows of 16 pixels in a client
    // area 100 high, asking for item 7 on top yields 4, as 6 whole rows fit.
    const int first = static_cast<int>(Ask(list, LB_GETTOPINDEX));
    // The row must lie wholly inside the open part. With first at 4, item 7 ends at (7 - 4 + 1) *
    // 16 = 64, within 100. An index that is negative or past the end stops here, before a click
    // can land elsewhere.
    if (height <= 0 || index < first || (index - first + 1) * height > client.bottom)
        return "fail item " + a[3] + " is not in the open list of ComboBox #" + a[2];
    // The middle of the row: for item 7 with 4 on top, y is 3 * 16 + 8 = 56, then converted to
    // screen coordinates for the click.
    POINT item{client.right / 2, (index - first) * height + height / 2};
    ::ClientToScreen(list, &item);
    if (!ClickPoint(list, item, false))
        return "fail the pointer did not reach item " + a[3] + " of ComboBox #" + a[2];
    const DWORD thread = ::GetWindowThreadProcessId(w, nullptr);
    // A closed list with the right selection is not enough: while the thread still holds the mouse
    // capture, the next click would be swallowed.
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
    // With "screen" the point is used as given; otherwise it is a client point of the named
    // window.
    if (a[1] != "screen")
        ::ClientToScreen(Top(a[1]), &at);
    const COLORREF c = ScreenPixel(at);
    return c == CLR_INVALID ? "fail no pixel there" : "ok " + ColourText(c);
}

// Drags from a control to a screen point and keeps the button down until the watched pixel takes
// the target's colour. The words are: a[4], a[5] the target on the screen, a[6] the watched
// window, a[7], a[8] a client point in it, a[9] the time allowed.
std::string DragPick(const Args& a) {
    const HWND owner = Top(a[1]);
    HWND w = FindChild(owner, a[2], "", Number(a[3]));
    if (w == nullptr)
        return "fail no " + a[2] + " #" + a[3] + " in " + a[1];
    const POINT target{Number(a[4]), Number(a[5])};
    // Read before the press, so nothing the drag itself draws can change the colour that is waited
    // for.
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
    // Multiplying before dividing makes the last step land exactly on the target: from x 100 to
    // 180 the steps are 110, 120 and so on to 180.
    for (int step = 1; step <= 8; ++step) {
        at = {start.x + (target.x - start.x) * step / 8, start.y + (target.y - start.y) * step / 8};
        if (!MovePointer(at.x, at.y)) {
            // The button is down by now, so leaving without a release would turn all later moves
            // into a drag.
            Button(at, false, false);
            return "fail the pointer stopped on its way " + InputState();
        }
    }
    // Watched while the button is still held, since the verb is about what the program shows
    // during the drag. The release follows whether or not the colour came.
    const bool took = WaitUntil(static_cast<DWORD>(Number(a[9])), [&] { return ScreenPixel(watch) == wanted; });
    Button(target, false, false);
    return took ? "ok " + ColourText(wanted)
                : "fail the pixel watched shows " + ColourText(ScreenPixel(watch)) + ", not " + ColourText(wanted);
}

std::string DialogCancel(const Args& a) {
    HWND dialog = nullptr;
    // #32770 is the system's class for dialogs, so the first one found is taken, whichever program
    // owns it.
    if (!WaitUntil(static_cast<DWORD>(Number(a[1])), [&] { return (dialog = FindTop("#32770")) != nullptr; }))
        return "fail no common dialog";
    // Read now because the window may be gone by the time the answer needs it.
    const std::string title = TitleOf(dialog);
    // Found by its control ID, so the caption's language does not matter.
    HWND cancel = ::GetDlgItem(dialog, IDCANCEL);
    if (cancel == nullptr)
        return "fail " + title + " has no Cancel button";
    if (!Activate(dialog))
        return "fail " + title + " did not become active";
    if (!ClickAt(cancel, false))
        return "fail the pointer did not reach " + title + "'s Cancel";
    // A dialog may be destroyed or merely hidden when it closes; either counts.
    if (!WaitUntil(5000, [&] { return !::IsWindow(dialog) || !::IsWindowVisible(dialog); }))
        return "fail " + title + " stayed open";
    return "ok " + title;
}

std::string Clipboard(const Args&) {
    std::string text;
    // Another program may have the clipboard open for a moment, so opening is retried for up to 2
    // seconds. From here on the code must reach CloseClipboard, or other programs stay locked out.
    const bool opened = WaitUntil(2000, [] { return ::OpenClipboard(nullptr) != FALSE; });
    if (!opened)
        return "fail the clipboard stays open";
    // A clipboard without text is no failure: the answer is "ok" with nothing after it. The handle
    // belongs to the clipboard, so it is unlocked but never freed.
    if (HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(::GlobalLock(data))) {
            // GlobalSize counts bytes, while the buffer is measured in UTF-16 units, hence the
            // division.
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
    // A box that already reads as wanted must not be clicked, since a click would toggle it away.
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
    // Handed back through w so that set-text works on the same control; it may be null when the
    // answer is a failure.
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
    // Verb::run takes only the arguments, so the control's handle is received here and dropped.
    HWND focused = nullptr;
    return FocusChild(a, focused);
}

std::string SetText(const Args& a) {
    HWND w = nullptr;
    // Nothing is typed unless the control has the focus; the failure is passed on as it is.
    if (std::string focused = FocusChild(a, w); focused != "ok")
        return focused;
    // Not Ctrl+A: on the bar's quantity box that is the "1/2 仓" shortcut.
    PressKeys("home");
    // Home and then Shift+End select the line the caret is on, so this clears a one-line box.
    PressKeys("shift+end");
    PressKeys("delete");
    TypeText(a[4]);
    // Injected keys are handled after SendInput returns, so the text is polled. A box that filters
    // or reformats its input never equals a[4] and fails with what it reads.
    if (WaitUntil(5000, [&] { return ControlText(w) == a[4]; }))
        return "ok";
    return "fail " + a[2] + " #" + a[3] + " reads \"" + ControlText(w) + "\"";
}

std::string KeyPress(const Args& a) {
    // Taken before the keys go out, on the same clock as the tick verb, so a delay measured from
    // it includes the whole press.
    const DWORD tick = ::GetTickCount();
    if (!PressKeys(a[1]))
        return "fail unknown key " + a[1];
    return "ok " + std::to_string(tick);
}

std::string Type(const Args& a) {
    // Goes to whatever has the keyboard focus; nothing is checked here, so the script sets the
    // focus first.
    TypeText(a[1]);
    return "ok";
}

// A trader slow to let go of the hotkey's Ctrl.
std::string KeyHold(const Args& a) {
    // For ctrl+shift+F11 the order is: Ctrl, Shift and F11 down, F11 up, the wait, then Shift up
    // and Ctrl up. A single key is refused, as nothing would be left to hold.
    const auto keys = KeyCodes(a[1]);
    if (!keys || keys->size() < 2)
        return "fail not a key with modifiers: " + a[1];
    // Read before the first key goes down, so a bad number cannot leave modifiers pressed.
    const DWORD hold = static_cast<DWORD>(Number(a[2]));
    std::vector<INPUT> press;
    for (WORD k : *keys)
        press.push_back(Key(k, false));
    press.push_back(Key(keys->back(), true));
    const DWORD tick = ::GetTickCount();
    SendKeys(press);
    ::Sleep(hold);  // the gesture itself: how long the trader holds them
    std::vector<INPUT> release;
    // Starts one past the last key, which was already let go with the press.
    for (auto it = keys->rbegin() + 1; it != keys->rend(); ++it)
        release.push_back(Key(*it, true));
    SendKeys(release);
    return "ok " + std::to_string(tick);
}

// Under Wine another process's HMENU cannot be read, so the script names the
// item by its place among the menu's selectable items.
std::string MenuPick(const Args& a) {
    if (std::string ready = ReadyMenuForKeys(); ready != "ok")
        return ready;
    const int steps = Number(a[1]);
    // The pointer has just been moved off the menu, so no item is selected and the first Down
    // lands on item 1; N presses reach the N-th.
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
    // How many Down presses reach the current item. Arrow keys pass over separators, so these are
    // not counted: in "A", separator, "B", the item "B" is 2 steps away.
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
        // A case-sensitive substring match, and the first hit wins, so a short ITEM may pick an
        // earlier entry than meant.
        if (text.find(*pick) != std::string::npos) {
            // Done only after a match, so a name that is not in the menu leaves the pointer and
            // the menu as they were.
            if (std::string ready = ReadyMenuForKeys(); ready != "ok")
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
    // The words are joined again with single spaces. Quotes around an argument were taken off by
    // the main loop and do not reach tradesim.
    for (std::size_t i = 1; i < a.size(); ++i)
        command += (i > 1 ? " " : "") + a[i];
    // The length leaves out a terminating null, so the receiver has to go by cbData. WM_COPYDATA
    // must be sent and not posted, since the data is only valid during the call.
    COPYDATASTRUCT data{1, static_cast<DWORD>(command.size()), command.data()};
    // Starts at 0, so a timeout or a hung tradesim is answered as a refusal too.
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(control, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000, &result);
    return result == 1 ? "ok" : "fail tradesim refused " + command;
}

std::string Tray(const Args&) {
    std::string out = "ok";
    int icons = 0;
    for (HWND w : TopWindows()) {
        const std::string cls = ClassOf(w);
        // Matches the usual taskbar class or a class name with "tray" in it. If no such window
        // exists the answer is still "ok", with icons=0.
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

// One verb: its arguments as the usage names them (those in brackets may be
// left out) and what it does, in one line.
struct Verb {
    // The arguments text is more than help: Needed counts its words and Run enforces that number,
    // so rewording it changes what a verb accepts. run is a plain function pointer, so handlers
    // with an extra parameter are wrapped in lambdas without captures.
    std::string_view name;
    std::string_view arguments;
    std::string_view help;
    std::string (*run)(const Args&);
};

// How many arguments the verb needs: the words of its usage before the first
// one in brackets.
constexpr std::size_t Needed(std::string_view arguments) {
    // Each round counts a word and jumps past the next space, so words must be one space apart.
    // For "TOP CHILDCLASS TEXT [N]" the words start at 0, 4 and 15, and the bracket at 20 ends the
    // loop with 3.
    std::size_t count = 0;
    for (std::size_t at = 0; at < arguments.size() && arguments[at] != '[';) {
        ++count;
        const std::size_t space = arguments.find(' ', at);
        at = space == std::string_view::npos ? arguments.size() : space + 1;
    }
    return count;
}
static_assert(Needed("") == 0 && Needed("KEYS") == 1 && Needed("TOP CHILDCLASS TEXT [N]") == 3);

// Searched from the top, the first equal name winning. A name starting with "driver-" would never
// be reached here, because Run sends those elsewhere.
constexpr Verb kVerbs[] = {
    {"tick", "", "current GetTickCount", [](const Args&) { return "ok " + std::to_string(::GetTickCount()); }},
    {"settle", "", "every visible window has handled its queue and painted", Settle},
    {"wait-window", "FRAGMENT MS", "a visible top-level window whose title holds FRAGMENT",
     [](const Args& a) { return WaitTop(a, false); }},
    {"wait-class", "CLASS MS", "a visible top-level window of that class",
     [](const Args& a) { return WaitTop(a, false); }},
    {"wait-gone", "FRAGMENT MS", "no such window any more", [](const Args& a) { return WaitTop(a, true); }},
    {"windows", "", "every visible top-level window: class, title, rect", Windows},
    {"info", "CLASS|FRAGMENT", "style, extended style, rect, client size of the first match", Info},
    {"children", "CLASS|FRAGMENT", "its descendants: class, id, text, rect, visible", Children},
    {"foreground", "CLASS|FRAGMENT", "bring it to the front", Foreground},
    {"foreground-is", "CLASS|FRAGMENT MS", "until that window is the foreground window", ForegroundIs},
    {"click-child", "TOP CHILDCLASS TEXT [N]", "left click in the middle of that control (the N-th so named)",
     [](const Args& a) { return ClickChild(a, false); }},
    {"rclick-child", "TOP CHILDCLASS TEXT [N]", "right click there", [](const Args& a) { return ClickChild(a, true); }},
    {"checked", "TOP CHILDCLASS TEXT", "on or off: that check box's state", Checked},
    {"combo-pick", "TOP ORDINAL INDEX", "opens that combo box with a click, clicks item INDEX of its list", ComboPick},
    {"combo-index", "TOP ORDINAL", "that combo box's selected item (CB_GETCURSEL)", ComboIndex},
    {"drag-pick", "TOP CHILDCLASS ORDINAL X Y WATCH WX WY MS",
     "presses on that control, moves to screen X,Y and holds the button until WATCH's client pixel WX,WY has the "
     "colour under X,Y; prints that colour",
     DragPick},
    {"pixel", "TOP|screen X Y", "the colour at that client (or screen) point: R G B", Pixel},
    {"dialog-cancel", "MS", "a common dialog (#32770): prints its title, presses Cancel", DialogCancel},
    {"clipboard", "", "the clipboard's Unicode text, line breaks as \\r and \\n", Clipboard},
    {"check-child", "TOP CHILDCLASS TEXT on|off", "clicks a check box once, then waits until it reads so", CheckChild},
    {"focus-child", "TOP CHILDCLASS ORDINAL", "click into the ORDINAL-th control of that class", FocusChildOnly},
    {"set-text", "TOP CHILDCLASS ORDINAL TEXT", "select all in that control and type TEXT", SetText},
    {"text", "TOP CHILDCLASS ORDINAL", "that control's text, line breaks as \\r and \\n", ChildText},
    {"key", "KEYS", "e.g. ctrl+F11, F6, enter, escape, down, alt+f4", KeyPress},
    {"key-hold", "KEYS MS", "as key, but the keys before the last are let go MS later", KeyHold},
    {"type", "TEXT", "types TEXT as Unicode key presses", Type},
    {"menu", "ITEM", "picks ITEM from the open popup menu (arrow keys + enter), answers once it has closed",
     [](const Args& a) { return WalkMenu(&a[1]); }},
    {"menu-items", "", "the open popup menu's items", [](const Args&) { return WalkMenu(nullptr); }},
    {"menu-pick", "N", "the N-th selectable item of the open popup menu, answers once it has closed", MenuPick},
    {"idle", "CLASS|FRAGMENT", "its thread has handled every message sent to it before", Idle},
    {"processes", "EXE", "how many processes run that executable (file name)", Processes},
    {"tradesim", "COMMAND", "WM_COPYDATA to tradesim's control window", Tradesim},
    {"tray", "", "tray icon windows the shell shows", Tray},
    {"start", "NAME EXE [ARG...]", "starts a program (Unix paths become Z:\\ paths)", Start},
    {"stop", "NAME", "ends it", [](const Args& a) { return Ended(a, true); }},
    {"exited", "NAME MS", "waits until it has ended; prints its exit code",
     [](const Args& a) { return Ended(a, false); }},
    {"reg-delete", "HKLM|HKCU SUBKEY", "deletes the key and everything under it", RegDelete},
    {"quit", "", "answers, then ends kbdrive and the programs it started", Quit},
};

}  // namespace

std::string Run(const Args& a) {
    const std::string& verb = a[0];
    if (verb.starts_with("driver-"))
        return RunDriverCommand(a);
    for (const Verb& v : kVerbs) {
        if (v.name != verb)
            continue;
        const std::size_t needed = Needed(v.arguments);
        // The verb counts as one element, so click-child with its 3 needed words requires a size
        // of 4. Handlers index a[1] onwards relying on this check. It is a minimum only: surplus
        // words are let through.
        if (a.size() < needed + 1)
            return "fail " + verb + " needs " + std::to_string(needed) + " arguments";
        return v.run(a);
    }
    return "fail unknown command " + verb;
}

std::string Usage() {
    // The help starts in this column, or on a line of its own after a long
    // usage.
    constexpr std::size_t kHelpColumn = 41;
    std::string out =
        "kbdrive: one command a line on stdin, one answer a line on stdout (\"ok ...\" or \"fail ...\").\n\n";
    const auto line = [&](std::string_view usage, std::string_view help) {
        std::string text = "  " + std::string(usage);
        if (!help.empty()) {
            // "  tick" is 6 characters and gets 35 spaces to reach column 41. A usage of 41 or
            // more would run into its help, so the help moves to the next line at the same column.
            text += text.size() < kHelpColumn ? std::string(kHelpColumn - text.size(), ' ')
                                              : "\n" + std::string(kHelpColumn, ' ');
            text += help;
        }
        out += text + "\n";
    };
    for (const Verb& v : kVerbs)
        line(v.arguments.empty() ? std::string(v.name) : std::string(v.name) + " " + std::string(v.arguments), v.help);
    line("driver-...", "Kitebar's own driver against the client (see kbdrive_driver.h)");
    out +=
        "\nTOP is a window class, a title fragment or CLASS=TITLE; texts may be quoted \"like this\".\n"
        "With KB_POINTER_FROM_SCRIPT=1 a command that works the mouse answers \"xdo ARGS\" for each move, press\n"
        "and release, and goes on once the script has run xdotool with them and answered \"done\".\n";
    return out;
}

// The main loop asks this before it reads a line, so no input is taken after quit.
bool QuitAsked() {
    return g_quit;
}

void EndStartedPrograms() {
    // Runs when the main loop ends, by quit or by the end of input. There is no WM_CLOSE first,
    // and for a program that has already ended the call has no effect.
    for (auto& [name, process] : g_processes)
        ::TerminateProcess(process.process.get(), 9);
}

}  // namespace kb::kbdrive
