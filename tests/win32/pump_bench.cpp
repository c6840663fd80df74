// Process CPU time across one 1,000 ms PumpWait with the real pump and clock:
// a wait that blocks between passes uses next to none.
#include <windows.h>

#include <cstdio>

#include "platform/pump.h"
#include "platform/win32/win32_desktop.h"

namespace {
double CpuMs() {
    FILETIME created, exited, kernel, user;
    ::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<ULONGLONG>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(kernel) + ticks(user)) / 10000.0;  // 100 ns units
}
}  // namespace

int main() {
    kb::win32::Win32MessagePump pump;
    kb::win32::Win32Clock clock;
    pump.DispatchPending();
    const double cpuBefore = CpuMs();
    const DWORD start = ::GetTickCount();
    kb::platform::PumpWait(pump, clock, 1000);
    const DWORD wall = ::GetTickCount() - start;
    const double cpu = CpuMs() - cpuBefore;
    std::printf("PumpWait(1000): wall %lu ms, process CPU %.1f ms (%.2f%%)\n", static_cast<unsigned long>(wall), cpu,
                100.0 * cpu / (wall ? wall : 1));
    return 0;
}
