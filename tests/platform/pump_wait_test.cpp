#include <gtest/gtest.h>

#include "platform/pump.h"
#include "sim/desktop/sim_desktop.h"

namespace kb::platform {
namespace {

TEST(PumpWait, ZeroDispatchesTheQueueOnceAndReturnsAtOnce) {
    sim::SimDesktop desktop;
    int ran = 0;
    desktop.ScheduleAfter(0, [&] { ++ran; });
    PumpWait(desktop, desktop, 0);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(desktop.Elapsed(), 0u);
}

TEST(PumpWait, LastsTheRequestedTimeAcrossTheTickWrap) {
    sim::SimDesktop desktop(0xFFFFFF00u);  // wraps 256 ms in
    PumpWait(desktop, desktop, 1000);
    EXPECT_EQ(desktop.Elapsed(), 1000u);
    EXPECT_LT(desktop.TickCount(), 1000u);
}

TEST(PumpWait, RunsAnEventScheduledInsideTheWaitAtItsTime) {
    sim::SimDesktop desktop;
    std::uint64_t seenAt = 0;
    desktop.ScheduleAfter(150, [&] {
        seenAt = desktop.Elapsed();
        // A nested command waits inside the outer wait and runs to its end.
        PumpWait(desktop, desktop, 500);
    });
    PumpWait(desktop, desktop, 200);
    EXPECT_EQ(seenAt, 150u);
    EXPECT_EQ(desktop.Elapsed(), 650u);  // the outer wait ends after the nested one
}

// A pump that counts how it is driven: the wait must block between passes,
// not spin.
class CountingPump : public MessagePump, public Clock {
public:
    void DispatchPending() override { ++dispatches; }
    void WaitForMessage(std::uint32_t timeoutMs) override {
        ++waits;
        now += timeoutMs;
    }
    std::uint32_t TickCount() override { return now; }
    LocalTime Now() override { return {}; }
    int dispatches = 0;
    int waits = 0;
    std::uint32_t now = 0;
};

TEST(PumpWait, BlocksForTheRestOfTheWaitInsteadOfSpinning) {
    CountingPump pump;
    PumpWait(pump, pump, 1000);
    EXPECT_EQ(pump.waits, 1);
    EXPECT_EQ(pump.dispatches, 2);  // before the wait and after it
}

}  // namespace
}  // namespace kb::platform
