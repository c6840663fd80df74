// One Buy under Windows (or Wine) against tradesim.exe: the wall time the
// command spends beyond its three 200 ms waits, and the CPU time of this
// process and of tradesim across it (GetProcessTimes).
//
//   scripts/wine-run.sh build/<dir>/tests/win32/buy_bench_win32.exe
//       build/<dir>/tradesim/tradesim.exe [runs [tradesim arguments, e.g. log-window=off]]
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/number.h"
#include "driver/buy_sell.h"
#include "driver/window_search.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_desktop.h"
#include "settings/settings_model.h"

namespace {

using namespace kb;

// The waits PlaceBuy prescribes: after F6, after the code, after the type.
constexpr double kPrescribedWaitsMs = 600;

// Feeds PlaceBuy the same code, count and order type on each run, so runs are comparable. The
// message and foreground calls do nothing and add no window work of the bar's own to the timings.
class Bar : public driver::OrderBar {
public:
    std::string CodeText() override { return "600000"; }
    std::string CountText() override { return "1000"; }
    bool LimitOrderChecked() override { return true; }
    void ShowMessage(const std::string&) override {}
    void BringToForeground() override {}
};

// Returns a running total, so callers subtract two readings. It adds up all threads of the process
// and can therefore grow faster than wall time.
double CpuMs(HANDLE process) {
    FILETIME created, exited, kernel, user;
    if (!::GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    const auto ticks = [](const FILETIME& t) {
        // The high half must be widened before the shift, since shifting a 32-bit value by 32 bits
        // is undefined.
        return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;  // 100 ns units
}

// The counter has an arbitrary starting point, so only the difference between two calls means
// anything.
double NowMs() {
    LARGE_INTEGER frequency, counter;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Takes a copy, so sorting leaves the caller's samples in run order. The list must not be empty;
// with an even count the upper middle value is returned, for example the sixth smallest of 10.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: buy_bench_win32 path\\to\\tradesim.exe [runs [tradesim arguments]]\n");
        return 2;
    }
    // Text that is not a number gives 0 from atoi and is raised to 1, so Median always gets at
    // least one sample.
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;

    // The quotes keep a path with spaces together, because CreateProcessW gets no separate program
    // name and parses it from this string. It may also write to the buffer, so the string cannot
    // be const.
    std::wstring commandLine = L"\"" + win32::Widen(argv[1]) + L"\"";
    for (int i = 3; i < argc; ++i)
        commandLine += L" " + win32::Widen(argv[i]);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &info)) {
        std::fprintf(stderr, "cannot start %s (error %lu)\n", argv[1], ::GetLastError());
        return 1;
    }
    ::CloseHandle(info.hThread);
    // Ends tradesim on every return from here on, including the timeout below. Termination is
    // asynchronous, hence the bounded wait before the handle is closed; the handle must stay open
    // until then because CpuMs reads through it.
    struct Ender {
        HANDLE process;
        ~Ender() {
            ::TerminateProcess(process, 0);
            ::WaitForSingleObject(process, 5000);
            ::CloseHandle(process);
        }
    } ender{info.hProcess};

    win32::Win32Desktop desktop;
    win32::Win32MessagePump pump;
    win32::Win32Clock clock;
    win32::Win32Clipboard clipboard;
    driver::Driver drv(desktop, pump, clock, clipboard);
    settings::Settings settings;
    Bar bar;

    const DWORD deadline = ::GetTickCount() + 15000;
    while (drv.FindTradingWindow().empty()) {
        // The signed difference survives the tick counter's wrap to 0: with a deadline of 0x10 and
        // a current tick of 0xFFFFFFF0 it is -32, so the time is not yet up.
        if (static_cast<LONG>(::GetTickCount() - deadline) > 0) {
            std::fprintf(stderr, "no trading window appeared\n");
            return 1;
        }
        drv.PumpWait(50);
    }
    ::WaitForInputIdle(info.hProcess, 5000);

    // A first Buy brings the client to its order page; the runs then measure
    // the steady case, as when the trader buys again.
    driver::PlaceBuy(drv, bar, settings, false);
    drv.PumpWait(300);

    std::vector<double> beyond, ownCpu, clientCpu;
    for (int i = 0; i < runs; ++i) {
        const double ownBefore = CpuMs(::GetCurrentProcess());
        const double clientBefore = CpuMs(info.hProcess);
        // The wall clock starts after both CPU readings and stops before the next two, so the cost
        // of reading them stays out of the wall time.
        const double start = NowMs();
        driver::PlaceBuy(drv, bar, settings, false);
        const double wall = NowMs() - start;
        ownCpu.push_back(CpuMs(::GetCurrentProcess()) - ownBefore);
        clientCpu.push_back(CpuMs(info.hProcess) - clientBefore);
        // A run of 603.4 ms counts as 3.4. A clearly negative value means that PlaceBuy returned
        // before going through all its waits.
        beyond.push_back(wall - kPrescribedWaitsMs);
        // This pause comes after the samples are stored, so it counts in none of them.
        drv.PumpWait(300);
    }
    // Where the time goes: the searches each command repeats.
    const auto timed = [&](const char* what, auto&& step) {
        const double cpuBefore = CpuMs(::GetCurrentProcess());
        const double start = NowMs();
        step();
        std::printf("  %-28s wall %7.2f ms, CPU %6.2f ms\n", what, NowMs() - start,
                    CpuMs(::GetCurrentProcess()) - cpuBefore);
    };
    std::printf("Steps, once each:\n");
    timed("FindTradingWindow", [&] { drv.FindTradingWindow(); });
    timed("FindOrderPanel", [&] { drv.FindOrderPanel(); });
    timed("MapOrderPanelControls", [&] { drv.MapOrderPanelControls(); });
    // The panel is looked up outside the timed step, so the next row shows the enumeration alone.
    const auto page = ReadHandle(drv.FindOrderPanel());
    timed("DescendantWindows(page)", [&] { desktop.DescendantWindows(page.value_or(0)); });
    timed("ReadText(AskPrice4Label)", [&] { desktop.ReadText(drv.controls()[driver::Role::AskPrice4Label]); });
    timed("SetText(BuyQuantityEdit)", [&] { desktop.SetText(drv.controls()[driver::Role::BuyQuantityEdit], "1000"); });
    // Whatever this row shows above 200 ms is the overshoot of one wait. PlaceBuy has three, so
    // 200.8 ms here would explain about 2.4 ms of the figure beyond 600.
    timed("PumpWait(200)", [&] { drv.PumpWait(200); });

    std::printf("PlaceBuy against tradesim.exe, %d runs (medians)\n", runs);
    std::printf("  wall beyond the 600 ms of waits: %.2f ms (target < 5 ms; includes each wait's overshoot)\n",
                Median(beyond));
    std::printf("  CPU of this process across one Buy: %.2f ms (target < 20 ms)\n", Median(ownCpu));
    std::printf("  CPU of tradesim across it: %.2f ms\n", Median(clientCpu));
    return 0;
}
