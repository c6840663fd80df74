// The bar as the system shows it: real windows, real input through
// SendInput, the system's hotkeys, tray and menus.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "app/main_form.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_desktop.h"
#include "screen_capture.h"
#include "tests/win32/test_windows.h"
#include "ui/application.h"
#include "ui/win32/control_window.h"
#include "ui/win32/win32_backend.h"
#include "window_test.h"

namespace kb::app {
namespace {

using test::ScreenShot;

std::string ArtifactPath(const std::string& name) {
    const std::wstring dir = L"" KB_ARTIFACT_DIR;
    for (std::size_t slash = dir.find(L'/', 3); slash != std::wstring::npos; slash = dir.find(L'/', slash + 1))
        ::CreateDirectoryW(dir.substr(0, slash).c_str(), nullptr);
    ::CreateDirectoryW(dir.c_str(), nullptr);
    return std::string(KB_ARTIFACT_DIR) + "/" + name;
}

void SendKey(WORD vk, bool down) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    ::SendInput(1, &input, sizeof input);
}

// Presses key with the modifiers held, then lets everything go.
void Press(WORD vk, std::initializer_list<WORD> modifiers = {}) {
    for (WORD m : modifiers)
        SendKey(m, true);
    SendKey(vk, true);
    SendKey(vk, false);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
        SendKey(*it, false);
}

void SendMouse(DWORD flags) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    ::SendInput(1, &input, sizeof input);
}

RECT ScreenRect(HWND window) {
    RECT rc{};
    ::GetWindowRect(window, &rc);
    return rc;
}

// Inside a menu's own loop: what the open menu showed, and a screenshot.
struct MenuProbe {
    bool seen = false;
    int items = 0;
    RECT place{};
    std::string shot;
};
MenuProbe* g_probe = nullptr;

void CALLBACK ProbeMenu(HWND, UINT, UINT_PTR id, DWORD) {
    HWND menu = ::FindWindowW(L"#32768", nullptr);
    if (!g_probe || !menu || !::IsWindowVisible(menu))
        return;
    ::KillTimer(nullptr, id);
    g_probe->seen = true;
    if (auto handle = reinterpret_cast<HMENU>(::SendMessageW(menu, 0x01E1 /* MN_GETHMENU */, 0, 0)))
        g_probe->items = ::GetMenuItemCount(handle);
    ::GetWindowRect(menu, &g_probe->place);
    ::Sleep(100);  // let the menu finish painting before the picture
    if (!g_probe->shot.empty())
        ScreenShot::TakeScreen().Save(ArtifactPath(g_probe->shot));
    Press(VK_ESCAPE);
}

// Inside a message box's own loop: its default button, then Enter.
struct BoxProbe {
    bool seen = false;
    bool okDefault = false;
    bool cancelDefault = false;
    std::wstring okText;
};
BoxProbe* g_box = nullptr;

