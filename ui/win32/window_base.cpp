/*
 * Ties a C++ object to a system window and routes the window's messages to it. Creation passes the
 * object's pointer through the system to the static procedure, which stores it in the window and
 * from then on forwards messages to the virtual handler. The handle is set and cleared only by
 * messages or teardown.
 */
#include "ui/win32/window_base.h"

#include <stdexcept>

namespace kb::ui::win32 {

// The derived part is already gone here, so messages sent during this teardown reach only the base
// HandleMessage.
WindowBase::~WindowBase() {
    Destroy();
}

void WindowBase::RegisterClassOnce(HINSTANCE instance, const wchar_t* className, HICON icon) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExW(instance, className, &existing))
        return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // Without CS_DBLCLKS the windows would get no double-click messages.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &WindowBase::StaticProc;
    wc.hInstance = instance;
    wc.hIcon = icon;
    wc.hIconSm = icon;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = className;
    if (!::RegisterClassExW(&wc))
        throw std::runtime_error("RegisterClassEx failed");
}

void WindowBase::Create(HINSTANCE instance, const wchar_t* className, DWORD exStyle, DWORD style,
                        const std::wstring& title, int x, int y, int width, int height, HWND parent) {
    ::CreateWindowExW(exStyle, className, title.c_str(), style, x, y, width, height, parent, nullptr, instance, this);
    // StaticProc sets m_hwnd at WM_NCCREATE and clears it at WM_NCDESTROY, so null also covers a
    // creation that failed midway.
    if (!m_hwnd)
        throw std::runtime_error("CreateWindowEx failed");
}

void WindowBase::Destroy() {
    if (m_hwnd) {
        HWND hwnd = m_hwnd;
        ::DestroyWindow(hwnd);
        m_hwnd = nullptr;
    }
}

LRESULT WindowBase::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return ::DefWindowProcW(m_hwnd, message, wParam, lParam);
}

LRESULT CALLBACK WindowBase::StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowBase* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<WindowBase*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_hwnd = hwnd;
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    } else {
        self = reinterpret_cast<WindowBase*>(::GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    }
    // Some messages, such as WM_GETMINMAXINFO, can arrive before WM_NCCREATE has stored the
    // pointer.
    if (!self)
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        // A window destroyed by the system, say with its parent, leaves null here, so a later
        // Destroy does nothing.
        self->m_hwnd = nullptr;
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    try {
        return self->HandleMessage(message, wParam, lParam);
    } catch (...) {
        self->m_pending.Store(std::current_exception());
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

}  // namespace kb::ui::win32
