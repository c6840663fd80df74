#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace kb::kbdrive {

// kbdrive's window lookup: what it reads of the session's windows and how a
// command names one.

std::string TitleOf(HWND window);
// A control's text as its program holds it: GetWindowText does not ask
// another program's controls.
std::string ControlText(HWND window);
std::string ClassOf(HWND window);
// The window's screen rectangle as "X,Y,WxH".
std::string RectText(HWND window);
// Style, extended style, rectangle, client size, class, owner and whether it
// is the foreground window, for the info command.
std::string WindowInfo(HWND window);

std::vector<HWND> TopWindows();
std::vector<HWND> Descendants(HWND parent);

// A visible top-level window whose class equals what or whose title holds
// it; "CLASS=TITLE" names the window of that class with exactly that title.
HWND FindTop(const std::string& what);
// FindTop, or a runtime_error naming what is missing.
HWND Top(const std::string& what);
// The ordinal-th (from 1) visible descendant of top of that class, with that
// text unless text is empty.
HWND FindChild(HWND top, const std::string& className, const std::string& text, int ordinal);

POINT Centre(HWND window);
// A message sent to another program's window, answered within 2 s.
LRESULT Ask(HWND window, UINT message, WPARAM wParam = 0);
COLORREF ScreenPixel(POINT at);

// The popup menu open on the desktop (and its window, when owner is given).
HMENU OpenMenu(HWND* owner);
std::string MenuText(HMENU menu, int i);

}  // namespace kb::kbdrive
