// Benchmark helper, not a test: starts each program in turn, runs after
// runs, and reports the milliseconds until it shows a visible top-level
// window, until that window's thread answers a sent message (its start-up
// work done), and its working set once settled; then closes it again.
// Runs are interleaved (the order rotates each run) so that a busy moment
// of the machine falls on every program alike; the summary gives medians
// and quartiles, and each program's medians against those of the first
// <references> programs (default 1).
// Usage: startup_probe <runs> [-r <references>] <program.exe> [<program.exe>...]
#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// Past the bar's first one-second timer tick, so what the first tick builds
// is counted.
constexpr DWORD kSettleMs = 1500;
constexpr DWORD kAnswerTimeoutMs = 10000;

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

struct Sample {
    double visibleMs;
    double answerMs;
    double workingSetKiB;
};

struct Program {
    std::wstring path;
    std::vector<Sample> samples;
};

double Elapsed(const LARGE_INTEGER& from, const LARGE_INTEGER& frequency) {
    LARGE_INTEGER now;
    ::QueryPerformanceCounter(&now);
    return 1000.0 * static_cast<double>(now.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

bool RunOnce(Program& program) {
    std::wstring command = L"\"" + program.path + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    LARGE_INTEGER frequency, start;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    if (!::CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        std::fprintf(stderr, "cannot start %ls: %lu\n", program.path.c_str(), ::GetLastError());
        return false;
    }
    Search search{pi.dwProcessId, nullptr};
    for (int i = 0; i < 20000 && !search.found; ++i) {
        ::EnumWindows(&FindVisible, reinterpret_cast<LPARAM>(&search));
        if (!search.found)
            ::Sleep(1);
    }
    Sample sample{};
    sample.visibleMs = Elapsed(start, frequency);
    DWORD_PTR ignored = 0;
    if (search.found)
        ::SendMessageTimeoutW(search.found, WM_NULL, 0, 0, SMTO_NORMAL, kAnswerTimeoutMs, &ignored);
    sample.answerMs = Elapsed(start, frequency);
    ::Sleep(kSettleMs);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    ::GetProcessMemoryInfo(pi.hProcess, &counters, sizeof counters);
    sample.workingSetKiB = static_cast<double>(counters.WorkingSetSize) / 1024.0;
    if (search.found)
        ::PostMessageW(search.found, WM_CLOSE, 0, 0);
    if (::WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0)
        ::TerminateProcess(pi.hProcess, 1);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    if (!search.found) {
        std::fprintf(stderr, "%ls showed no window\n", program.path.c_str());
        return false;
    }
    program.samples.push_back(sample);
    return true;
}

// The value at fraction q of the sorted values (0.5: the median).
double Quantile(std::vector<double> values, double q) {
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(std::lround(q * static_cast<double>(values.size() - 1)))];
}

struct Summary {
    double visible[3];
    double answer[3];
    double workingSet;
};

Summary Summarise(const Program& program) {
    std::vector<double> visible, answer, sets;
    for (const Sample& s : program.samples) {
        visible.push_back(s.visibleMs);
        answer.push_back(s.answerMs);
        sets.push_back(s.workingSetKiB);
    }
    Summary summary{};
    const double qs[3] = {0.25, 0.5, 0.75};
    for (int i = 0; i < 3; ++i) {
        summary.visible[i] = Quantile(visible, qs[i]);
        summary.answer[i] = Quantile(answer, qs[i]);
    }
    summary.workingSet = Quantile(sets, 0.5);
    return summary;
}

const wchar_t* BaseName(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return path.c_str() + (slash == std::wstring::npos ? 0 : slash + 1);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    int first = 2;
    std::size_t references = 1;
    if (argc > 3 && std::wcscmp(argv[2], L"-r") == 0) {
        references = static_cast<std::size_t>(std::max(1, _wtoi(argv[3])));
        first = 4;
    }
    if (argc <= first) {
        std::fprintf(stderr, "usage: startup_probe <runs> [-r <references>] <program.exe> [<program.exe>...]\n");
        return 2;
    }
    const int runs = std::max(1, _wtoi(argv[1]));
    std::vector<Program> programs;
    for (int i = first; i < argc; ++i)
        programs.push_back({argv[i], {}});
    references = std::min(references, programs.size());
    for (int run = 0; run < runs; ++run) {
        for (std::size_t k = 0; k < programs.size(); ++k) {
            Program& program = programs[(k + static_cast<std::size_t>(run)) % programs.size()];
            if (!RunOnce(program))
                return 1;
            const Sample& s = program.samples.back();
            std::printf("run %d %ls: visible %.1f ms, answering %.1f ms, working set %.0f KiB\n", run + 1,
                        BaseName(program.path), s.visibleMs, s.answerMs, s.workingSetKiB);
        }
    }
    std::printf("\nmedians of %d interleaved runs (quartiles in brackets):\n", runs);
    std::vector<Summary> summaries;
    summaries.reserve(programs.size());
    for (const Program& program : programs)
        summaries.push_back(Summarise(program));
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const Summary& s = summaries[i];
        std::printf("%ls: visible %.1f ms [%.1f-%.1f], answering %.1f ms [%.1f-%.1f], working set %.0f KiB\n",
                    BaseName(programs[i].path), s.visible[1], s.visible[0], s.visible[2], s.answer[1], s.answer[0],
                    s.answer[2], s.workingSet);
        for (std::size_t r = 0; r < references && r < i; ++r) {
            const Summary& ref = summaries[r];
            std::printf("  against %ls: visible %.2fx, answering %.2fx, working set %.2fx\n",
                        BaseName(programs[r].path), s.visible[1] / ref.visible[1], s.answer[1] / ref.answer[1],
                        s.workingSet / ref.workingSet);
        }
    }
    return 0;
}
