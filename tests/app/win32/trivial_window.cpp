// The references for the start-up benchmark. trivial_window: one plain
// window, nothing else. controls_window (KB_CONTROLS_REFERENCE): that window
// in a program that loads common controls 6 (through a manifest like the
// bar's, with the classes the bar asks for) and makes no control. tray_window
// (KB_TRAY_REFERENCE): the least a tray program with themed controls does at
// start, the window with one check box (common controls 6 through the
// manifest) and a tray icon.
#include <windows.h>

#ifdef KB_CONTROLS_REFERENCE
#include <commctrl.h>
#endif
#ifdef KB_TRAY_REFERENCE
#include <shellapi.h>
#endif

namespace {

#ifdef KB_TRAY_REFERENCE
constexpr UINT kTrayId = 1;

NOTIFYICONDATAW TrayIcon(HWND hwnd) {
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = hwnd;
    nid.uID = kTrayId;
    return nid;
}
#endif

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
#ifdef KB_TRAY_REFERENCE
        NOTIFYICONDATAW nid = TrayIcon(hwnd);
        ::Shell_NotifyIconW(NIM_DELETE, &nid);
#endif
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
#ifdef KB_CONTROLS_REFERENCE
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_TAB_CLASSES};
    ::InitCommonControlsEx(&icc);
#endif
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = instance;
    wc.lpszClassName = L"KbStartupReference";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    ::RegisterClassW(&wc);
    HWND hwnd = ::CreateWindowExW(0, L"KbStartupReference", L"reference", WS_OVERLAPPEDWINDOW, 100, 100, 448, 60,
                                  nullptr, nullptr, instance, nullptr);
#ifdef KB_TRAY_REFERENCE
    ::CreateWindowExW(0, L"BUTTON", L"check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 4, 4, 80, 17, hwnd, nullptr,
                      instance, nullptr);
    NOTIFYICONDATAW nid = TrayIcon(hwnd);
    nid.uFlags = NIF_ICON | NIF_TIP;
    nid.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    lstrcpynW(nid.szTip, L"tray", ARRAYSIZE(nid.szTip));
    ::Shell_NotifyIconW(NIM_ADD, &nid);
#endif
    ::ShowWindow(hwnd, SW_SHOW);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}
