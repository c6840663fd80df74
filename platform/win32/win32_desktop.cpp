#include "platform/win32/win32_desktop.h"

#include <algorithm>
#include <climits>
#include <exception>

#include "platform/win32/text.h"

namespace kb::win32 {

namespace {

// A reported text length beyond this is not believed; the read is cut there.
constexpr std::size_t kMaxReadUnits = std::size_t{1} << 20;
// FindWindowEx walks a list that other programs change under it.
constexpr std::size_t kMaxChildren = 100000;

struct Enumeration {
    std::vector<Hwnd> windows;
    std::exception_ptr error;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM state) {
    auto& enumeration = *reinterpret_cast<Enumeration*>(state);
    try {
        enumeration.windows.push_back(FromHwnd(window));
        return TRUE;
    } catch (...) {
        // Rethrown by the caller once EnumWindows has returned.
        enumeration.error = std::current_exception();
        return FALSE;
    }
}

std::vector<Hwnd> Finish(Enumeration& enumeration) {
    if (enumeration.error)
        std::rethrow_exception(enumeration.error);
    return std::move(enumeration.windows);
}

int BufferCount(std::size_t units) {
    return static_cast<int>(std::min<std::size_t>(units, INT_MAX));
}

}  // namespace

HWND ToHwnd(Hwnd window) {
    const auto value = static_cast<std::uintptr_t>(window);
    if (value == 0 || value == reinterpret_cast<std::uintptr_t>(HWND_BROADCAST))
        return nullptr;
    return reinterpret_cast<HWND>(value);
}

bool Win32Desktop::Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result) {
    if (window == nullptr)
        return false;
    const auto timeout =
        static_cast<UINT>(std::clamp<std::chrono::milliseconds::rep>(m_sendTimeout.count(), 1, UINT_MAX));
    DWORD_PTR answer = 0;
    ::SetLastError(ERROR_SUCCESS);
    const LRESULT ok = ::SendMessageTimeoutW(window, message, wParam, lParam, SMTO_ABORTIFHUNG, timeout, &answer);
    if (ok == 0)
        NoteFailure();
    if (result != nullptr)
        *result = answer;
    return ok != 0;
}

bool Win32Desktop::Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ::SetLastError(ERROR_SUCCESS);
    if (::PostMessageW(window, message, wParam, lParam))
        return true;
    NoteFailure();
    return false;
}

void Win32Desktop::NoteFailure() {
    // User interface privilege isolation answers a lower program's posts and
    // sends to an elevated one with access denied.
    if (::GetLastError() == ERROR_ACCESS_DENIED)
        ++m_refused;
}

std::vector<Hwnd> Win32Desktop::TopLevelWindows() {
    Enumeration enumeration;
    // The same windows in the same order as EnumWindows, which under Wine
    // asks the server whether each window still exists before its callback
    // (a round trip per window: 3 ms for 85 windows, against 22 us for this).
    // A window that ends meanwhile reads as empty wherever it is used.
    if (const HDESK desktop = ::GetThreadDesktop(::GetCurrentThreadId()))
        ::EnumDesktopWindows(desktop, CollectWindow, reinterpret_cast<LPARAM>(&enumeration));
    else
        ::EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&enumeration));
    return Finish(enumeration);
}

std::vector<Hwnd> Win32Desktop::DescendantWindows(Hwnd parent) {
    const HWND window = ToHwnd(parent);
    if (window == nullptr)
        return {};
    Enumeration enumeration;
    ::EnumChildWindows(window, CollectWindow, reinterpret_cast<LPARAM>(&enumeration));
    return Finish(enumeration);
}

std::vector<Hwnd> Win32Desktop::ChildWindows(Hwnd parent) {
    const HWND window = ToHwnd(parent);
    std::vector<Hwnd> children;
    if (window == nullptr)
        return children;
    HWND child = nullptr;
    while (children.size() < kMaxChildren && (child = ::FindWindowExW(window, child, nullptr, nullptr)) != nullptr)
        children.push_back(FromHwnd(child));
    return children;
}

std::string Win32Desktop::WindowText(Hwnd window, std::size_t maxChars) {
    const HWND handle = ToHwnd(window);
    if (handle == nullptr || maxChars == 0)
        return {};
    std::vector<wchar_t> buffer(maxChars, L'\0');
    ::GetWindowTextW(handle, buffer.data(), BufferCount(buffer.size()));
    return NarrowBuffer(buffer.data(), buffer.size());
}

