#include "e2e/win32/kbdrive_windows.h"

#include <cstdio>
#include <stdexcept>

#include "platform/win32/text.h"
#include "platform/win32/unique_handle.h"

namespace kb::kbdrive {

std::string TitleOf(HWND window) {
    wchar_t buffer[1024];
    const int got = ::GetWindowTextW(window, buffer, 1024);
    return kb::win32::NarrowBuffer(buffer, static_cast<std::size_t>(got < 0 ? 0 : got));
}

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

HWND Top(const std::string& what) {
    HWND w = FindTop(what);
    if (w == nullptr)
        throw std::runtime_error("no window " + what);
    return w;
}

std::string WindowInfo(HWND w) {
    const LONG_PTR style = ::GetWindowLongPtrW(w, GWL_STYLE), ex = ::GetWindowLongPtrW(w, GWL_EXSTYLE);
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, "style=0x%08llX exstyle=0x%08llX", static_cast<unsigned long long>(style),
                  static_cast<unsigned long long>(ex));
    const HWND owner = ::GetWindow(w, GW_OWNER);
    RECT client{};
    ::GetClientRect(w, &client);
    return std::string(buffer) + " rect=" + RectText(w) + " client=" + std::to_string(client.right) + "x" +
           std::to_string(client.bottom) + " class=" + ClassOf(w) +
           " owner=" + (owner ? ClassOf(owner) : std::string("none")) +
           " foreground=" + (::GetForegroundWindow() == w ? "yes" : "no");
}

POINT Centre(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

COLORREF ScreenPixel(POINT at) {
    const kb::win32::WindowDc dc(nullptr);
    return dc ? ::GetPixel(dc.get(), at.x, at.y) : CLR_INVALID;
}

LRESULT Ask(HWND window, UINT message, WPARAM wParam) {
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(window, message, wParam, 0, SMTO_ABORTIFHUNG, 2000, &result);
    return static_cast<LRESULT>(result);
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

}  // namespace kb::kbdrive
