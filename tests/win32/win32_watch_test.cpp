// The checks around a command against windows of another process: its
// message box seen through the shown-window watch, the main window it
// disables, the process and integrity level it runs at.
#include <windows.h>

#include <gtest/gtest.h>
#include <string>

#include "dialog_helper_process.h"
#include "driver/answer_watch.h"
#include "driver/client_ready.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_desktop.h"
#include "test_windows.h"

namespace kb::win32::test {
namespace {

struct WatchTest : ::testing::Test {
    // A failed ASSERT here makes the framework skip the test body, so the cases can use
    // helper.Main() without a check.
    void SetUp() override { ASSERT_NE(helper.Main(), nullptr) << "dialog_helper.exe did not start"; }

    // Declared first and so destroyed last: the helper process outlasts the driver and desktop
    // that look at its window.
    DialogHelperProcess helper{Widen(KB_DIALOG_HELPER)};
    Win32Desktop desktop;
    Win32Clock clock;
    Win32MessagePump pump;
    NoClipboard clipboard;
    driver::Driver driver{desktop, pump, clock, clipboard};
};

const std::vector<std::string> kAnswer = {"您的买入委托已成功提交，合同编号：1001"};

TEST_F(WatchTest, AnotherProcessesWindowState_AndItsRank) {
    const Hwnd main = H(helper.Main());
    EXPECT_EQ(desktop.ProcessOf(main), helper.Id());
    EXPECT_TRUE(desktop.IsVisible(main));
    EXPECT_TRUE(desktop.IsEnabled(main));
    EXPECT_FALSE(desktop.RunsElevated(main));
    // Window 0 stands for no window: the queries answer 0, false or an empty text.
    EXPECT_EQ(desktop.ProcessOf(0), 0u);
    EXPECT_FALSE(desktop.IsVisible(0));
    const UniqueHwnd own = MakeTopLevel("own");
    EXPECT_EQ(desktop.ProcessOf(H(own.get())), ::GetCurrentProcessId());
    // The program files, as the credentials' check of a login window reads them.
    wchar_t self[MAX_PATH] = {};
    ASSERT_NE(::GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    EXPECT_EQ(desktop.ProgramPath(H(own.get())), Narrow(self));
    const std::string helperPath = desktop.ProgramPath(main);
    EXPECT_TRUE(helperPath.ends_with("dialog_helper.exe")) << helperPath;
    EXPECT_EQ(desktop.ProgramPath(0), "");
    EXPECT_FALSE(desktop.IsVisible(H(own.get())));
    // Posts that arrive are not refused.
    desktop.PostKey(main, 0x75);
    desktop.PostClick(main);
    EXPECT_EQ(desktop.RefusedInputs(), 0u);
}

TEST_F(WatchTest, TheMessageBoxShownAfterTheWatchBegan_IsReadAsTheSystemReportsIt) {
    const Hwnd main = H(helper.Main());
    // The watch has to begin before the posts below, because this case is about a box that appears
    // while it runs.
    driver::AnswerWatch watch(driver, main);
    ASSERT_TRUE(watch.Watching());
    // A plain window of the client first: it is no answer.
    ::PostMessageW(helper.Main(), WM_APP + 1, 0, 0);
    ::PostMessageW(helper.Main(), WM_APP, 0, 0);
    const std::vector<driver::ClientDialog> answers = watch.Wait(10000, 300);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].caption, "提示");
    EXPECT_EQ(answers[0].texts, kAnswer);
    // Reading must leave the box open; the readiness check below needs it still up.
    EXPECT_TRUE(::IsWindowVisible(ToHwnd(answers[0].window))) << "the box was pressed";

    const auto notReady = driver::CheckClientReady(desktop, main, 0);
    ASSERT_TRUE(notReady);
    EXPECT_EQ(notReady->reason, driver::NotReady::Reason::Dialog);
    EXPECT_EQ(notReady->dialog.caption, "提示");
    EXPECT_EQ(notReady->dialog.texts, kAnswer);
}

TEST_F(WatchTest, AMessageBoxUpBeforeTheWatchBegan_IsFoundOverTheDisabledMainWindow) {
    ::PostMessageW(helper.Main(), WM_APP, 0, 0);
    // A message box disables its owner, so a disabled main window shows the box is up. Without
    // this wait the box could appear after the watch began, which is the case above.
    ASSERT_TRUE(helper.WaitDisabled());
    driver::AnswerWatch watch(driver, H(helper.Main()));
    const std::vector<driver::ClientDialog> answers = watch.Wait(3000, 0);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].texts, kAnswer);
}

TEST(KeyState, KeyDownFollowsTheKeyboard) {
    Win32Desktop desktop;
    // keybd_event wants the scan code beside the virtual key.
    const auto scan = static_cast<BYTE>(::MapVirtualKeyW(VK_SHIFT, MAPVK_VK_TO_VSC));
    ::keybd_event(VK_SHIFT, scan, 0, 0);
    // EXPECT and not ASSERT: a failure must still reach the key-up below, or Shift would stay down
    // for the whole desktop.
    EXPECT_TRUE(desktop.KeyDown(VK_SHIFT));
    ::keybd_event(VK_SHIFT, scan, KEYEVENTF_KEYUP, 0);
    EXPECT_FALSE(desktop.KeyDown(VK_SHIFT));
}

}  // namespace
}  // namespace kb::win32::test