void CALLBACK ProbeBox(HWND, UINT, UINT_PTR id, DWORD) {
    HWND box = ::FindWindowW(L"#32770", L"Kitebar");
    if (!g_box || !box || !::IsWindowVisible(box))
        return;
    ::KillTimer(nullptr, id);
    g_box->seen = true;
    const auto isDefault = [box](int id) {
        return (::GetWindowLongW(::GetDlgItem(box, id), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
    };
    g_box->okDefault = isDefault(IDOK);
    g_box->cancelDefault = isDefault(IDCANCEL);
    wchar_t text[32]{};
    ::GetWindowTextW(::GetDlgItem(box, IDOK), text, 32);
    g_box->okText = text;
    ::SetForegroundWindow(box);
    Press(VK_RETURN);
}

// One bar for the whole suite: under Wine without a window manager, hiding a
// window or removing a tray icon waits seconds for the unmapping, so the bar
// is made and destroyed once.
struct Harness {
    kb::win32::Win32Desktop desktop;
    kb::win32::Win32Clock clock;
    kb::win32::Win32MessagePump pump;
    kb::win32::Win32Clipboard clipboard;
    ui::win32::Win32Backend backend{::GetModuleHandleW(nullptr)};
    ui::Application app{backend};
    std::vector<std::string> trace;
    std::unique_ptr<TfrmMain> bar;
    Harness() {
        pump.SetFilter([this](MSG& msg) { return backend.PreTranslate(msg); });
        app.SetTitle("Kitebar");
        bar = std::make_unique<TfrmMain>(app, Seams{desktop, pump, clock, clipboard});
        bar->SetTrace([this](const std::string& name) { trace.push_back(name); });
    }
};

class BarWindow : public test::SuiteHarness<Harness> {
protected:
    void SetUp() override {
        ASSERT_TRUE(bar) << "the bar is gone";
        bar->btSell.SetEnabled(true);
        if (!bar->Visible())
            bar->MIMinClick();
        hwnd = reinterpret_cast<HWND>(bar->Handle());
        Activate(hwnd);
        Settle();
        trace.clear();
    }
    void TearDown() override { g_probe = nullptr; }

    // Dispatches, through the bar's keyboard rules, until done() or the
    // time is up.
    bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000) {
        return test::PumpUntil(backend, done, timeoutMs);
    }
    void Settle() {
        int rounds = 0;
        PumpUntil([&] { return ++rounds > 5; });
    }
    void Activate(HWND window) { test::Activate(backend, window); }
    void Focus(ui::Control& control) {
        Activate(hwnd);
        control.SetFocus();
        PumpUntil([&] { return control.Focused(); });
    }
    int Count(const std::string& name) const { return static_cast<int>(std::count(trace.begin(), trace.end(), name)); }

    ui::win32::Win32Backend& backend = s_harness->backend;
    kb::win32::Win32Clipboard& clipboard = s_harness->clipboard;
    std::vector<std::string>& trace = s_harness->trace;
    std::unique_ptr<TfrmMain>& bar = s_harness->bar;
    HWND hwnd = nullptr;
};

// A window of another kind that takes the focus away from the bar, and
// counts the F11/F12 key presses that reach it.
class OtherWindow {
public:
    OtherWindow() {
        kb::win32::test::RegisterTestClass(L"KbOtherProgram", &OtherWindow::Proc);
        m_hwnd = ::CreateWindowExW(0, L"KbOtherProgram", L"other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 300, 300, 200,
                                   nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
        s_keys = 0;
    }
    ~OtherWindow() { ::DestroyWindow(m_hwnd); }
    HWND Hwnd() const { return m_hwnd; }
    static int Keys() { return s_keys; }

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_KEYDOWN && (wParam == VK_F11 || wParam == VK_F12))
            ++s_keys;
        return ::DefWindowProcW(hwnd, message, wParam, lParam);
    }
    HWND m_hwnd;
    static inline int s_keys = 0;
};

// Before the other tests move the mouse over the bar: the tooltips are made
// at the first move over a control, and that move shows its hint.
TEST_F(BarWindow, AControlsHintShowsWhileTheMouseRestsOnIt) {
    const auto shown = [] {
        HWND found = nullptr;
        ::EnumThreadWindows(
            ::GetCurrentThreadId(),
            [](HWND w, LPARAM param) {
                wchar_t cls[32]{};
                ::GetClassNameW(w, cls, 32);
                if (std::wstring(cls) != TOOLTIPS_CLASSW || !::IsWindowVisible(w))
                    return TRUE;
                *reinterpret_cast<HWND*>(param) = w;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&found));
        return found;
    };
    for (ui::Control* control : {static_cast<ui::Control*>(&bar->btBuy), static_cast<ui::Control*>(&bar->count)}) {
        const HWND child = static_cast<ui::win32::ControlWindow*>(control->Peer())->Hwnd();
        const RECT rc = ScreenRect(child);
        ::SetCursorPos((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
        HWND tip = nullptr;
        ASSERT_TRUE(PumpUntil(
            [&] {
                tip = shown();
                TTTOOLINFOW tool{};
                tool.cbSize = TTTOOLINFOW_V2_SIZE;
                return tip && ::SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool)) &&
                       tool.uId == reinterpret_cast<UINT_PTR>(child);
            },
            5000))
            << control->Name();
        wchar_t text[512]{};
        TTTOOLINFOW tool{};
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        tool.lpszText = text;
        ASSERT_TRUE(::SendMessageW(tip, TTM_GETCURRENTTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
        EXPECT_EQ(kb::win32::Narrow(text), control->Hint());
        ScreenShot::TakeScreen().Save(ArtifactPath("hint-" + control->Name() + ".bmp"));
    }
    ::SetCursorPos(0, 0);
    EXPECT_TRUE(PumpUntil([&] { return shown() == nullptr; }, 5000));
}

TEST_F(BarWindow, IsAPopupWithABorder_ToolWindowOnTop_With448x26ClientArea) {
    const auto style = static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongW(hwnd, GWL_EXSTYLE));
    EXPECT_EQ(style & ~(WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN), 0x80800000u) << std::hex << style;
    EXPECT_EQ(exStyle, 0x88u) << std::hex << exStyle;
    RECT client{};
    ::GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 448);
    EXPECT_EQ(client.bottom, 26);
    const RECT window = ScreenRect(hwnd);
    EXPECT_EQ(window.left, 828);
    EXPECT_EQ(window.top, 32);
    EXPECT_EQ(::GetWindow(hwnd, GW_OWNER), nullptr);  // the desktop owns it: no owner of ours
}

