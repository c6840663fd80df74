#include "ui/win32/control_kinds.h"

#include <windows.h>

#include <commctrl.h>

#include <uxtheme.h>

#include "platform/win32/text.h"
#include "ui/controls.h"

namespace kb::ui::win32 {

namespace {

using kb::win32::NarrowBuffer;
using kb::win32::Widen;

std::string WindowTextOf(HWND hwnd) {
    // The length leaves out the terminating null, hence the extra element here and the + 1 below:
    // "abc" needs a buffer of 4.
    const int length = ::GetWindowTextLengthW(hwnd);
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    // The reported length may be larger than the real text, so the count actually copied decides
    // how much is converted.
    const int got = ::GetWindowTextW(hwnd, buffer.data(), length + 1);
    return NarrowBuffer(buffer.data(), static_cast<std::size_t>(got < 0 ? 0 : got));
}

// Themed check boxes and group boxes ignore the text colour the bar gives
// them, and themed buttons are never flat.
void Unthemed(HWND hwnd) {
    ::SetWindowTheme(hwnd, L"", L"");
}

// Labels, panels and images.
void StaticCommand(Control& control, HWND, WORD code) {
    if (code == STN_CLICKED)
        control.Click();
    else if (code == STN_DBLCLK)
        control.HandleDblClick();
}

// The named fields must keep the order in which the struct declares them, here and in the tables
// below; a field left out keeps its default.
const ControlKindSpec kButton{
    .windowClass = L"BUTTON",
    .addStyles =
        [](const Control& control, DWORD& style, DWORD&) {
            const auto& button = static_cast<const Button&>(control);
            style |= button.OwnerDraw() ? BS_OWNERDRAW : BS_PUSHBUTTON;
            // BS_BITMAP makes the button show an image instead of its caption.
            if (!button.Picture().empty())
                style |= BS_BITMAP;
            if (button.Flat())
                style |= BS_FLAT;
        },
    .made =
        [](const Control& control, HWND hwnd) {
            if (static_cast<const Button&>(control).Flat())
                Unthemed(hwnd);
        },
    // An owner-drawn button reports a double click's second click as
    // BN_DOUBLECLICKED: one click per double click.
    .command =
        [](Control& control, HWND, WORD code) {
            if (code == BN_CLICKED)
                control.Click();
        },
    .draw = [](Control& control, Canvas& canvas,
               const DrawItemState& state) { static_cast<Button&>(control).DrawItem(canvas, state); },
    .picture = [](const Control& control) { return static_cast<const Button&>(control).Picture(); },
    .pictureType = IMAGE_BITMAP,
};

const ControlKindSpec kEdit{
    .windowClass = L"EDIT",
    .style = ES_AUTOHSCROLL,
    .addStyles =
        [](const Control& control, DWORD& style, DWORD& exStyle) {
            const auto& edit = static_cast<const Edit&>(control);
            if (edit.Password())
                style |= ES_PASSWORD;
            // One border or the other, never both: a sunken edge or a thin line.
            if (edit.Border3D())
                exStyle |= WS_EX_CLIENTEDGE;
            else
                style |= WS_BORDER;
        },
    .made =
        [](const Control& control, HWND hwnd) {
            // Sets the asterisk explicitly, because the default mask character depends on the
            // version of the common controls.
            if (static_cast<const Edit&>(control).Password())
                ::SendMessageW(hwnd, EM_SETPASSWORDCHAR, L'*', 0);
        },
    .command =
        [](Control& control, HWND hwnd, WORD code) {
            // A single-line edit also sends EN_CHANGE when the program sets its text, so
            // HandleEdited does not run for typing alone.
            if (code == EN_CHANGE)
                static_cast<Edit&>(control).HandleEdited(WindowTextOf(hwnd));
        },
    .windowColour = true,
    .doubleClickMessage = true,
};

const ControlKindSpec kCheckBox{
    .windowClass = L"BUTTON",
    .style = BS_AUTOCHECKBOX,
    .made =
        [](const Control& control, HWND hwnd) {
            Unthemed(hwnd);
            // BM_SETCHECK sends no BN_CLICKED, so setting the initial state does not come back as
            // a toggle by the user.
            if (static_cast<const CheckBox&>(control).Checked())
                ::SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
        },
    .command =
        [](Control& control, HWND hwnd, WORD code) {
            // An automatic check box has already flipped itself when BN_CLICKED arrives, so
            // BM_GETCHECK reads the new state.
            if (code == BN_CLICKED)
                static_cast<CheckBox&>(control).HandleToggled(::SendMessageW(hwnd, BM_GETCHECK, 0, 0) == BST_CHECKED);
        },
};

const ControlKindSpec kComboBox{
    .windowClass = L"COMBOBOX",
    .style = WS_VSCROLL | CBS_AUTOHSCROLL,
    .addStyles =
        [](const Control& control, DWORD& style, DWORD&) {
            style |= static_cast<const ComboBox&>(control).Style() == ComboStyle::DropDownList ? CBS_DROPDOWNLIST
                                                                                               : CBS_DROPDOWN;
        },
    .textless =
        [](const Control& control) {
            // A drop-down list has no edit field: the text it shows is that of the selected item.
            return static_cast<const ComboBox&>(control).Style() == ComboStyle::DropDownList;
        },
    .command =
        [](Control& control, HWND hwnd, WORD code) {
            auto& combo = static_cast<ComboBox&>(control);
            // At CBN_SELCHANGE the edit field still holds the old text, so the new index is passed
            // on and not the window's text.
            if (code == CBN_SELCHANGE)
                combo.HandleSelected(static_cast<int>(::SendMessageW(hwnd, CB_GETCURSEL, 0, 0)));
            else if (code == CBN_EDITCHANGE)
                combo.HandleEdited(WindowTextOf(hwnd));
        },
    .items =
        [](const Control& control, HWND hwnd) {
            // Refills the list from the start, so it can run again after the items change. Without
            // CBS_SORT, CB_ADDSTRING appends, which keeps the window's indexes equal to those of
            // Items().
            const auto& combo = static_cast<const ComboBox&>(control);
            ::SendMessageW(hwnd, CB_RESETCONTENT, 0, 0);
            for (const std::string& item : combo.Items()) {
                // Named so that the buffer outlives the SendMessageW call that reads it.
                const std::wstring wide = Widen(item);
                ::SendMessageW(hwnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
            }
            ::SendMessageW(hwnd, CB_SETCURSEL, static_cast<WPARAM>(combo.ItemIndex()), 0);
            // With index -1, CB_SETCURSEL clears the edit field, so typed text that matches no
            // selection must be put back afterwards.
            if (combo.ItemIndex() < 0 && combo.Style() == ComboStyle::DropDown)
                ::SetWindowTextW(hwnd, Widen(combo.Text()).c_str());
        },
    .extraHeight = 200,
    .windowColour = true,
    .doubleClickMessage = true,
};

// ES_WANTRETURN lets Enter start a new line instead of pressing a dialog's default button.
const ControlKindSpec kMemo{
    .windowClass = L"EDIT",
    .style = ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN,
    .exStyle = WS_EX_CLIENTEDGE,
    .addStyles =
        [](const Control& control, DWORD& style, DWORD&) {
            const auto& memo = static_cast<const Memo&>(control);
            // A multi-line edit wraps at its right edge unless it may scroll sideways, so this
            // style is what turns wrapping off.
            if (!memo.WordWrap())
                style |= ES_AUTOHSCROLL;
            if (memo.VerticalScrollBar())
                style |= WS_VSCROLL;
        },
    // No limit beyond memory: the code table is longer than the 32,767
    // characters an edit takes from the keyboard by default.
    .made = [](const Control&, HWND hwnd) { ::SendMessageW(hwnd, EM_SETLIMITTEXT, 0, 0); },
    .command =
        [](Control& control, HWND hwnd, WORD code) {
            // Unlike a single-line edit, a multi-line one sends no EN_CHANGE when its whole text
            // is set through WM_SETTEXT.
            if (code == EN_CHANGE)
                static_cast<Memo&>(control).HandleEdited(WindowTextOf(hwnd));
        },
    .windowColour = true,
    .doubleClickMessage = true,
};

// SS_NOTIFY is needed for clicks: without it a static window sends neither STN_CLICKED nor
// STN_DBLCLK, and StaticCommand would not run. Panels and images carry it for the same reason.
const ControlKindSpec kLabel{
    .style = SS_LEFT | SS_NOTIFY,
    .command = StaticCommand,
};

// SS_CENTER centres the caption across, and SS_CENTERIMAGE centres a single line of it vertically.
const ControlKindSpec kPanel{
    .style = SS_CENTER | SS_CENTERIMAGE | SS_NOTIFY,
    .addStyles =
        [](const Control& control, DWORD&, DWORD& exStyle) {
            if (static_cast<const Panel&>(control).BevelLowered())
                exStyle |= WS_EX_STATICEDGE;
        },
    .command = StaticCommand,
};

// Its controls are its children; Tab goes through them.
const ControlKindSpec kGroupBox{
    .windowClass = L"BUTTON",
    .style = BS_GROUPBOX | WS_CLIPCHILDREN,
    .exStyle = WS_EX_CONTROLPARENT,
    .made = [](const Control&, HWND hwnd) { Unthemed(hwnd); },
    .container = true,
};

// The window shows an icon and no caption, so it counts as textless whatever the control's text
// is.
const ControlKindSpec kImage{
    .style = SS_ICON | SS_CENTERIMAGE | SS_NOTIFY,
    .textless = [](const Control&) { return true; },
    .command = StaticCommand,
    .picture = [](const Control& control) { return static_cast<const Image&>(control).Picture(); },
    .pictureType = IMAGE_ICON,
};

// The hotkey control's modifier flags (HOTKEYF_*) and RegisterHotKey's
// (MOD_*) name the same keys with other bits.
std::uint32_t FromHotKeyControl(LRESULT got) {
    const UINT flags = HIBYTE(LOWORD(got));
    std::uint32_t modifiers = 0;
    if (flags & HOTKEYF_SHIFT)
        modifiers |= MOD_SHIFT;
    if (flags & HOTKEYF_CONTROL)
        modifiers |= MOD_CONTROL;
    if (flags & HOTKEYF_ALT)
        modifiers |= MOD_ALT;
    return (static_cast<std::uint32_t>(LOBYTE(LOWORD(got))) << 16) | modifiers;
}

WPARAM ToHotKeyControl(std::uint32_t value) {
    BYTE flags = 0;
    if (value & MOD_SHIFT)
        flags |= HOTKEYF_SHIFT;
    if (value & MOD_CONTROL)
        flags |= HOTKEYF_CONTROL;
    if (value & MOD_ALT)
        flags |= HOTKEYF_ALT;
    return MAKEWORD(static_cast<BYTE>(value >> 16), flags);
}

const ControlKindSpec kHotKey{
    .windowClass = HOTKEY_CLASSW,
    .exStyle = WS_EX_CLIENTEDGE,
    .made =
        [](const Control& control, HWND hwnd) {
            ::SendMessageW(hwnd, HKM_SETHOTKEY, ToHotKeyControl(static_cast<const HotKeyBox&>(control).Value()), 0);
        },
    .command =
        [](Control& control, HWND hwnd, WORD code) {
            if (code == EN_CHANGE)
                static_cast<HotKeyBox&>(control).HandleKeysPressed(
                    FromHotKeyControl(::SendMessageW(hwnd, HKM_GETHOTKEY, 0, 0)));
        },
    .value =
        [](const Control& control, HWND hwnd) {
            ::SendMessageW(hwnd, HKM_SETHOTKEY, ToHotKeyControl(static_cast<const HotKeyBox&>(control).Value()), 0);
        },
    .windowColour = true,
};

// A form is a window of its own, never a control.
const ControlKindSpec kForm{};

}  // namespace

const ControlKindSpec& SpecOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::Button:
            return kButton;
        case ControlKind::Edit:
            return kEdit;
        case ControlKind::CheckBox:
            return kCheckBox;
        case ControlKind::ComboBox:
            return kComboBox;
        case ControlKind::Memo:
            return kMemo;
        case ControlKind::Label:
            return kLabel;
        case ControlKind::Panel:
            return kPanel;
        case ControlKind::GroupBox:
            return kGroupBox;
        case ControlKind::Image:
            return kImage;
        case ControlKind::HotKey:
            return kHotKey;
        case ControlKind::Form:
            break;
    }
    return kForm;
}

}  // namespace kb::ui::win32
