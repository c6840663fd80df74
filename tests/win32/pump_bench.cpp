// Process CPU time across one 1,000 ms PumpWait with the real pump and clock,
// beside the same wait with a pump that polls instead of blocking, which
// shows what the measurement reports for a busy wait.
#include <windows.h>

#include <cstdio>

#include "platform/pump.h"
#include "platform/win32/win32_desktop.h"
#include "tests/win32/bench_clock.h"

namespace {

using kb::win32::bench::CpuMs;

class PollingPump final : public kb::platform::MessagePump {
public:
    void DispatchPending() override { m_pump.DispatchPending(); }
    void WaitForMessage(std::uint32_t) override {}

private:
    kb::win32::Win32MessagePump m_pump;
};

void Measure(const char* name, kb::platform::MessagePump& pump) {
    kb::win32::Win32Clock clock;
    pump.DispatchPending();
    const double cpuBefore = CpuMs();
    const DWORD start = ::GetTickCount();
    kb::platform::PumpWait(pump, clock, 1000);
    const DWORD wall = ::GetTickCount() - start;
    const double cpu = CpuMs() - cpuBefore;
    std::printf("%-28s wall %4lu ms, process CPU %7.1f ms\n", name, static_cast<unsigned long>(wall), cpu);
}

}  // namespace

int main() {
    kb::win32::Win32MessagePump pump;
    Measure("PumpWait(1000), blocking:", pump);
    PollingPump polling;
    Measure("PumpWait(1000), polling:", polling);
    return 0;
}