TEST_F(BarWindow, CtrlF11AndF12ReachTheButtons_FromAnotherWindowAndWhileHidden_ButNotWithShift) {
    OtherWindow other;
    Activate(other.Hwnd());
    ASSERT_EQ(::GetForegroundWindow(), other.Hwnd());

    Press(VK_F11, {VK_CONTROL});
    ASSERT_TRUE(PumpUntil([&] { return Count("btBuyClick") == 1; }));
    Press(VK_F12, {VK_CONTROL});
    ASSERT_TRUE(PumpUntil([&] { return Count("btSellClick") == 1; }));
    EXPECT_EQ(OtherWindow::Keys(), 0);  // taken by the hotkey

    bar->MIMinClick();
    ASSERT_FALSE(::IsWindowVisible(hwnd));
    Activate(other.Hwnd());
    Press(VK_F11, {VK_CONTROL});
    ASSERT_TRUE(PumpUntil([&] { return Count("btBuyClick") == 2; }));

    // Not registered: it reaches the other window. The Ctrl+F12 after it
    // marks the end, since input arrives in order.
    Press(VK_F11, {VK_CONTROL, VK_SHIFT});
    Press(VK_F12, {VK_CONTROL});
    ASSERT_TRUE(PumpUntil([&] { return Count("btSellClick") == 2; }));
    EXPECT_EQ(Count("btBuyClick"), 2);
    EXPECT_EQ(OtherWindow::Keys(), 1);
}

TEST_F(BarWindow, EnterClicksTheDefaultButton_FromTheBoxesAndCheckBoxes_AndAFocusedButtonItself) {
    int expectedBuys = 0;
    for (ui::Control* control : std::initializer_list<ui::Control*>{&bar->count, &bar->code, &bar->cbMMC}) {
        Focus(*control);
        Press(VK_RETURN);
        ++expectedBuys;
        EXPECT_TRUE(PumpUntil([&] { return Count("btBuyClick") == expectedBuys; })) << control->Name();
    }
    Focus(bar->btSell);
    Press(VK_RETURN);
    EXPECT_TRUE(PumpUntil([&] { return Count("btSellClick") == 1; }));
    EXPECT_EQ(Count("btBuyClick"), expectedBuys);
}

// A key held down repeats: the box types each repeat, a shortcut or Enter
// starts its command once per press.
TEST_F(BarWindow, AHeldKeyTypesOnButAShortcutOrEnterRunsOncePerPress) {
    const auto hold = [](WORD vk, int downs) {
        for (int i = 0; i < downs; ++i)
            SendKey(vk, true);
        SendKey(vk, false);
    };
    bar->code.SetText("");
    Focus(bar->code);
    hold('5', 3);
    EXPECT_TRUE(PumpUntil([&] { return bar->code.Text() == "555"; })) << bar->code.Text();

    hold(VK_RETURN, 4);
    ASSERT_TRUE(PumpUntil([&] { return Count("btBuyClick") == 1; }));
    Focus(bar->count);
    SendKey(VK_CONTROL, true);
    hold('A', 4);
    SendKey(VK_CONTROL, false);
    ASSERT_TRUE(PumpUntil([&] { return Count("mi1to2Click") == 1; }));
    // A second press is a second command; the repeats came before it.
    Press('A', {VK_CONTROL});
    ASSERT_TRUE(PumpUntil([&] { return Count("mi1to2Click") >= 2; }));
    Settle();
    EXPECT_EQ(Count("mi1to2Click"), 2);
    EXPECT_EQ(Count("btBuyClick"), 1);
    bar->code.SetText("");  // as the tests after this one find the box
}

