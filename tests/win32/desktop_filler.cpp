// Benchmark helper, not a test: once Kitebar's bar is up, fills the desktop
// with other programs' hidden windows (each with a title) until it holds
// TARGET top-level windows, prints "windows N" and keeps them until ended.
// Usage: desktop_filler TARGET
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

BOOL CALLBACK Count(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

int TopLevelCount() {
    int count = 0;
    ::EnumWindows(Count, reinterpret_cast<LPARAM>(&count));
    return count;
}

void Pump(DWORD ms) {
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms, QS_ALLINPUT);
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: desktop_filler TARGET\n");
        return 2;
    }
    const int target = std::atoi(argv[1]);
    const DWORD start = ::GetTickCount();
    while (::FindWindowW(L"KitebarForm", nullptr) == nullptr) {
        if (::GetTickCount() - start > 60000) {
            std::fprintf(stderr, "no Kitebar bar appeared\n");
            return 1;
        }
        Pump(50);
    }
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &::DefWindowProcW;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.lpszClassName = L"DesktopFiller";
    ::RegisterClassExW(&wc);
    std::vector<HWND> windows;
    for (int n = TopLevelCount(); n < target; ++n) {
        const std::wstring title = L"文档 " + std::to_wstring(windows.size() + 1) + L" - 编辑器";
        HWND w = ::CreateWindowExW(0, wc.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                   nullptr, wc.hInstance, nullptr);
        if (w == nullptr)
            break;
        windows.push_back(w);
    }
    std::printf("windows %d\n", TopLevelCount());
    std::fflush(stdout);
    for (;;)
        Pump(INFINITE);
}
