#pragma once

#include <windows.h>

#include <string>

#include "ui/types.h"

namespace kb::ui::win32 {

// The widget layer lays out in pixels of a 96-DPI display; a window shows
// them at its own DPI.
inline constexpr int kDesignDpi = 96;

// WM_GETDPISCALEDSIZE (Windows 10 1703), newer than the headers' target.
inline constexpr UINT kWmGetDpiScaledSize = 0x02E4;

// Converts between the widget layer's 96-DPI units and one window's device
// pixels. Every length the backend hands the system goes through one of
// these.
class Scale {
public:
    explicit Scale(int dpi = kDesignDpi) : m_dpi(dpi > 0 ? dpi : kDesignDpi) {}
    int Dpi() const { return m_dpi; }
    // Rounded to the nearest pixel, halves away from zero.
    int ToDevice(int logical) const { return ::MulDiv(logical, m_dpi, kDesignDpi); }
    int ToLogical(int device) const { return ::MulDiv(device, kDesignDpi, m_dpi); }
    Point ToDevice(Point p) const { return {ToDevice(p.x), ToDevice(p.y)}; }
    Point ToLogical(Point p) const { return {ToLogical(p.x), ToLogical(p.y)}; }
    bool operator==(const Scale&) const = default;

private:
    int m_dpi;
};

// The DPI of the primary display, as the screen's device context reports it
// (what the system lays out its own dialogs and a system-aware program at).
int SystemDpi();
// The DPI the window is shown at; the system DPI where the system cannot
// tell (before Windows 10 1607).
int WindowDpi(HWND window);
// The window rectangle around a client area of that size, with the frame
// metrics of that DPI.
RECT WindowRectForClient(int width, int height, DWORD style, DWORD exStyle, int dpi);
// GetSystemMetrics for a DPI (the system DPI's where the system cannot).
int SystemMetric(int index, int dpi);

// For its lifetime this thread sees the screen in physical pixels, whatever
// the program's awareness, where the system can switch (Windows 10 1607 on).
class PhysicalPixels {
public:
    PhysicalPixels();
    ~PhysicalPixels();
    PhysicalPixels(const PhysicalPixels&) = delete;
    PhysicalPixels& operator=(const PhysicalPixels&) = delete;
    // The pointer's position in physical pixels.
    static POINT CursorPos();

private:
    DPI_AWARENESS_CONTEXT m_previous = nullptr;
};

// The resource of a picture drawn for the largest DPI, of 96, 144 and 192,
// that does not exceed dpi: NAME, NAME144 or NAME192, of those present.
// Pixel art scaled by another factor would blur; a smaller drawing is sharp
// and centred in its control.
std::wstring PictureFor(HINSTANCE instance, const std::string& name, LPCWSTR type, int dpi);

}  // namespace kb::ui::win32
