#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <utility>

namespace kb::ui::win32 {

// Where an exception that reached a window procedure waits until the message
// loop can rethrow it: it must not cross the system's code.
class PendingException {
public:
    void Store(std::exception_ptr e) {
        if (!m_pending)
            m_pending = std::move(e);
    }
    void RethrowIfAny() {
        if (m_pending)
            std::rethrow_exception(std::exchange(m_pending, nullptr));
    }

private:
    std::exception_ptr m_pending;
};

// A window of our own class. The static procedure finds the object (stored
// at WM_NCCREATE) and forwards to HandleMessage.
class WindowBase {
public:
    explicit WindowBase(PendingException& pending) : m_pending(pending) {}
    virtual ~WindowBase();
    WindowBase(const WindowBase&) = delete;
    WindowBase& operator=(const WindowBase&) = delete;

    HWND Hwnd() const { return m_hwnd; }

protected:
    // Registers the class once per process (later calls find it).
    static void RegisterClassOnce(HINSTANCE instance, const wchar_t* className, HICON icon);
    void Create(HINSTANCE instance, const wchar_t* className, DWORD exStyle, DWORD style, const std::wstring& title,
                int x, int y, int width, int height, HWND parent);
    void Destroy();
    virtual LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
    PendingException& Pending() { return m_pending; }

private:
    static LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    PendingException& m_pending;
    HWND m_hwnd = nullptr;
};

}  // namespace kb::ui::win32
