// The settings dialog as the system shows it: its controls nested in real
// group windows, masked boxes, the memo, the picker's capture and screen
// pixel, with real input through SendInput.
#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "platform/win32/clipboard.h"
#include "platform/win32/unique_handle.h"
#include "settings/dialog/setting_form.h"
#include "tests/settings/fake_bar.h"
#include "tests/win32/test_windows.h"
#include "ui/application.h"
#include "ui/win32/control_window.h"
#include "ui/win32/win32_backend.h"
#include "window_test.h"

namespace kb::settings {
namespace {

// A mouse event at a screen point; button events carry the point as well.
void MouseAt(POINT at, DWORD button = 0) {
    // Absolute mouse input runs from 0 to 65535 across the primary display, whatever its size. On
    // a screen 1920 wide, x = 1130 gives 1130 * 65535 / 1919 = 38590.
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dx = at.x * 65535 / (::GetSystemMetrics(SM_CXSCREEN) - 1);
    input.mi.dy = at.y * 65535 / (::GetSystemMetrics(SM_CYSCREEN) - 1);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | button;
    ::SendInput(1, &input, sizeof input);
}

// Press and release go in with one SendInput call, so no other input can come between them. The
// system delivers them to whatever has the keyboard focus, so callers set and confirm the focus
// first.
void Key(WORD vk) {
    INPUT input[2]{};
    input[0].type = input[1].type = INPUT_KEYBOARD;
    input[0].ki.wVk = input[1].ki.wVk = vk;
    input[1].ki.dwFlags = KEYEVENTF_KEYUP;
    ::SendInput(2, input, sizeof(INPUT));
}

POINT Centre(HWND window) {
    RECT r{};
    ::GetWindowRect(window, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

// A window painted in one colour, for the picker to find.
class Swatch {
public:
    explicit Swatch(COLORREF colour) : m_brush(::CreateSolidBrush(colour)) {
        kb::win32::test::RegisterTestClass(L"KbSwatch", &::DefWindowProcW, m_brush.get());
        // Topmost, so that ordinary windows do not cover it, and a bare popup without a frame, so
        // the brush fills it to the edges. It spans 1100 to 1160 by 650 to 710, which puts Middle
        // at (1130, 680).
        m_hwnd = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"KbSwatch", L"", WS_POPUP | WS_VISIBLE, 1100, 650,
                                   60, 60, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
    }
    // The window goes first: a class cannot be unregistered while a window of it exists.
    ~Swatch() {
        ::DestroyWindow(m_hwnd);
        ::UnregisterClassW(L"KbSwatch", ::GetModuleHandleW(nullptr));
    }
    POINT Middle() const { return Centre(m_hwnd); }

private:
    kb::win32::UniqueHbrush m_brush;
    HWND m_hwnd = nullptr;
};

// One dialog for the whole suite: under Wine without a window manager every
// hide waits seconds for the unmapping.
struct Harness {
    kb::win32::Win32Clipboard clipboard;
    ui::win32::Win32Backend backend{::GetModuleHandleW(nullptr)};
    ui::Application app{backend};
    FakeBar bar;
    Settings settings;
    charts::CodeTable table;
    // Declared last, so it is destroyed before the objects it is built with.
    std::unique_ptr<TfrmSetting> form;
    Harness() {
        app.SetTitle("Kitebar");
        form = std::make_unique<TfrmSetting>(app, bar, settings, table, DialogSeams{clipboard, nullptr});
        // Shown without a modal loop, so the test keeps control of the thread and pumps the
        // messages itself.
        form->Show();
    }
};

// The tests share one dialog and one Settings, so a test sees what an earlier one left. That is
// why the hotkey test clears its key, the picker test puts the handler back and the DPI test ends
// at 96.
class SettingWindow : public test::SuiteHarness<Harness> {
protected:
    // SendInput feeds the foreground window, whichever that is, so the dialog is brought there
    // before each test.
    void SetUp() override {
        Activate(Hwnd(form));
        PumpUntil([&] { return ::GetForegroundWindow() == Hwnd(form); });
    }

    // A form hands out its handle itself, any other control through its peer, which must exist by
    // now. The cast to a reference throws when the peer is not a ControlWindow, so a wrong handle
    // is never returned.
    static HWND Hwnd(ui::Control& control) {
        if (control.Kind() == ui::ControlKind::Form)
            return reinterpret_cast<HWND>(static_cast<ui::Form&>(control).Handle());
        return dynamic_cast<ui::win32::ControlWindow&>(*control.Peer()).Hwnd();
    }
    bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 3000) {
        return test::PumpUntil(backend, done, timeoutMs);
    }
    void Activate(HWND window) { test::Activate(backend, window); }
    // Only queues the input; the control reacts once the caller pumps messages. The pointer is
    // moved there first, then the button goes down and up at the same point.
    void Click(ui::Control& control) {
        const POINT at = Centre(Hwnd(control));
        MouseAt(at);
        MouseAt(at, MOUSEEVENTF_LEFTDOWN);
        MouseAt(at, MOUSEEVENTF_LEFTUP);
    }

    ui::win32::Win32Backend& backend = s_harness->backend;
    FakeBar& bar = s_harness->bar;
    Settings& settings = s_harness->settings;
    TfrmSetting& form = *s_harness->form;
};

TEST_F(SettingWindow, ControlsOfAGroupAreItsChildWindows_AtTheirOwnPlaceInIt) {
    EXPECT_EQ(::GetParent(Hwnd(form.GroupBox1)), Hwnd(form));
    EXPECT_EQ(::GetParent(Hwnd(form.GroupBox5)), Hwnd(form.GroupBox1));
    EXPECT_EQ(::GetParent(Hwnd(form.edPWD)), Hwnd(form.GroupBox5));
    RECT r{};
    ::GetWindowRect(Hwnd(form.edPWD), &r);
    ::MapWindowPoints(nullptr, Hwnd(form.GroupBox5), reinterpret_cast<POINT*>(&r), 2);
    // The rectangle was mapped from the screen into GroupBox5, so these are offsets within the
    // innermost group, not within the dialog.
    EXPECT_EQ(r.left, 191);
    EXPECT_EQ(r.top, 90);
    RECT client{};
    ::GetClientRect(Hwnd(form), &client);
    EXPECT_EQ(client.right, 632);
    EXPECT_EQ(client.bottom, 550);
}

TEST_F(SettingWindow, CredentialBoxesShowStars_TheMemoScrollsAndTakesTheWholeTable) {
    for (ui::Edit* edit : {&form.edZhanghao, &form.edPWD, &form.edPWD2})
        EXPECT_EQ(::SendMessageW(Hwnd(*edit), EM_GETPASSWORDCHAR, 0, 0), L'*') << edit->Name();
    // An edit control that masks nothing answers 0.
    EXPECT_EQ(::SendMessageW(Hwnd(form.XDDir), EM_GETPASSWORDCHAR, 0, 0), 0);
    const auto style = static_cast<DWORD>(::GetWindowLongW(Hwnd(form.Memo1), GWL_STYLE));
    // Without this style a multiline edit breaks long lines at its width, and the broken pieces
    // would count as lines in EM_GETLINECOUNT below.
    EXPECT_TRUE(style & ES_AUTOHSCROLL) << "wraps its lines";
    EXPECT_TRUE(style & WS_VSCROLL);
    // More than 1,048,576 characters; the default limit of an edit control, 32,767, would be far
    // too small.
    EXPECT_GT(static_cast<DWORD>(::SendMessageW(Hwnd(form.Memo1), EM_GETLIMITTEXT, 0, 0)), 1u << 20);
    EXPECT_GT(::SendMessageW(Hwnd(form.Memo1), EM_GETLINECOUNT, 0, 0), 2900);
}

TEST_F(SettingWindow, WhatTheTraderDoesInNestedGroupsReachesTheModel) {
    // The click toggles the box, so the check after it means something only if the box starts out
    // unchecked.
    ASSERT_FALSE(settings.Checked(name::cbSubmit));
    Click(form.cbSubmit);
    EXPECT_TRUE(PumpUntil([&] { return settings.Checked(name::cbSubmit); }));

    form.wtSZ.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return form.wtSZ.Focused(); }));
    Key(VK_UP);  // a closed list moves its selection with the arrow keys
    // Up goes back one entry, so index 3 is reached from index 4.
    EXPECT_TRUE(PumpUntil([&] { return settings.ItemIndex(name::wtSZ) == 3; }));