std::string Win32Desktop::ClassName(Hwnd window, std::size_t maxChars) {
    const HWND handle = ToHwnd(window);
    if (handle == nullptr || maxChars == 0)
        return {};
    std::vector<wchar_t> buffer(maxChars, L'\0');
    ::GetClassNameW(handle, buffer.data(), BufferCount(buffer.size()));
    return NarrowBuffer(buffer.data(), buffer.size());
}

std::int32_t Win32Desktop::ControlId(Hwnd window) {
    const HWND handle = ToHwnd(window);
    if (handle == nullptr)
        return 0;
    return static_cast<std::int32_t>(::GetWindowLongPtrW(handle, GWLP_ID));
}

Hwnd Win32Desktop::Parent(Hwnd window) {
    const HWND handle = ToHwnd(window);
    if (handle == nullptr)
        return 0;
    // The same as GetParent for a child window, in one round trip to the
    // server under Wine instead of two (GetParent reads the style first).
    const HWND parent = ::GetAncestor(handle, GA_PARENT);
    return parent == nullptr || parent == ::GetDesktopWindow() ? 0 : FromHwnd(parent);
}

void Win32Desktop::PostKey(Hwnd window, std::uint8_t key) {
    const HWND handle = ToHwnd(window);
    if (handle == nullptr)
        return;
    if (Post(handle, WM_KEYDOWN, key, 0))
        Post(handle, WM_KEYUP, key, 0);
}

void Win32Desktop::Synchronize(Hwnd window) {
    Send(ToHwnd(window), WM_NULL, 0, 0);
}

void Win32Desktop::PostClick(Hwnd window) {
    const HWND handle = ToHwnd(window);
    if (handle == nullptr)
        return;
    if (Post(handle, WM_LBUTTONDOWN, 0, 0))
        Post(handle, WM_LBUTTONUP, 0, 0);
}

void Win32Desktop::SendCtrlKey(Hwnd window, std::uint8_t key) {
    const auto scan = static_cast<BYTE>(::MapVirtualKeyW(VK_CONTROL, MAPVK_VK_TO_VSC));
    ::keybd_event(VK_CONTROL, scan, 0, 0);
    // No key-up for a window that did not take the key-down in time: it
    // would only wait out the bound a second time.
    const HWND handle = ToHwnd(window);
    if (Send(handle, WM_KEYDOWN, key, 0))
        Send(handle, WM_KEYUP, key, 0);
    ::keybd_event(VK_CONTROL, scan, KEYEVENTF_KEYUP, 0);
}

bool Win32Desktop::SetText(Hwnd window, const std::string& text) {
    const std::wstring wide = Widen(text);
    return Send(ToHwnd(window), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

std::string Win32Desktop::ReadText(Hwnd window) {
    const HWND handle = ToHwnd(window);
    DWORD_PTR answer = 0;
    if (!Send(handle, WM_GETTEXTLENGTH, 0, 0, &answer))
        return {};
    // A control may answer with garbage: a negative or absurd length is not
    // used to size the buffer.
    const auto reported = static_cast<LONG_PTR>(answer);
    const std::size_t length = reported <= 0 ? 0 : std::min(static_cast<std::size_t>(reported), kMaxReadUnits);
    // Zero-filled, so a control that leaves out the terminator still ends
    // inside the buffer.
    std::vector<wchar_t> buffer(length + 1, L'\0');
    if (!Send(handle, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data())))
        return {};
    return NarrowBuffer(buffer.data(), buffer.size());
}

bool Win32Desktop::SelectComboItem(Hwnd combo, int index) {
    const HWND handle = ToHwnd(combo);
    DWORD_PTR answer = 0;
    if (!Send(handle, CB_SETCURSEL, static_cast<WPARAM>(index), 0, &answer))
        return false;
    const bool selected = index < 0 || static_cast<LRESULT>(answer) != CB_ERR;
    return Send(handle, WM_COMMAND, MAKEWPARAM(0, CBN_SELCHANGE), reinterpret_cast<LPARAM>(handle)) && selected;
}

void Win32Desktop::EnableWindow(Hwnd window) {
    if (const HWND handle = ToHwnd(window))
        ::EnableWindow(handle, TRUE);
}

void Win32Desktop::SwitchToWindow(Hwnd window) {
    if (const HWND handle = ToHwnd(window))
        ::SwitchToThisWindow(handle, TRUE);
}

void Win32Desktop::SetForegroundWindow(Hwnd window) {
    if (const HWND handle = ToHwnd(window))
        ::SetForegroundWindow(handle);
}

}  // namespace kb::win32
