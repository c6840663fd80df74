#pragma once

#include <map>

#include "platform/win32/unique_handle.h"
#include "tradesim/win32.h"

namespace kb::tradesim {

// tradesim is laid out in 96-DPI pixels, as the client it stands in for was
// designed, and scaled to the DPI of the display each window is on: at the
// system's DPI when it opens, at another's when it is dragged there
// (WM_DPICHANGED), as the bar is.
int SystemDpi();
// The window's DPI; the system's where Windows cannot say (before 10 1607).
int WindowDpi(HWND window);

inline int Scaled(int length, int dpi) {
    return ::MulDiv(length, dpi, 96);
}
inline RECT Scaled(const RECT& r, int dpi) {
    return {Scaled(r.left, dpi), Scaled(r.top, dpi), Scaled(r.right, dpi), Scaled(r.bottom, dpi)};
}

// The one face of tradesim's windows at a DPI, made once per DPI and kept
// for the program's life.
HFONT UiFont(int dpi);

// WM_DPICHANGED: the window takes the rectangle the system suggests.
void TakeSuggestedRect(HWND window, LPARAM suggested);

}  // namespace kb::tradesim