    form.XDDir.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return form.XDDir.Focused(); }));
    // The virtual key of a letter is its capital; pressed without Shift it types a small z.
    Key('Z');
    EXPECT_TRUE(PumpUntil([&] { return settings.Text(name::XDDir) == "z"; }));
    settings.SetText(name::XDDir, "C:\\HTWT\\xiadan.exe");  // as the store loads it
    // The other direction, from the model to the window. The doubled backslashes are single
    // characters, so the length is 3 + 4 + 1 + 6 + 4 = 18.
    EXPECT_EQ(::GetWindowTextLengthW(Hwnd(form.XDDir)), 18);
}

// The system's hotkey control: the keys pressed in it, as the trader holds
// them down, become the chosen command's hotkey; keys another command holds
// are refused and the control shows the command's keys again.
TEST_F(SettingWindow, TheHotkeyBoxTakesTheKeysPressedInIt_AndRefusesAKeyAnotherCommandHolds) {
    const HWND box = Hwnd(form.HotKey1);
    wchar_t cls[32]{};
    ::GetClassNameW(box, cls, 32);
    EXPECT_EQ(std::wstring(cls), L"msctls_hotkey32");
    form.cbHotKeyCommand.HandleSelected(11);  // 全部撤单
    ASSERT_EQ(settings.GetHotKey("miCQC"), 0u);
    // Emptied so that the record starts with this focus change: true as the box gains the focus,
    // then false as it loses it to XDDir at the end.
    bar.holds.clear();
    form.HotKey1.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return form.HotKey1.Focused(); }));
    EXPECT_EQ(bar.holds, (std::vector<bool>{true}));

    // Sends a chord as one batch: modifiers down, the key down and up, modifiers up in reverse
    // order. Ctrl+Alt+Q makes six events: Ctrl down, Alt down, Q down, Q up, Alt up, Ctrl up.
    const auto press = [](WORD vk, std::initializer_list<WORD> modifiers) {
        std::vector<INPUT> keys;
        const auto key = [&](WORD k, bool up) {
            INPUT input{};
            input.type = INPUT_KEYBOARD;
            input.ki.wVk = k;
            input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
            keys.push_back(input);
        };
        for (WORD m : modifiers)
            key(m, false);
        key(vk, false);
        key(vk, true);
        for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it)
            key(*it, true);
        ::SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
    };
    press('Q', {VK_CONTROL, VK_MENU});
    const HotKey ctrlAltQ = MakeHotKey(hotkey_mod::kControl | hotkey_mod::kAlt, 'Q');
    EXPECT_TRUE(PumpUntil([&] { return settings.GetHotKey("miCQC") == ctrlAltQ; }));
    // The control packs its answer differently from HotKey: the virtual key in the low byte, the
    // HOTKEYF flags in the high byte, here 0x0651.
    EXPECT_EQ(::SendMessageW(box, HKM_GETHOTKEY, 0, 0), MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT));

    press(VK_F11, {VK_CONTROL});  // 买入's
    // The red label is the sign that the key was handled. Without waiting for it, the two checks
    // below could pass merely because nothing had happened yet.
    EXPECT_TRUE(PumpUntil([&] { return form.Label12.GetFont().color == ui::colors::kRed; }));
    EXPECT_EQ(settings.GetHotKey("miCQC"), ctrlAltQ);
    EXPECT_EQ(::SendMessageW(box, HKM_GETHOTKEY, 0, 0), MAKEWORD('Q', HOTKEYF_CONTROL | HOTKEYF_ALT));

    form.XDDir.SetFocus();
    EXPECT_TRUE(PumpUntil([&] { return bar.holds.size() == 2; }));
    EXPECT_EQ(bar.holds.back(), false);
    settings.SetHotKey("miCQC", 0);
}

