// The checks around a command against windows of another process: its
// message box seen through the shown-window watch, the main window it
// disables, the process and integrity level it runs at.
#include <windows.h>

#include <gtest/gtest.h>
#include <string>

#include "driver/answer_watch.h"
#include "driver/client_ready.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_desktop.h"
#include "test_windows.h"

namespace kb::win32::test {
namespace {

std::wstring ObjectName(HANDLE object) {
    wchar_t name[256] = {};
    DWORD needed = 0;
    ::GetUserObjectInformationW(object, UOI_NAME, name, sizeof name, &needed);
    return name;
}

// dialog_helper.exe, on this test's desktop, until the test ends.
class Helper {
public:
    Helper() {
        std::wstring desktop =
            ObjectName(::GetProcessWindowStation()) + L"\\" + ObjectName(::GetThreadDesktop(::GetCurrentThreadId()));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.lpDesktop = desktop.data();
        std::wstring commandLine = L"\"" + Widen(KB_DIALOG_HELPER) + L"\"";
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &info))
            return;
        m_process.reset(info.hProcess);
        ::CloseHandle(info.hThread);
        m_id = info.dwProcessId;
        ::WaitForInputIdle(m_process.get(), 10000);
        // The helper of an earlier test may still have its window.
        for (int i = 0; i < 500 && m_main == nullptr; ++i) {
            for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, L"KbDialogHelper", L"dialog helper")) != nullptr;) {
                DWORD owner = 0;
                if (::GetWindowThreadProcessId(w, &owner) != 0 && owner == m_id)
                    m_main = w;
            }
            if (m_main == nullptr)
                ::Sleep(10);
        }
    }
    ~Helper() {
        if (m_process) {
            ::TerminateProcess(m_process.get(), 0);
            ::WaitForSingleObject(m_process.get(), 5000);
        }
    }
    HWND Main() const { return m_main; }
    DWORD Id() const { return m_id; }
    // Until the helper's message box has disabled its main window.
    bool WaitDisabled() const {
        for (int i = 0; i < 500; ++i) {
            if (!::IsWindowEnabled(m_main))
                return true;
            ::Sleep(10);
        }
        return false;
    }

private:
    UniqueHandleObject m_process;
    DWORD m_id = 0;
    HWND m_main = nullptr;
};

struct WatchTest : ::testing::Test {
    void SetUp() override { ASSERT_NE(helper.Main(), nullptr) << "dialog_helper.exe did not start"; }

    Helper helper;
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
    EXPECT_EQ(desktop.ProcessOf(0), 0u);
    EXPECT_FALSE(desktop.IsVisible(0));
    const UniqueHwnd own = MakeTopLevel("own");
    EXPECT_EQ(desktop.ProcessOf(H(own.get())), ::GetCurrentProcessId());
    EXPECT_FALSE(desktop.IsVisible(H(own.get())));
    // Posts that arrive are not refused.
    desktop.PostKey(main, 0x75);
    desktop.PostClick(main);
    EXPECT_EQ(desktop.RefusedInputs(), 0u);
}

TEST_F(WatchTest, TheMessageBoxShownAfterTheWatchBegan_IsReadAsTheSystemReportsIt) {
    const Hwnd main = H(helper.Main());
    driver::AnswerWatch watch(driver, main);
    ASSERT_TRUE(watch.Watching());
    // A plain window of the client first: it is no answer.
    ::PostMessageW(helper.Main(), WM_APP + 1, 0, 0);
    ::PostMessageW(helper.Main(), WM_APP, 0, 0);
    const std::vector<driver::ClientDialog> answers = watch.Wait(10000, 300);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].caption, "提示");
    EXPECT_EQ(answers[0].texts, kAnswer);
    EXPECT_TRUE(::IsWindowVisible(ToHwnd(answers[0].window))) << "the box was pressed";

    const auto notReady = driver::CheckClientReady(desktop, main, 0);
    ASSERT_TRUE(notReady);
    EXPECT_EQ(notReady->reason, driver::NotReady::Reason::Dialog);
    EXPECT_EQ(notReady->dialog.caption, "提示");
    EXPECT_EQ(notReady->dialog.texts, kAnswer);
}

TEST_F(WatchTest, AMessageBoxUpBeforeTheWatchBegan_IsFoundOverTheDisabledMainWindow) {
    ::PostMessageW(helper.Main(), WM_APP, 0, 0);
    ASSERT_TRUE(helper.WaitDisabled());
    driver::AnswerWatch watch(driver, H(helper.Main()));
    const std::vector<driver::ClientDialog> answers = watch.Wait(3000, 0);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].texts, kAnswer);
}

TEST(KeyState, KeyDownFollowsTheKeyboard) {
    Win32Desktop desktop;
    const auto scan = static_cast<BYTE>(::MapVirtualKeyW(VK_SHIFT, MAPVK_VK_TO_VSC));
    ::keybd_event(VK_SHIFT, scan, 0, 0);
    EXPECT_TRUE(desktop.KeyDown(VK_SHIFT));
    ::keybd_event(VK_SHIFT, scan, KEYEVENTF_KEYUP, 0);
    EXPECT_FALSE(desktop.KeyDown(VK_SHIFT));
}

}  // namespace
}  // namespace kb::win32::test
