// The second reference for the start-up benchmark: the least a tray program
// with themed controls does at start. The trivial window with one check box
// (common controls 6 through the manifest, as the bar's) and a tray icon.
#include <windows.h>

#include <shellapi.h>

namespace {

constexpr UINT kTrayId = 1;

LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        NOTIFYICONDATAW nid{};
        nid.cbSize = sizeof nid;
        nid.hWnd = hwnd;
        nid.uID = kTrayId;
        ::Shell_NotifyIconW(NIM_DELETE, &nid);
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = &Proc;
    wc.hInstance = instance;
    wc.lpszClassName = L"KbTrayReference";
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    ::RegisterClassW(&wc);
    HWND hwnd = ::CreateWindowExW(0, L"KbTrayReference", L"tray", WS_OVERLAPPEDWINDOW, 100, 100, 448, 60, nullptr,
                                  nullptr, instance, nullptr);
    ::CreateWindowExW(0, L"BUTTON", L"check", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 4, 4, 80, 17, hwnd, nullptr,
                      instance, nullptr);
    NOTIFYICONDATAW nid{};
    nid.cbSize = sizeof nid;
    nid.hWnd = hwnd;
    nid.uID = kTrayId;
    nid.uFlags = NIF_ICON | NIF_TIP;
    nid.hIcon = ::LoadIconW(nullptr, IDI_APPLICATION);
    lstrcpynW(nid.szTip, L"tray", ARRAYSIZE(nid.szTip));
    ::Shell_NotifyIconW(NIM_ADD, &nid);
    ::ShowWindow(hwnd, SW_SHOW);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}
