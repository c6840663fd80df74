#pragma once

#include <windows.h>

#include <type_traits>

namespace kb::win32 {

// Owns one Win32 handle and releases it with Close. Each handle type names
// its own failure value (most APIs return NULL, CreateFile and friends
// INVALID_HANDLE_VALUE); a handle equal to it is never closed. The value is
// an integer because INVALID_HANDLE_VALUE is not a constant expression.
template <typename T, auto Close, INT_PTR Invalid = 0>
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(T handle) : m_handle(handle) {}
    ~UniqueHandle() { reset(); }

    UniqueHandle(UniqueHandle&& other) noexcept : m_handle(other.release()) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;

    static T invalid() {
        if constexpr (std::is_pointer_v<T>)
            return reinterpret_cast<T>(Invalid);
        else
            return static_cast<T>(Invalid);
    }

    T get() const { return m_handle; }
    explicit operator bool() const { return m_handle != invalid(); }

    T release() {
        T handle = m_handle;
        m_handle = invalid();
        return handle;
    }
    void reset(T handle = invalid()) {
        if (m_handle != invalid())
            Close(m_handle);
        m_handle = handle;
    }

private:
    T m_handle = invalid();
};

namespace close {
// Plain functions, because the address of an imported API is not a constant
// the template can take.
inline void Handle(HANDLE h) {
    ::CloseHandle(h);
}
inline void Global(HGLOBAL h) {
    ::GlobalFree(h);
}
inline void Key(HKEY h) {
    ::RegCloseKey(h);
}
inline void Icon(HICON h) {
    ::DestroyIcon(h);
}
inline void Menu(HMENU h) {
    ::DestroyMenu(h);
}
inline void GdiObject(HGDIOBJ h) {
    ::DeleteObject(h);
}
inline void Dc(HDC h) {
    ::DeleteDC(h);
}
inline void Window(HWND h) {
    ::DestroyWindow(h);
}
inline void WinEventHook(HWINEVENTHOOK h) {
    ::UnhookWinEvent(h);
}
}  // namespace close

// Threads, events, mutexes: NULL on failure.
using UniqueHandleObject = UniqueHandle<HANDLE, close::Handle>;
// Files, pipes, snapshots: INVALID_HANDLE_VALUE on failure.
using UniqueFileHandle = UniqueHandle<HANDLE, close::Handle, -1>;
using UniqueHglobal = UniqueHandle<HGLOBAL, close::Global>;
using UniqueHkey = UniqueHandle<HKEY, close::Key>;
using UniqueHicon = UniqueHandle<HICON, close::Icon>;
using UniqueHmenu = UniqueHandle<HMENU, close::Menu>;
using UniqueHbitmap = UniqueHandle<HBITMAP, close::GdiObject>;
using UniqueHbrush = UniqueHandle<HBRUSH, close::GdiObject>;
using UniqueHpen = UniqueHandle<HPEN, close::GdiObject>;
using UniqueHfont = UniqueHandle<HFONT, close::GdiObject>;
// A DC from CreateCompatibleDC; one from GetDC is a WindowDc.
using UniqueHdc = UniqueHandle<HDC, close::Dc>;
// A window this program created and must destroy.
using UniqueHwnd = UniqueHandle<HWND, close::Window>;
using UniqueWinEventHook = UniqueHandle<HWINEVENTHOOK, close::WinEventHook>;

// GetDC / ReleaseDC: the DC belongs to its window.
class WindowDc {
public:
    explicit WindowDc(HWND window) : m_window(window), m_dc(::GetDC(window)) {}
    ~WindowDc() {
        if (m_dc)
            ::ReleaseDC(m_window, m_dc);
    }
    WindowDc(const WindowDc&) = delete;
    WindowDc& operator=(const WindowDc&) = delete;

    HDC get() const { return m_dc; }
    explicit operator bool() const { return m_dc != nullptr; }

private:
    HWND m_window;
    HDC m_dc;
};

// BeginPaint / EndPaint.
class PaintScope {
public:
    explicit PaintScope(HWND window) : m_window(window) { m_dc = ::BeginPaint(window, &m_paint); }
    ~PaintScope() { ::EndPaint(m_window, &m_paint); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC dc() const { return m_dc; }
    const PAINTSTRUCT& paint() const { return m_paint; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
    HDC m_dc = nullptr;
};

// SelectObject, putting the previous object back on exit so the caller's
// object can be deleted while the DC lives on.
class SelectObjectScope {
public:
    SelectObjectScope(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(::SelectObject(dc, object)) {}
    ~SelectObjectScope() {
        if (m_previous && m_previous != HGDI_ERROR)
            ::SelectObject(m_dc, m_previous);
    }
    SelectObjectScope(const SelectObjectScope&) = delete;
    SelectObjectScope& operator=(const SelectObjectScope&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// GlobalLock / GlobalUnlock of moveable memory, typed.
template <typename T>
class GlobalLockScope {
public:
    explicit GlobalLockScope(HGLOBAL memory)
        : m_memory(memory), m_data(memory ? static_cast<T*>(::GlobalLock(memory)) : nullptr) {}
    ~GlobalLockScope() {
        if (m_data)
            ::GlobalUnlock(m_memory);
    }
    GlobalLockScope(const GlobalLockScope&) = delete;
    GlobalLockScope& operator=(const GlobalLockScope&) = delete;

    T* get() const { return m_data; }
    explicit operator bool() const { return m_data != nullptr; }
    // Bytes the block holds (may exceed what was asked for).
    SIZE_T bytes() const { return m_data ? ::GlobalSize(m_memory) : 0; }

private:
    HGLOBAL m_memory;
    T* m_data;
};

}  // namespace kb::win32
