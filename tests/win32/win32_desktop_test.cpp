#include "platform/win32/win32_desktop.h"

#include <windows.h>

#include <atomic>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include "platform/win32/text.h"
#include "test_windows.h"

namespace kb::win32::test {
namespace {

// Runs the handlers of what was posted to this thread. Until then a posted message sits in the
// queue and no recorder sees it.
void Drain() {
    Win32MessagePump pump;
    pump.DispatchPending();
}

TEST(CodePage, AnsiCodePageIsChineseAndTitlesReadBackAsGbk) {
    ASSERT_EQ(::GetACP(), 936u) << "run under scripts/wine-run.sh (LC_ALL=zh_CN.UTF-8)";
    const UniqueHwnd top = MakeTopLevel("网上股票交易系统5.0");
    Win32Desktop desktop;
    // The title goes in and comes out as UTF-8, whatever the code page is.
    EXPECT_EQ(desktop.WindowText(H(top.get()), 1023), "网上股票交易系统5.0");
    // What an ANSI reader of the same title gets: the GBK bytes.
    char ansi[64] = {};
    ::GetWindowTextA(top.get(), ansi, sizeof(ansi));
    EXPECT_EQ(std::string(ansi, 4), "\xCD\xF8\xC9\xCF");  // 网上
}

class DesktopTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(TestClass(), nullptr);
        top = MakeTopLevel("Kitebar test 测试");
        ASSERT_TRUE(top);
    }
    // Runs while the window still exists, as the fixture's members are destroyed later. Messages
    // left in the queue would otherwise reach into the next test on this thread.
    void TearDown() override { Drain(); }

    UniqueHwnd top;
    Win32Desktop desktop;
};

TEST_F(DesktopTest, SetTextArrivesAsWmSetTextAndReadsBack) {
    const HWND edit = MakeChild(top.get(), L"Edit", "", 1032, ES_AUTOHSCROLL);
    Subclass log(edit);
    // The empty text is a case of its own: it must still be sent, to clear a field that holds
    // something.
    for (const std::string text : {"600000", "浦发银行 ABC", "", "一二三四五六七八九十百千万亿"}) {
        log.Clear();
        EXPECT_TRUE(desktop.SetText(H(edit), text));
        const auto sets = log.Of(WM_SETTEXT);
        ASSERT_EQ(sets.size(), 1u) << text;
        EXPECT_EQ(Narrow(sets[0].text), text);
        EXPECT_EQ(desktop.ReadText(H(edit)), text);
        EXPECT_EQ(desktop.WindowText(H(edit), 1023), text);
        // ReadText asks for the length and then the text, and WindowText adds one more WM_GETTEXT.
        // The count is 3 for the empty text too.
        EXPECT_EQ(log.Among({WM_GETTEXTLENGTH, WM_GETTEXT}).size(), 3u) << "length, text, and the title read";
    }
}

TEST_F(DesktopTest, HandleZeroDoesNothingAndReadsEmpty) {
    EXPECT_EQ(desktop.ReadText(0), "");
    EXPECT_EQ(desktop.WindowText(0, 1023), "");
    EXPECT_EQ(desktop.ClassName(0, 1023), "");
    EXPECT_EQ(desktop.ControlId(0), 0);
    EXPECT_EQ(desktop.Parent(0), 0u);
    EXPECT_TRUE(desktop.DescendantWindows(0).empty());
    EXPECT_TRUE(desktop.ChildWindows(0).empty());
    desktop.PostKey(0, VK_F6);  // PostMessage(NULL) would post to this thread
    desktop.PostClick(0);
    EXPECT_FALSE(desktop.SetText(0, "x"));
    EXPECT_FALSE(desktop.SelectComboItem(0, 1));
    // The handle -1 limits the look to messages posted to the thread and not to a window, which is
    // where a post to handle zero would end up.
    MSG message;
    EXPECT_FALSE(::PeekMessageW(&message, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE)) << "a thread message";
    // A destroyed window answers nothing.
    const HWND gone = MakeChild(top.get(), L"Edit", "gone", 1, 0);
    ::DestroyWindow(gone);
    EXPECT_EQ(desktop.ReadText(H(gone)), "");
    EXPECT_FALSE(desktop.SetText(H(gone), "x"));
}

