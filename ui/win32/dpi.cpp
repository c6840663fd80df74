#include "ui/win32/dpi.h"

#include "platform/win32/system_functions.h"
#include "platform/win32/text.h"
#include "platform/win32/unique_handle.h"

namespace kb::ui::win32 {

using kb::win32::DpiApi;

int SystemDpi() {
    const kb::win32::WindowDc screen(nullptr);
    const int dpi = screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSY) : 0;
    return dpi > 0 ? dpi : kDesignDpi;
}

int WindowDpi(HWND window) {
    if (DpiApi().getDpiForWindow && window)
        if (const UINT dpi = DpiApi().getDpiForWindow(window); dpi > 0)
            return static_cast<int>(dpi);
    return SystemDpi();
}

RECT WindowRectForClient(int width, int height, DWORD style, DWORD exStyle, int dpi) {
    // The client area starts at 0,0, so left and top come back negative for a framed window; the
    // size is in the differences.
    RECT rc{0, 0, width, height};
    if (DpiApi().adjustWindowRectExForDpi)
        DpiApi().adjustWindowRectExForDpi(&rc, style, FALSE, exStyle, static_cast<UINT>(dpi));
    else
        ::AdjustWindowRectEx(&rc, style, FALSE, exStyle);
    return rc;
}

int SystemMetric(int index, int dpi) {
    if (DpiApi().getSystemMetricsForDpi)
        return DpiApi().getSystemMetricsForDpi(index, static_cast<UINT>(dpi));
    return ::GetSystemMetrics(index);
}

PhysicalPixels::PhysicalPixels() {
    if (const auto set = DpiApi().setThreadDpiAwarenessContext) {
        // Per-monitor v2 needs Windows 10 1703; 1607 has the first version.
        m_previous = set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
        if (!m_previous)
            m_previous = set(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE);
    }
}

PhysicalPixels::~PhysicalPixels() {
    if (m_previous)
        DpiApi().setThreadDpiAwarenessContext(m_previous);
}

POINT PhysicalPixels::CursorPos() {
    POINT p{};
    // Where the thread could not switch, a system-aware program sees the
    // pointer scaled on a display of another DPI; this reading is not.
    if (!::GetPhysicalCursorPos(&p))
        ::GetCursorPos(&p);
    return p;
}

std::wstring PictureFor(HINSTANCE instance, const std::string& name, LPCWSTR type, int dpi) {
    std::wstring base = kb::win32::Widen(name);
    for (const int drawn : {192, 144}) {
        if (dpi < drawn)
            continue;
        std::wstring variant = base + std::to_wstring(drawn);
        if (::FindResourceW(instance, variant.c_str(), type))
            return variant;
    }
    return base;
}

}  // namespace kb::ui::win32
