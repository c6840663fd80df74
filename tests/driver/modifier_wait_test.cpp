#include "driver/modifier_wait.h"

#include <gtest/gtest.h>
#include <vector>

#include "platform/system_numbers.h"
#include "sim/desktop/sim_desktop.h"

namespace kb::driver {
namespace {

namespace vk = platform::vk;

struct Release {
    std::uint8_t key;
    std::uint64_t at;  // ms into the wait; 0 is up from the start
};

struct WaitCase {
    const char* what;
    std::vector<Release> keys;
    bool up;
    std::uint64_t endsAt;
};

TEST(WaitForModifiersUp, EndsWhenCtrlShiftAndAltAreUp_AtMostAfterTheBound) {
    const std::vector<WaitCase> cases = {
        {"nothing held", {}, true, 0},
        {"Ctrl let go at once", {{vk::kControl, 0}}, true, 0},
        {"Ctrl let go after 300 ms", {{vk::kControl, 300}}, true, 300},
        {"Shift let go after 200 ms", {{vk::kShift, 200}}, true, 200},
        {"Alt after 450 ms, Shift before", {{vk::kShift, 200}, {vk::kMenu, 450}}, true, 450},
        {"Ctrl held past the bound", {{vk::kControl, 5000}}, false, 1000},
    };
    for (const WaitCase& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SimDesktop desktop;
        Driver driver{desktop, desktop, desktop, desktop};
        for (const Release& r : c.keys) {
            desktop.SetKeyDown(r.key, r.at > 0);
            desktop.ScheduleAt(r.at, [&desktop, key = r.key] { desktop.SetKeyDown(key, false); });
        }
        // The bar goes on meanwhile: a tick of its timer runs inside the wait.
        bool ticked = false;
        desktop.ScheduleAt(100, [&] { ticked = true; });
        EXPECT_EQ(WaitForModifiersUp(driver), c.up);
        // Looked at every 10 ms: the wait ends within one look of the release.
        EXPECT_GE(desktop.Elapsed(), c.endsAt);
        EXPECT_LT(desktop.Elapsed(), c.endsAt + kModifierCheckMs);
        EXPECT_EQ(ticked, c.endsAt >= 100);
    }
}

TEST(WaitForModifiersUp, AnotherKeyHeldDoesNotCount) {
    sim::SimDesktop desktop;
    Driver driver{desktop, desktop, desktop, desktop};
    desktop.SetKeyDown(vk::kF11, true);
    EXPECT_TRUE(WaitForModifiersUp(driver));
    EXPECT_EQ(desktop.Elapsed(), 0u);
}

}  // namespace
}  // namespace kb::driver