TEST_F(DesktopTest, ReadsClassIdParentAndLimitsTextToTheBuffer) {
    const HWND label = MakeChild(top.get(), L"Static", "1234567890", 1018, 0);
    EXPECT_EQ(desktop.ClassName(H(label), 1023), "Static");
    EXPECT_EQ(desktop.ControlId(H(label)), 1018);
    EXPECT_EQ(desktop.Parent(H(label)), H(top.get()));
    // The buffer holds maxChars units with the terminator.
    EXPECT_EQ(desktop.WindowText(H(label), 5), "1234");
    // Three units hold two characters and the terminator.
    EXPECT_EQ(desktop.ClassName(H(label), 3), "St");
    const HWND big = MakeChild(top.get(), L"Static", "", 30001, 0);
    ::SetWindowLongPtrW(big, GWLP_ID, 0xFFFFFFFE);
    // The id 0xFFFFFFFE is read as a signed 32-bit number, which makes it -2.
    EXPECT_EQ(desktop.ControlId(H(big)), -2);
}

TEST_F(DesktopTest, ATopLevelWindowLiesInNoWindowEvenWhenOwned) {
    // With WS_POPUP the window passed as parent becomes the owner, so this window stays top-level.
    const UniqueHwnd owned(::CreateWindowExW(0, TestClass(), L"owned", WS_POPUP, 0, 0, 10, 10, top.get(), nullptr,
                                             ::GetModuleHandleW(nullptr), nullptr));
    ASSERT_TRUE(owned);
    EXPECT_EQ(desktop.Parent(H(top.get())), 0u);
    EXPECT_EQ(desktop.Parent(H(owned.get())), 0u);  // GetParent would give its owner
}

TEST_F(DesktopTest, SelectComboItemSetsTheSelectionAndNotifiesTheComboItself) {
    const HWND combo = MakeChild(top.get(), L"ComboBox", "", 1541, CBS_DROPDOWNLIST);
    for (const wchar_t* item : {L"限价委托", L"对方最优价格", L"本方最优价格", L"即时成交剩余撤销"})
        ::SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    Subclass log(combo);
    Subclass parentLog(top.get());
    // Indexes start at zero, so 2 picks the third item, the text read back below.
    EXPECT_TRUE(desktop.SelectComboItem(H(combo), 2));
    const auto seen = log.Among({CB_SETCURSEL, WM_COMMAND});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, static_cast<UINT>(CB_SETCURSEL));
    EXPECT_EQ(seen[0].wParam, 2u);
    EXPECT_EQ(seen[0].lParam, 0);
    EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_COMMAND));
    // The low word, where a control's id normally goes, is 0 and not 1541. The notification code
    // is in the high word.
    EXPECT_EQ(seen[1].wParam, MAKEWPARAM(0, CBN_SELCHANGE));
    EXPECT_EQ(seen[1].lParam, reinterpret_cast<LPARAM>(combo));
    EXPECT_EQ(::SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(desktop.ReadText(H(combo)), "本方最优价格");
    // An index past the list: both messages still go, and the combo says it
    // took none (Windows then selects nothing, Wine keeps the selection).
    EXPECT_FALSE(desktop.SelectComboItem(H(combo), 4));
    // The recorder was not cleared, so the two messages of the first call and the two of this one
    // make 4.
    EXPECT_EQ(log.Among({CB_SETCURSEL, WM_COMMAND}).size(), 4u);
}

TEST_F(DesktopTest, PostedKeysArriveAsKeyDownAndKeyUpWithLParamZero) {
    Subclass log(top.get());
    for (const std::uint8_t key : {VK_F6, VK_F1, VK_F2}) {
        log.Clear();
        desktop.PostKey(H(top.get()), key);
        // Checked before Drain: a sent message would already be in the record here.
        EXPECT_TRUE(log.Among({WM_KEYDOWN, WM_KEYUP}).empty()) << "posted, not sent";
        Drain();
        const auto seen = log.Among({WM_KEYDOWN, WM_KEYUP});
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_KEYDOWN));
        EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_KEYUP));
        for (const Seen& s : seen) {
            EXPECT_EQ(s.wParam, key);
            EXPECT_EQ(s.lParam, 0);
        }
    }
}