TEST_F(SettingWindow, TabGoesIntoTheNestedGroups) {
    form.btSort2.SetFocus();
    ASSERT_TRUE(PumpUntil([&] { return form.btSort2.Focused(); }));
    // Tab starts from the control that has the focus, so each step waits for the focus to arrive
    // before the next key is sent.
    Key(VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return form.cbCangWei.Focused(); }));
    Key(VK_TAB);
    EXPECT_TRUE(PumpUntil([&] { return form.cbSubmit.Focused(); }));
}

TEST_F(SettingWindow, ThePickerHoldsTheMouse_AndTheBarTakesThePixelUnderThePointer) {
    Swatch swatch(RGB(200, 30, 120));
    // A new window takes a while to reach the screen. The picker reads the screen itself, so the
    // test waits until the colour can be read there.
    ASSERT_TRUE(PumpUntil([&] {
        const HDC screen = ::GetDC(nullptr);
        const COLORREF pixel = ::GetPixel(screen, swatch.Middle().x, swatch.Middle().y);
        ::ReleaseDC(nullptr, screen);
        return pixel == RGB(200, 30, 120);
    }));
    int moves = 0;
    const ui::MouseHandler picker = form.Image1.OnMouseMove;
    // Counts the moves and still runs the picker's own handler. The lambda refers to locals of
    // this test, so the original handler is put back at the end.
    form.Image1.OnMouseMove = [&](ui::MouseButton b, ui::ShiftState s, int x, int y) {
        ++moves;
        picker(b, s, x, y);
    };
    bar.applied.clear();
    const POINT start = Centre(Hwnd(form.Image1));
    MouseAt(start);
    MouseAt(start, MOUSEEVENTF_LEFTDOWN);
    // With the capture held, moves go to Image1 even over another window; without it the swatch
    // would get the next one.
    ASSERT_TRUE(PumpUntil([&] { return ::GetCapture() == Hwnd(form.Image1); }));
    EXPECT_EQ(form.GetCursor(), ui::Cursor::HandPoint);
    MouseAt(swatch.Middle());
    EXPECT_TRUE(PumpUntil([&] { return bar.colour == RGB(200, 30, 120); }));
    EXPECT_EQ(form.Panel1.GetColor(), RGB(200, 30, 120));
    MouseAt(swatch.Middle(), MOUSEEVENTF_LEFTUP);
    EXPECT_TRUE(PumpUntil([&] { return ::GetCapture() == nullptr; }));
    EXPECT_EQ(form.GetCursor(), ui::Cursor::Default);
    // Moves without the button change nothing.
    const std::size_t applied = bar.applied.size();
    MouseAt(start);
    moves = 0;
    MouseAt({start.x + 2, start.y});
    // Waiting for a counted move shows that the handler ran with the button up; otherwise the
    // unchanged values below would prove nothing.
    EXPECT_TRUE(PumpUntil([&] { return moves > 0; }));
    EXPECT_EQ(bar.applied.size(), applied);
    EXPECT_EQ(bar.colour, RGB(200, 30, 120));
    form.Image1.OnMouseMove = picker;
}

