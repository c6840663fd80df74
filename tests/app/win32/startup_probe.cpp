// Benchmark helper, not a test: starts a program, reports the milliseconds
// until it shows a visible top-level window and its working set then, and
// closes it again. Usage: startup_probe <program.exe> [runs]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Search {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindVisible(HWND hwnd, LPARAM param) {
    auto* search = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hwnd, &pid);
    if (pid == search->pid && ::IsWindowVisible(hwnd)) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: startup_probe <program.exe> [runs]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, _wtoi(argv[2])) : 5;
    std::vector<double> times;
    std::vector<double> sets;
    for (int run = 0; run < runs; ++run) {
        std::wstring command = L"\"" + std::wstring(argv[1]) + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        LARGE_INTEGER frequency, start, now;
        ::QueryPerformanceFrequency(&frequency);
        ::QueryPerformanceCounter(&start);
        if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
            std::fprintf(stderr, "cannot start: %lu\n", ::GetLastError());
            return 1;
        }
        Search search{pi.dwProcessId, nullptr};
        for (int i = 0; i < 20000 && !search.found; ++i) {
            ::EnumWindows(&FindVisible, reinterpret_cast<LPARAM>(&search));
            if (!search.found)
                ::Sleep(1);
        }
        ::QueryPerformanceCounter(&now);
        const double ms = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart;
        ::Sleep(500);  // let it settle before the memory figure
        PROCESS_MEMORY_COUNTERS counters{};
        counters.cb = sizeof counters;
        ::GetProcessMemoryInfo(pi.hProcess, &counters, sizeof counters);
        times.push_back(ms);
        sets.push_back(static_cast<double>(counters.WorkingSetSize) / 1024.0);
        std::printf("run %d: visible after %.1f ms, working set %.0f KiB\n", run + 1, ms, sets.back());
        if (search.found)
            ::PostMessageW(search.found, WM_CLOSE, 0, 0);
        if (::WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0)
            ::TerminateProcess(pi.hProcess, 1);
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
    }
    std::sort(times.begin(), times.end());
    std::sort(sets.begin(), sets.end());
    std::printf("median: visible after %.1f ms, working set %.0f KiB\n", times[times.size() / 2],
                sets[sets.size() / 2]);
    return 0;
}