TEST_F(DesktopTest, PostedClickOnARealButtonReachesTheParentAsBnClicked) {
    const HWND button = MakeChild(top.get(), L"Button", "买入[B]", 1006, BS_PUSHBUTTON);
    Subclass buttonLog(button);
    Subclass parentLog(top.get());
    // The button's own procedure turns the press and release into a click, so the test also shows
    // that the position 0,0 counts as inside the button.
    desktop.PostClick(H(button));
    Drain();
    const auto clicks = buttonLog.Among({WM_LBUTTONDOWN, WM_LBUTTONUP});
    ASSERT_EQ(clicks.size(), 2u);
    EXPECT_EQ(clicks[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    for (const Seen& s : clicks) {
        EXPECT_EQ(s.wParam, 0u);
        EXPECT_EQ(s.lParam, 0);
    }
    // The button sends this while it handles the release, so the one Drain above is enough for it
    // to arrive.
    const auto commands = parentLog.Of(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(1006, BN_CLICKED));
    EXPECT_EQ(commands[0].lParam, reinterpret_cast<LPARAM>(button));
}

// Filled by GridProc, one entry for each key message. It is global because a window procedure gets
// no pointer to the test.
std::vector<bool> g_ctrlDownAtKey;

LRESULT CALLBACK GridProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The top bit tells whether the key is down at this moment, and it has to be asked while the
    // message is handled.
    if (message == WM_KEYDOWN || message == WM_KEYUP)
        g_ctrlDownAtKey.push_back((::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(DesktopTest, SendCtrlKeySendsKeyDownAndUpBetweenCtrlPressAndRelease) {
    RegisterTestClass(L"KbGrid", GridProc);
    const HWND grid = MakeChild(top.get(), L"KbGrid", "", 1047, 0);
    Subclass log(grid);
    g_ctrlDownAtKey.clear();
    desktop.SendCtrlKey(H(grid), 'C');
    const auto seen = log.Among({WM_KEYDOWN, WM_KEYUP});  // sent: there before any dispatch
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(seen[1].message, static_cast<UINT>(WM_KEYUP));
    for (const Seen& s : seen) {
        EXPECT_EQ(s.wParam, static_cast<WPARAM>('C'));
        EXPECT_EQ(s.lParam, 0);
    }
    EXPECT_EQ(g_ctrlDownAtKey, (std::vector<bool>{true, true})) << "Ctrl is held while the key is handled";
    Drain();
    EXPECT_EQ(::GetAsyncKeyState(VK_CONTROL) & 0x8000, 0) << "and released afterwards";
}

TEST_F(DesktopTest, DescendantsComeDepthFirstAndChildrenInZOrder) {
    const HWND a = MakeChild(top.get(), TestClass(), "a", 1, 0);
    const HWND a1 = MakeChild(a, L"Static", "a1", 11, 0);
    const HWND a1x = MakeChild(a1, L"Static", "a1x", 111, 0);
    const HWND a2 = MakeChild(a, L"Edit", "a2", 12, 0);
    const HWND b = MakeChild(top.get(), TestClass(), "b", 2, 0);
    const HWND b1 = MakeChild(b, L"Button", "b1", 21, 0);
    // The branch under a is finished, down to a1x, before b begins.
    EXPECT_EQ(desktop.DescendantWindows(H(top.get())), (std::vector<Hwnd>{H(a), H(a1), H(a1x), H(a2), H(b), H(b1)}));
    EXPECT_EQ(desktop.ChildWindows(H(top.get())), (std::vector<Hwnd>{H(a), H(b)}));
    EXPECT_TRUE(desktop.DescendantWindows(H(b1)).empty());
    const auto tops = desktop.TopLevelWindows();
    // Looks for single windows and does not compare the whole list, since other top-level windows
    // may exist on the desktop.
    EXPECT_NE(std::find(tops.begin(), tops.end(), H(top.get())), tops.end());
    EXPECT_EQ(std::find(tops.begin(), tops.end(), H(a)), tops.end());
}

// A control that answers WM_GETTEXTLENGTH and WM_GETTEXT the way its test
// case says, including the wrong ways.
struct LyingControl {
    const char* name;
    // Signed and as wide as a message result, so a case can report a negative length.
    LONG_PTR reportedLength;
    bool writesTerminator;
    bool fillsWholeBuffer;
    std::wstring expected;
};

// The case LyingProc plays at the moment. While it is null, as during the control's creation, the
// window behaves normally.
std::atomic<const LyingControl*> g_lying{nullptr};
constexpr wchar_t kLyingText[] = L"股票ABCDEFGH";

LRESULT CALLBACK LyingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const LyingControl* c = g_lying.load();
    if (c != nullptr && message == WM_GETTEXTLENGTH)
        return c->reportedLength;
    if (c != nullptr && message == WM_GETTEXT) {
        auto* out = reinterpret_cast<wchar_t*>(lParam);
        const std::wstring text = kLyingText;
        // The size the reader offers, in characters and with the terminator counted.
        const std::size_t room = wParam;
        std::size_t n = 0;
        // Fills every unit and returns the full size, leaving no room for a terminator. A reader
        // that trusts one to be there would run past its buffer.
        if (c->fillsWholeBuffer) {
            for (; n < room; ++n)
                out[n] = L'X';
            return static_cast<LRESULT>(n);
        }
        // Keeps one unit back for the terminator: a room of 5 takes 4 characters.
        for (; n + 1 < room && n < text.size(); ++n)
            out[n] = text[n];
        if (c->writesTerminator && room > 0)
            out[n] = L'\0';
        return static_cast<LRESULT>(n);
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

TEST_F(DesktopTest, ReadTextIsSafeAgainstWrongLengthsAndMissingTerminators) {
    RegisterTestClass(L"KbLyingControl", LyingProc);
    const HWND control = MakeChild(top.get(), L"KbLyingControl", "", 1, 0);
    const LyingControl cases[] = {
        {"honest", 10, true, false, L"股票ABCDEFGH"},
        {"too short", 4, true, false, L"股票AB"},
        {"too long", 5000, true, false, L"股票ABCDEFGH"},
        {"zero", 0, true, false, L""},
        {"negative", -7, true, false, L""},
        {"absurd", 0x7FFFFFFF, true, false, L"股票ABCDEFGH"},
        {"no terminator", 10, false, false, L"股票ABCDEFGH"},
        {"no terminator, short", 3, false, false, L"股票A"},
        {"fills the whole buffer", 6, false, true, L"XXXXXXX"},
    };
    for (const LyingControl& c : cases) {
        g_lying = &c;
        EXPECT_EQ(desktop.ReadText(H(control)), Narrow(c.expected)) << c.name;
    }
    g_lying = nullptr;
}

// A window whose thread stops answering: it takes no messages until told to.
class HungWindow {
public:
    // A manual-reset event that starts unset. The window's thread waits on it and takes no
    // messages meanwhile.
    HungWindow() : m_release(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        UniqueHandleObject ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        // A window belongs to the thread that creates it, so it has to be made in here. The
        // constructor waits for the ready event, after which m_window is set and can be read by
        // the test.
        m_thread = std::thread([this, &ready] {
            m_window = ::CreateWindowExW(0, L"Edit", L"hung", WS_OVERLAPPED, 0, 0, 100, 30, nullptr, nullptr,
                                         ::GetModuleHandleW(nullptr), nullptr);
            // Late messages (the ones the bar gave up on) must not touch
            // buffers that are gone by then.
            ::SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&HungWindow::Ignore));
            ::SetEvent(ready.get());
            ::WaitForSingleObject(m_release.get(), 30000);
            ::DestroyWindow(m_window);
        });
        ::WaitForSingleObject(ready.get(), 10000);
    }
    ~HungWindow() {
        ::SetEvent(m_release.get());
        // The thread uses this object's members, so it must have ended before they are destroyed.
        m_thread.join();
    }
    HWND window() const { return m_window; }

private:
    // Answers the text messages without touching lParam, which may point to a buffer of a caller
    // that has stopped waiting.
    static LRESULT CALLBACK Ignore(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_SETTEXT || message == WM_GETTEXT || message == WM_GETTEXTLENGTH)
            return 0;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    UniqueHandleObject m_release;
    HWND m_window = nullptr;
    std::thread m_thread;
};

TEST(HungClient, SentMessagesGiveUpAfterTheBound) {
    HungWindow hung;
    ASSERT_NE(hung.window(), nullptr);
    Win32Desktop desktop(std::chrono::milliseconds(300));
    const DWORD start = ::GetTickCount();
    // Reported, so order entry does not press the button over stale fields.
    EXPECT_FALSE(desktop.SetText(H(hung.window()), "600000"));
    EXPECT_EQ(desktop.ReadText(H(hung.window())), "");
    EXPECT_FALSE(desktop.SelectComboItem(H(hung.window()), 1));
    desktop.SendCtrlKey(H(hung.window()), 'C');
    // Unsigned subtraction stays right even when the tick count wraps around to zero in between.
    const DWORD elapsed = ::GetTickCount() - start;
    // Four sends of 300 ms each; the hung thread itself would wait 30 s.
    EXPECT_LT(elapsed, 10000u);
    // Shows that the calls really waited for the window and did not fail at once.
    EXPECT_GE(elapsed, 300u);
}

// A window whose thread is busy for a while after it is made, as a client is
// while it rebuilds a page, and then runs its message loop.
class BusyWindow {
public:
    explicit BusyWindow(DWORD busyMs) {
        UniqueHandleObject ready(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        m_thread = std::thread([this, busyMs, &ready] {
            m_window = ::CreateWindowExW(0, TestClass(), L"busy", WS_OVERLAPPED, 0, 0, 100, 30, nullptr, nullptr,
                                         ::GetModuleHandleW(nullptr), nullptr);
            // Stored before the ready event is set, because the destructor needs it to end the
            // thread.
            m_threadId = ::GetCurrentThreadId();
            ::SetEvent(ready.get());
            ::Sleep(busyMs);
            // Taken before the loop starts, so no message can have been answered at an earlier
            // time.
            m_freeAt = ::GetTickCount();
            MSG msg;
            // Ends on WM_QUIT, which gives 0, and on an error, which gives -1.
            while (::GetMessageW(&msg, nullptr, 0, 0) > 0)
                ::DispatchMessageW(&msg);
            ::DestroyWindow(m_window);
        });
        ::WaitForSingleObject(ready.get(), 10000);
    }
    ~BusyWindow() {
        ::PostThreadMessageW(m_threadId, WM_QUIT, 0, 0);
        // WM_QUIT ends the loop, and the thread destroys its own window before the join returns.
        m_thread.join();
    }
    HWND window() const { return m_window; }
    DWORD freeAt() const { return m_freeAt; }

private:
    HWND m_window = nullptr;
    DWORD m_threadId = 0;
    // Written by the window's thread while the test may read it. Zero means the busy time is not
    // over yet.
    std::atomic<DWORD> m_freeAt{0};
    std::thread m_thread;
};

TEST(BusyClient, SynchronizeReturnsOnceTheWindowsThreadIsBackInItsLoop) {
    BusyWindow busy(300);
    ASSERT_NE(busy.window(), nullptr);
    Win32Desktop desktop;
    desktop.PostKey(H(busy.window()), VK_F6);
    desktop.Synchronize(H(busy.window()));
    const DWORD returned = ::GetTickCount();
    // Without this check the comparison below would hold for a thread that is still busy, as any
    // time is at least 0.
    ASSERT_NE(busy.freeAt(), 0u);
    EXPECT_GE(returned, busy.freeAt());
}

TEST(HungClient, SynchronizeGivesUpAfterTheBound) {
    HungWindow hung;
    ASSERT_NE(hung.window(), nullptr);
    Win32Desktop desktop(std::chrono::milliseconds(300));
    const DWORD start = ::GetTickCount();
    desktop.Synchronize(H(hung.window()));
    // Handle zero has no thread to wait for. The time limit below covers both calls.
    desktop.Synchronize(0);
    EXPECT_LT(::GetTickCount() - start, 10000u);
}

}  // namespace
}  // namespace kb::win32::test