// WM_DPICHANGED as the system sends it when the dialog is dragged onto a
// display of 144 DPI, and back.
TEST_F(SettingWindow, OnADisplayOfAnotherDpi_EveryControlSitsScaledInItsGroup_InItsScaledFontAndPicture) {
    // Taken once, before the loop, so both passes scale from the same 96-DPI size and the second
    // restores the original window.
    RECT window{};
    ::GetWindowRect(Hwnd(form), &window);
    for (const int dpi : {144, 96}) {
        SCOPED_TRACE(dpi);
        // MulDiv rounds to the nearest integer: at 144 DPI an offset of 90 becomes 135, and 191
        // becomes 287 (from 286.5).
        const auto scaled = [dpi](int length) { return ::MulDiv(length, dpi, 96); };
        const RECT suggested{window.left, window.top, window.left + scaled(window.right - window.left),
                             window.top + scaled(window.bottom - window.top)};
        ::SendMessageW(Hwnd(form), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
        for (ui::Control* control : form.AllControls()) {
            // Every control sits in the dialog or in a group, which are its
            // windows' parents.
            ASSERT_TRUE(control->Parent()->Kind() == ui::ControlKind::Form ||
                        control->Parent()->Kind() == ui::ControlKind::GroupBox)
                << control->Name();
            RECT r{};
            ::GetWindowRect(Hwnd(*control), &r);
            ::MapWindowPoints(nullptr, Hwnd(*control->Parent()), reinterpret_cast<POINT*>(&r), 2);
            // The control's own Left, Top, Width and Height are expected to stay in 96-DPI units;
            // only the real window grows.
            EXPECT_EQ(r.left, scaled(control->Left())) << control->Name();
            EXPECT_EQ(r.top, scaled(control->Top())) << control->Name();
            EXPECT_EQ(r.right - r.left, scaled(control->Width())) << control->Name();
            // A combo box is as high as its font makes it.
            if (control->Kind() != ui::ControlKind::ComboBox) {
                EXPECT_EQ(r.bottom - r.top, scaled(control->Height())) << control->Name();
            }
            if (control->Kind() == ui::ControlKind::Image)
                continue;  // a picture, no text
            LOGFONTW font{};
            ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(Hwnd(*control), WM_GETFONT, 0, 0)), sizeof font, &font);
            // A negative lfHeight asks for the height of the characters rather than of the cell,
            // so a height of 12 is expected as -18 at 144 DPI.
            EXPECT_EQ(font.lfHeight, -scaled(control->GetFont().height)) << control->Name();
        }
        // The pictures drawn for the DPI, not the 96-DPI ones scaled.
        BITMAP bitmap{};
        ::GetObjectW(reinterpret_cast<HBITMAP>(::SendMessageW(Hwnd(form.setcolor), BM_GETIMAGE, IMAGE_BITMAP, 0)),
                     sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, scaled(20));
        ICONINFO hand{};
        ASSERT_TRUE(
            ::GetIconInfo(reinterpret_cast<HICON>(::SendMessageW(Hwnd(form.Image1), STM_GETICON, 0, 0)), &hand));
        // GetIconInfo creates both bitmaps for the caller, who must delete them; the holders do so
        // on each pass. The button's bitmap above is only borrowed and is not freed.
        const kb::win32::UniqueHbitmap colour(hand.hbmColor);
        const kb::win32::UniqueHbitmap mask(hand.hbmMask);
        ::GetObjectW(colour.get(), sizeof bitmap, &bitmap);
        EXPECT_EQ(bitmap.bmWidth, scaled(20));
    }
}

}  // namespace
}  // namespace kb::settings
