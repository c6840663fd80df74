// Another program for the watch tests: a main window "dialog helper" that
// answers WM_APP with a message box over itself, as a trading client answers
// its order button, and WM_APP + 1 with a plain top-level window. It runs
// until it is ended.
#include <windows.h>

namespace {

constexpr wchar_t kClass[] = L"KbDialogHelper";
HWND g_main = nullptr;

LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_APP) {
        ::MessageBoxW(window, L"您的买入委托已成功提交，合同编号：1001", L"提示", MB_OK);
        return 0;
    }
    if (message == WM_APP + 1) {
        ::CreateWindowExW(0, kClass, L"not a dialog", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                          nullptr, nullptr, nullptr);
        return 0;
    }
    if (message == WM_DESTROY && window == g_main)
        ::PostQuitMessage(0);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Proc;
    wc.hInstance = instance;
    wc.lpszClassName = kClass;
    ::RegisterClassExW(&wc);
    g_main = ::CreateWindowExW(0, kClass, L"dialog helper", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300,
                               nullptr, nullptr, instance, nullptr);
    MSG msg;
    while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    return 0;
}
