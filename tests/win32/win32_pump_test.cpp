/*
 * Checks the Win32 message pump and clock against a real window and the thread's own message
 * queue. A PumpTest case attaches a Subclass log to the window, posts to it, runs PumpWait or
 * DispatchPending and reads from the log what got through. The log must be attached before the
 * pump runs, or the messages go by unseen. The queue belongs to the thread and outlives a case, so
 * SetUp empties it first. The clock case compares Win32Clock with the system calls.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/pump.h"
#include "platform/win32/win32_desktop.h"
#include "test_windows.h"

namespace kb::win32::test {
namespace {

class PumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        top = MakeTopLevel("pump test");
        ASSERT_TRUE(top);
        Drain();
    }
    // A separate pump does the draining, so the member pump begins each case with no filter and no
    // quit seen.
    void Drain() {
        Win32MessagePump fresh;
        fresh.DispatchPending();
    }

    UniqueHwnd top;
    Win32MessagePump pump;
    Win32Clock clock;
};

TEST_F(PumpTest, WaitReturnsAfterItsTimeAndDispatchesWhatArrivesMeanwhile) {
    Subclass log(top.get());
    ::PostMessageW(top.get(), WM_APP, 1, 2);
    ::SetTimer(top.get(), 7, 50, nullptr);
    const DWORD start = ::GetTickCount();
    platform::PumpWait(pump, clock, 300);
    const DWORD elapsed = ::GetTickCount() - start;
    ::KillTimer(top.get(), 7);
    EXPECT_GE(elapsed, 300u);
    EXPECT_LT(elapsed, 5000u);
    ASSERT_EQ(log.Of(WM_APP).size(), 1u);
    EXPECT_EQ(log.Of(WM_APP)[0].wParam, 1u);
    // WM_TIMER is merged while one is pending, so the 50 ms timer promises no exact count in 300
    // ms.
    EXPECT_GE(log.Of(WM_TIMER).size(), 1u) << "a timer that falls due inside the wait runs inside it";
}

TEST_F(PumpTest, ZeroWaitDispatchesTheQueueOnce) {
    Subclass log(top.get());
    for (int i = 0; i < 5; ++i)
        ::PostMessageW(top.get(), WM_APP, i, 0);
    platform::PumpWait(pump, clock, 0);
    EXPECT_EQ(log.Of(WM_APP).size(), 5u);
}

TEST_F(PumpTest, FilterTakesTheMessagesItHandles) {
    Subclass log(top.get());
    std::vector<UINT> filtered;
    // True means handled, which keeps the message from the window. The vector is captured by
    // reference, so the pump must not run after this body.
    pump.SetFilter([&filtered](MSG& message) {
        filtered.push_back(message.message);
        return message.message == WM_APP + 1;
    });
    ::PostMessageW(top.get(), WM_APP, 0, 0);
    ::PostMessageW(top.get(), WM_APP + 1, 0, 0);
    pump.DispatchPending();
    EXPECT_EQ(log.Of(WM_APP).size(), 1u);
    EXPECT_TRUE(log.Of(WM_APP + 1).empty());
    EXPECT_NE(std::find(filtered.begin(), filtered.end(), static_cast<UINT>(WM_APP + 1)), filtered.end());
}

TEST_F(PumpTest, QuitInsideAWaitIsKeptForTheMainLoop) {
    Subclass log(top.get());
    ::PostQuitMessage(42);
    const DWORD start = ::GetTickCount();
    platform::PumpWait(pump, clock, 200);
    EXPECT_GE(::GetTickCount() - start, 200u);
    EXPECT_TRUE(pump.QuitSeen());
    ::PostMessageW(top.get(), WM_APP, 0, 0);
    pump.DispatchPending();
    EXPECT_TRUE(log.Of(WM_APP).empty()) << "nothing more is dispatched once the program is ending";
    // The main loop's GetMessage still ends with the original code.
    MSG message{};
    // Also takes the quit out of the thread's queue, where the next case would meet it.
    while (::GetMessageW(&message, nullptr, 0, 0) > 0) {
    }
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 42u);
}

TEST(Clock, LocalTimeCountsDaysFromMondayAndTicksMatchTheSystem) {
    Win32Clock clock;
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    const platform::LocalTime now = clock.Now();
    EXPECT_EQ(now.year, st.wYear);
    EXPECT_GE(now.dayOfWeek, 1);
    EXPECT_LE(now.dayOfWeek, 7);
    // Same day (barring a midnight between the two reads): the weekday maps
    // Sunday 0 to 7 and leaves Monday to Saturday as they are.
    if (now.day == st.wDay) {
        EXPECT_EQ(now.dayOfWeek, st.wDayOfWeek == 0 ? 7 : st.wDayOfWeek);
    }
    const DWORD before = ::GetTickCount();
    const std::uint32_t tick = clock.TickCount();
    // Unsigned subtraction stays right when the tick count wraps to 0.
    EXPECT_LT(tick - before, 1000u);
}

}  // namespace
}  // namespace kb::win32::test