// Windows ends the program after WM_ENDSESSION without closing its windows;
// a session end that was called off is no end.
TEST_F(BarWindow, TheEndOfTheWindowsSessionReachesTheForm) {
    int ends = 0;
    bar->OnEndSession = [&] { ++ends; };
    ::SendMessageW(hwnd, WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(ends, 0);
    ::SendMessageW(hwnd, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    EXPECT_EQ(ends, 1);
    bar->OnEndSession = nullptr;
    EXPECT_TRUE(bar->Visible());
}

TEST_F(BarWindow, TabVisitsTheControlsInTabOrder) {
    Focus(bar->moveit);
    const std::vector<ui::Control*> order = {&bar->btBuy, &bar->code,      &bar->btSell, &bar->count,
                                             &bar->cbMMC, &bar->cbXianJia, &bar->moveit};
    for (ui::Control* next : order) {
        Press(VK_TAB);
        EXPECT_TRUE(PumpUntil([&] { return next->Focused(); })) << next->Name();
    }
}

TEST_F(BarWindow, CtrlCInCount_SelectsAQuarterInsteadOfCopying) {
    clipboard.WriteUnicodeText("trader's text");
    bar->count.SetText("700");
    Focus(bar->count);
    ::SendMessageW(::GetFocus(), EM_SETSEL, 0, -1);
    Press('C', {VK_CONTROL});
    ASSERT_TRUE(PumpUntil([&] { return Count("mi1to4Click") == 1; }));
    Settle();
    EXPECT_EQ(clipboard.ReadUnicodeText(), "trader's text");
    // Ctrl+A is 1/2 in the box, not "select all".
    Press('A', {VK_CONTROL});
    EXPECT_TRUE(PumpUntil([&] { return Count("mi1to2Click") == 1; }));
}

TEST_F(BarWindow, CodeBoxTypesDigitsAndDotOnly_AndItsCtrlCCopiesNothing) {
    clipboard.WriteUnicodeText("kept");
    Focus(bar->code);
    for (WORD vk : {WORD{'6'}, WORD{'A'}, WORD{'0'}, WORD{VK_OEM_MINUS}, WORD{'0'}, WORD{VK_OEM_PERIOD}, WORD{'5'},
                    WORD{VK_SPACE}})
        Press(vk);
    ASSERT_TRUE(PumpUntil([&] { return bar->code.Text() == "600.5"; })) << bar->code.Text();
    ::SendMessageW(::GetFocus(), EM_SETSEL, 0, -1);
    Press('C', {VK_CONTROL});
    Press(VK_BACK);
    ASSERT_TRUE(PumpUntil([&] { return bar->code.Text().empty(); })) << bar->code.Text();
    EXPECT_EQ(clipboard.ReadUnicodeText(), "kept");
    EXPECT_TRUE(trace.empty() || Count("mi1to4Click") == 0);

    // What an input method types, and characters beyond the basic plane
    // (two halves), pass the same filter.
    const HWND box = ::GetFocus();
    ::SendMessageW(box, WM_IME_CHAR, L'买', 1);
    ::SendMessageW(box, WM_CHAR, 0xD83D, 1);
    ::SendMessageW(box, WM_CHAR, 0xDE00, 1);
    ::SendMessageW(box, WM_IME_CHAR, L'7', 1);
    Settle();
    EXPECT_EQ(bar->code.Text(), "7");
    bar->code.SetText("");
}

TEST_F(BarWindow, DoubleClickOnAColourButton_ClicksOnce) {
    ::SetCursorPos(828 + 1 + 179 + 30, 32 + 1 + 13);
    for (int i = 0; i < 2; ++i) {
        SendMouse(MOUSEEVENTF_LEFTDOWN);
        SendMouse(MOUSEEVENTF_LEFTUP);
    }
    ASSERT_TRUE(PumpUntil([&] { return Count("btSellClick") == 1; }));
    Settle();
    EXPECT_EQ(Count("btSellClick"), 1);
}

TEST_F(BarWindow, Painting_FaceAndCaptionColours_PressedFocusedAndDisabled) {
    const COLORREF face = RGB(57, 60, 57);
    const int left = 828 + 1;  // client origin inside the 1-pixel border
    const int top = 32 + 1;
    const RECT buy{left + 31, top, left + 92, top + 26};
    const RECT sell{left + 179, top, left + 240, top + 26};
    Focus(bar->code);
    Settle();
    ScreenShot normal = ScreenShot::Take(ScreenRect(hwnd));
    normal.Save(ArtifactPath("bar-normal.bmp"));
    EXPECT_EQ(normal.At(buy.left + 4, top + 13), face);
    EXPECT_EQ(normal.At(sell.left + 4, top + 13), face);
    EXPECT_EQ(normal.At(left + 93, top + 13), face);   // the bar between the buttons
    EXPECT_EQ(normal.At(left + 100, top + 13), face);  // the code box takes the bar's colour
    // The captions may be drawn smoothed: their strokes blend into the face.
    EXPECT_GT(normal.Count(buy, RGB(255, 0, 0), 0x40), 20);
    EXPECT_GT(normal.Count(sell, RGB(0, 255, 0), 0x40), 20);
    // The default button without the focus: the outline only.
    EXPECT_EQ(normal.At(buy.left, top + 13), ::GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_NE(normal.At(sell.left, top + 13), ::GetSysColor(COLOR_WINDOWFRAME));

    // Buy held down: flat, outlined in the shadow colour inside the outline.
    ::SetCursorPos((buy.left + buy.right) / 2, top + 13);
    SendMouse(MOUSEEVENTF_LEFTDOWN);
    PumpUntil([&] { return bar->btBuy.Focused(); });
    Settle();
    ScreenShot pressed = ScreenShot::Take(ScreenRect(hwnd));
    pressed.Save(ArtifactPath("bar-buy-pressed.bmp"));
    SendMouse(MOUSEEVENTF_LEFTUP);
    PumpUntil([&] { return Count("btBuyClick") == 1; });
    EXPECT_EQ(pressed.At(buy.left, top + 13), ::GetSysColor(COLOR_WINDOWFRAME));
    EXPECT_EQ(pressed.At(buy.left + 1, top + 13), ::GetSysColor(COLOR_BTNSHADOW));
    EXPECT_EQ(pressed.At(buy.left + 2, top + 13), face);
    EXPECT_EQ(pressed.At(buy.left + 2, top + 2), face);  // no raised frame

    // Sell focused: outline and the dotted focus rectangle four pixels in.
    Focus(bar->btSell);
    Settle();
    ScreenShot focused = ScreenShot::Take(ScreenRect(hwnd));
    focused.Save(ArtifactPath("bar-sell-focused.bmp"));
    EXPECT_EQ(focused.At(sell.left, top + 13), ::GetSysColor(COLOR_WINDOWFRAME));
    int dotted = 0;
    for (int y = top + 5; y < top + 21; ++y)
        dotted += focused.At(sell.left + 4, y) != face ? 1 : 0;
    EXPECT_GE(dotted, 4);
    EXPECT_NE(focused.At(buy.left, top + 13), ::GetSysColor(COLOR_WINDOWFRAME));  // Buy no longer shows as default

    // Sell disabled: greyed frame, embossed caption, no lime.
    Focus(bar->count);
    bar->btSell.SetEnabled(false);
    Settle();
    ScreenShot disabled = ScreenShot::Take(ScreenRect(hwnd));
    disabled.Save(ArtifactPath("bar-sell-disabled.bmp"));
    EXPECT_EQ(disabled.Count(sell, RGB(0, 255, 0), 0x40), 0);
    const RECT caption{sell.left + 10, top + 3, sell.right - 10, top + 23};
    EXPECT_GT(disabled.Count(caption, ::GetSysColor(COLOR_BTNHIGHLIGHT)), 10);
    EXPECT_GT(disabled.Count(caption, ::GetSysColor(COLOR_BTNSHADOW)), 10);
    bar->btSell.SetEnabled(true);
}

TEST_F(BarWindow, RightClickOpensTheSystemsPopupMenus_CountThePreset_ButtonsTheMain) {
    struct Case {
        ui::Control* on;
        int items;
        const char* shot;
    };
    const Case cases[] = {
        {&bar->count, 8 + 14, "menu-pop.bmp"},  // the eight default presets above the fixed items
        {&bar->btBuy, 23 - 4 - 1, "menu-popmain-buy.bmp"},
        {&bar->btSell, 23 - 1, "menu-popmain-sell.bmp"},
    };
    const int left = 828 + 1;
    const int top = 32 + 1;
    for (const Case& c : cases) {
        MenuProbe probe;
        probe.shot = c.shot;
        g_probe = &probe;
        ::SetTimer(nullptr, 0, 50, &ProbeMenu);
        ::SetCursorPos(left + c.on->Left() + c.on->Width() / 2, top + 13);
        SendMouse(MOUSEEVENTF_RIGHTDOWN);
        SendMouse(MOUSEEVENTF_RIGHTUP);
        EXPECT_TRUE(PumpUntil([&] { return probe.seen && !::FindWindowW(L"#32768", nullptr); }, 5000)) << c.shot;
        EXPECT_EQ(probe.items, c.items) << c.shot;
        EXPECT_EQ(c.on == &bar->count ? bar->pop.PopupComponent() : bar->popmain.PopupComponent(), c.on);
        g_probe = nullptr;
    }
}

// What the system sends when the bar is dragged onto a display of another
// DPI: the new DPI and the window rectangle it suggests there.
void ChangeDpi(HWND hwnd, int dpi, const RECT& suggested) {
    ::SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
}

int Scaled(int length, int dpi) {
    return ::MulDiv(length, dpi, 96);
}

TEST_F(BarWindow, OnADisplayOfAnotherDpi_TheDesignIsScaled_ThePlaceIsKept_AndTheClampUsesTheScaledSize) {
    const RECT designed = ScreenRect(hwnd);
    ASSERT_EQ(designed.right - designed.left, 450) << "the suite runs at 96 DPI";
    Focus(bar->code);
    for (const int dpi : {144, 192, 120, 96}) {
        SCOPED_TRACE(dpi);
        // Where the next display puts it; the window gets the size of the
        // client area at that DPI inside its one-pixel border.
        const RECT suggested{100, 120, 100 + Scaled(448, dpi) + 2, 120 + Scaled(26, dpi) + 2};
        ChangeDpi(hwnd, dpi, suggested);
        Settle();
        RECT client{};
        ::GetClientRect(hwnd, &client);
        EXPECT_EQ(client.right, Scaled(448, dpi));
        EXPECT_EQ(client.bottom, Scaled(26, dpi));
        // The model keeps the window's place and size in screen pixels, as
        // the registry stores the place.
        EXPECT_EQ(bar->Left(), 100);
        EXPECT_EQ(bar->Top(), 120);
        EXPECT_EQ(bar->Width(), suggested.right - suggested.left);
        EXPECT_EQ(bar->Height(), suggested.bottom - suggested.top);

        POINT origin{0, 0};
        ::ClientToScreen(hwnd, &origin);
        for (ui::Control* control : bar->AllControls()) {
            const HWND child = static_cast<ui::win32::ControlWindow*>(control->Peer())->Hwnd();
            const RECT r = ScreenRect(child);
            EXPECT_EQ(r.left - origin.x, Scaled(control->Left(), dpi)) << control->Name();
            EXPECT_EQ(r.top - origin.y, Scaled(control->Top(), dpi)) << control->Name();
            EXPECT_EQ(r.right - r.left, Scaled(control->Width(), dpi)) << control->Name();
            EXPECT_EQ(r.bottom - r.top, Scaled(control->Height(), dpi)) << control->Name();
            LOGFONTW font{};
            ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(child, WM_GETFONT, 0, 0)), sizeof font, &font);
            EXPECT_EQ(font.lfHeight, -Scaled(control->GetFont().height, dpi)) << control->Name();
        }

        // The face fills the whole scaled button inside its frame, with the
        // default button's outline one pixel wide as at 96 DPI.
        const COLORREF face = RGB(57, 60, 57);
        const RECT buy{origin.x + Scaled(31, dpi), origin.y, origin.x + Scaled(31, dpi) + Scaled(61, dpi),
                       origin.y + Scaled(26, dpi)};
        const int middle = (buy.top + buy.bottom) / 2;
        const ScreenShot shot = ScreenShot::Take(ScreenRect(hwnd));
        shot.Save(ArtifactPath("bar-dpi" + std::to_string(dpi) + ".bmp"));
        EXPECT_EQ(shot.At(buy.left, middle), ::GetSysColor(COLOR_WINDOWFRAME));
        EXPECT_EQ(shot.At(buy.right - 1, middle), ::GetSysColor(COLOR_WINDOWFRAME));
        EXPECT_EQ(shot.At(buy.left + 4, middle), face);
        EXPECT_EQ(shot.At(buy.right - 5, middle), face);
        EXPECT_EQ(shot.At(buy.left + 4, buy.bottom - 5), face);
        EXPECT_GT(shot.Count(buy, RGB(255, 0, 0), 0x40), Scaled(Scaled(20, dpi), dpi));

        // Dragged past the work area's far corner: the bar's right and
        // bottom edges stop on it, with the size it has now.
        RECT moving{5000, 5000, 5000 + bar->Width(), 5000 + bar->Height()};
        ::SendMessageW(hwnd, WM_MOVING, WMSZ_BOTTOMRIGHT, reinterpret_cast<LPARAM>(&moving));
        RECT work{};
        ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        EXPECT_EQ(moving.left, work.right - work.left - bar->Width());
        EXPECT_EQ(moving.top, work.bottom - work.top - bar->Height());

        // A space in the quantity box opens its menu below the box, 10
        // design pixels to its left.
        MenuProbe probe;
        g_probe = &probe;
        ::SetTimer(nullptr, 0, 50, &ProbeMenu);
        Focus(bar->count);
        Press(VK_SPACE);
        EXPECT_TRUE(PumpUntil([&] { return probe.seen && !::FindWindowW(L"#32768", nullptr); }, 5000));
        EXPECT_EQ(probe.place.left, 100 + Scaled(242 - 10, dpi));
        EXPECT_EQ(probe.place.top, 120 + Scaled(26, dpi));
        g_probe = nullptr;
        Focus(bar->code);
    }
    ::SetWindowPos(hwnd, nullptr, designed.left, designed.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Settle();
    EXPECT_EQ(bar->Left(), 828);
    EXPECT_EQ(bar->Width(), 450);
}

// The question before a clearing: 确定 is there, but Enter (or a hand that
// means to press the default) says 取消.
TEST_F(BarWindow, TheQuestionBeforeAClearing_HasCancelAsItsDefaultButton) {
    BoxProbe probe;
    g_box = &probe;
    ::SetTimer(nullptr, 0, 50, &ProbeBox);
    EXPECT_FALSE(bar->Confirm("全部清仓：按持仓表的顺序逐只卖出以下 1 只股票，确定吗？\r\n\r\n600000 浦发银行 5000股"));
    g_box = nullptr;
    EXPECT_TRUE(probe.seen);
    EXPECT_FALSE(probe.okDefault);
    EXPECT_TRUE(probe.cancelDefault);
    EXPECT_FALSE(probe.okText.empty());
}

// Last: it ends the suite's bar.
TEST_F(BarWindow, TrayIconAndHotkeysAreThereWithTheBar_AndGoneAfterIt) {
    NOTIFYICONDATAW probe{};
    probe.cbSize = NOTIFYICONDATAW_V1_SIZE;
    probe.hWnd = hwnd;
    probe.uID = 1;
    probe.uFlags = NIF_TIP;
    wcscpy(probe.szTip, L"Kitebar");
    EXPECT_TRUE(::Shell_NotifyIconW(NIM_MODIFY, &probe));
    bar.reset();
    EXPECT_FALSE(::Shell_NotifyIconW(NIM_MODIFY, &probe));
    // The hotkeys are free again.
    EXPECT_TRUE(::RegisterHotKey(nullptr, 1, MOD_CONTROL, VK_F11));
    ::UnregisterHotKey(nullptr, 1);
}

}  // namespace
}  // namespace kb::app
