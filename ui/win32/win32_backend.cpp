#include "ui/win32/win32_backend.h"

#include <commctrl.h>
#include <shellapi.h>

#include <algorithm>
#include <commdlg.h>
#include <cstdlib>
#include <cwchar>
#include <vector>

#include "core/error.h"
#include "platform/win32/system_functions.h"
#include "platform/win32/text.h"
#include "platform/win32/unique_handle.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/win32/control_window.h"
#include "ui/win32/dpi.h"
#include "ui/win32/form_window.h"
#include "ui/win32/gdi_canvas.h"

namespace kb::ui::win32 {

using kb::win32::NarrowBuffer;
using kb::win32::Widen;

namespace {

// The common dialogs' DLL, loaded when the first dialog opens.
const kb::win32::CommonDialogFunctions& LoadedCommonDialogs() {
    // The three entry points are checked together, so a caller can use the one it needs without
    // testing it.
    const kb::win32::CommonDialogFunctions& functions = kb::win32::CommonDialogs();
    if (!functions.chooseColor || !functions.chooseFont || !functions.getOpenFileName)
        throw CommandError("comdlg32.dll cannot be loaded");
    return functions;
}

constexpr wchar_t kTimerClass[] = L"KitebarTimers";

// Into a fixed field of a shell record: as much as fits with the terminator,
// never half of a surrogate pair.
template <std::size_t N>
void CopyTruncated(wchar_t (&field)[N], const std::wstring& text) {
    // For a field of 64, a text of 70 units gives a length of 63. If the unit at index 62 is the
    // first half of a pair, 62 are copied instead. A text that fits whole is not shortened.
    std::size_t length = std::min(text.size(), N - 1);
    if (length > 0 && length < text.size() && text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF)
        --length;
    std::copy_n(text.data(), length, field);
    field[length] = L'\0';
}

// The icon's own drawing for that size (a shared icon would be the size it
// was first loaded at). The shell copies what it is given.
kb::win32::UniqueHicon ProgramIcon(HINSTANCE instance, int size) {
    // Loaded without LR_SHARED, so the icon is ours to destroy, which the returned handle does.
    return kb::win32::UniqueHicon(static_cast<HICON>(::LoadImageW(instance, L"MAINICON", IMAGE_ICON, size, size, 0)));
}

}  // namespace

// The program's timers, on one message-only window.
class Win32Backend::TimerWindow final : public WindowBase {
public:
    TimerWindow(HINSTANCE instance, PendingException& pending) : WindowBase(pending) {
        RegisterClassOnce(instance, kTimerClass, nullptr);
        Create(instance, kTimerClass, 0, 0, L"", 0, 0, 0, 0, HWND_MESSAGE);
    }
    void Start(Timer& timer) {
        // Ids are not used again, so a tick left in the queue by a stopped timer cannot fire a
        // timer started after it.
        const UINT_PTR id = m_nextId++;
        m_timers[id] = &timer;
        ::SetTimer(Hwnd(), id, timer.Interval(), nullptr);
    }
    void Stop(Timer& timer) {
        // Entries are keyed by id, so the timer is searched for by its address. Stopping one that
        // is not running does nothing.
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            if (it->second == &timer) {
                ::KillTimer(Hwnd(), it->first);
                m_timers.erase(it);
                return;
            }
        }
    }

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_TIMER) {
            // KillTimer does not take back a WM_TIMER already queued, so the id may be gone. The
            // iterator is not used after Fire, so a timer may stop itself from its own handler,
            // which erases this entry.
            auto it = m_timers.find(wParam);
            if (it != m_timers.end())
                it->second->Fire();
            return 0;
        }
        return WindowBase::HandleMessage(message, wParam, lParam);
    }

private:
    // The timers are not owned: each must outlive its entry, so it has to be stopped before it is
    // destroyed.
    std::map<UINT_PTR, Timer*> m_timers;
    UINT_PTR m_nextId = 1;
};

Win32Backend::Win32Backend(HINSTANCE instance)
    : m_instance(instance), m_taskbarCreated(::RegisterWindowMessageW(L"TaskbarCreated")) {
    // Registers the common control classes before this backend can realise a form that uses them.
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES | ICC_TAB_CLASSES};
    ::InitCommonControlsEx(&icc);
    m_timerWindow = std::make_unique<TimerWindow>(instance, m_pending);
}

// Defined here because destroying m_timerWindow needs the complete TimerWindow, which is declared
// in this source only.
Win32Backend::~Win32Backend() = default;

HWND Win32Backend::WindowOf(const Form& form) const {
    auto it = m_forms.find(&form);
    // Null for a form that is not realised, or no longer.
    return it == m_forms.end() ? nullptr : it->second->Hwnd();
}

FormWindow* Win32Backend::FindForm(HWND hwnd) const {
    for (const auto& [form, window] : m_forms)
        if (window->Hwnd() == hwnd)
            return window.get();
    return nullptr;
}

bool Win32Backend::PreTranslate(MSG& msg) {
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)
        return false;
    // A key held down repeats its key-down. Typing goes on repeating, but a
    // shortcut or Enter runs its command once per press: a held Ctrl+F7
    // must not sell once for every repeat.
    const bool repeat = IsRepeatedKeyDown(msg.lParam);
    // Looks for the form whose control has the key. A key for any other window, the form's own
    // included, falls out of the loop and is dispatched as usual.
    for (const auto& [form, window] : m_forms) {
        ControlWindow* control = window->FindOwning(msg.hwnd);
        if (!control)
            continue;
        Control& widget = control->Widget();
        const ShiftState shift = ShiftNow();
        const auto key = static_cast<std::uint16_t>(msg.wParam);
        // The framework's rule: a popup menu's shortcuts act while the focus
        // is on a control that carries the menu, and only then.
        if (PopupMenu* menu = widget.GetPopupMenu()) {
            const ShortCut shortCut = MakeShortCut(key, shift);
            // A repeat only looks the shortcut up; the first press goes to IsShortCut. Returning
            // true also skips TranslateMessage, so the key types no character.
            if (repeat ? menu->FindShortCut(shortCut) != nullptr : menu->IsShortCut(shortCut))
                return true;
        }
        // While the list is open, Enter and Tab are left to the combo box; otherwise Enter could
        // click the form's button instead of closing the list. The menu's shortcuts were tried
        // before this and still act.
        if (widget.Kind() == ControlKind::ComboBox && ::SendMessageW(control->Hwnd(), CB_GETDROPPEDSTATE, 0, 0))
            return false;
        // The pump does not call IsDialogMessage, so the focus is moved here. Shift+Tab goes
        // backwards, a held Tab keeps moving, and the key is used up even when there is no control
        // to go to.
        if (key == VK_TAB && !shift.ctrl && !shift.alt) {
            if (HWND next = ::GetNextDlgTabItem(window->Hwnd(), control->Hwnd(), shift.shift ? TRUE : FALSE))
                ::SetFocus(next);
            return true;
        }
        // A memo keeps Enter for its line breaks. With no active button, or one that is disabled
        // or hidden, the key goes on to the control. A usable button uses up the repeats too, but
        // is clicked for the first press alone.
        if (key == VK_RETURN && !shift.alt && widget.Kind() != ControlKind::Memo) {
            Button* button = window->Widget().ActiveButton(&widget);
            if (button && button->Enabled() && button->Visible()) {
                if (!repeat)
                    button->Click();
                return true;
            }
        }
        return false;
    }
    return false;
}

void Win32Backend::RealiseForm(Form& form) {
    // The FormWindow is built before the map entry is made, so WindowOf still gives null for a new
    // form while that constructor runs, and a constructor that throws leaves no entry.
    m_forms[&form] = std::make_unique<FormWindow>(*this, form);
}

void Win32Backend::DestroyForm(Form& form) {
    // Erasing the entry destroys the FormWindow, and the controls it owns with it.
    m_forms.erase(&form);
}

bool Win32Backend::PumpOne(MSG& msg) {
    // 0 stands for WM_QUIT and -1 for an error; either ends the loop that called.
    const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1)
        return false;
    if (!PreTranslate(msg)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageW(&msg);
    }
    // Exceptions must not unwind through the system code that calls a window procedure. One stored
    // on the way is thrown here, where just our own frames are above.
    m_pending.RethrowIfAny();
    return true;
}

void Win32Backend::RunMessageLoop() {
    MSG msg{};
    while (PumpOne(msg)) {
    }
}

void Win32Backend::ShowModal(Form& form) {
    Modal modal{&form, {}};
    const HWND self = WindowOf(form);
    for (const auto& [other, window] : m_forms) {
        if (window->Hwnd() != self && ::IsWindowEnabled(window->Hwnd())) {
            ::EnableWindow(window->Hwnd(), FALSE);
            modal.disabled.push_back(window->Hwnd());
        }
    }
    m_modals.push_back(&modal);
    struct Ending {
        Win32Backend& backend;
        Modal& modal;
        ~Ending() {
            backend.EndModal(modal);
            std::erase(backend.m_modals, &modal);
        }
    } ending{*this, modal};
    MSG msg{};
    while (form.Visible()) {
        if (!PumpOne(msg)) {
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
    }
}

void Win32Backend::FormHiding(const Form& form) {
    for (Modal* modal : m_modals) {
        if (modal->form != &form || modal->disabled.empty())
            continue;
        // Before the hide, so that the system activates the bar and not
        // another program's window; and at once, also when the hide came in
        // a message sent from outside, which the loop's wait handles without
        // returning: the loop is woken to see the form hidden.
        EndModal(*modal);
        ::PostMessageW(WindowOf(form), WM_NULL, 0, 0);
    }
}

void Win32Backend::EndModal(Modal& modal) {
    for (HWND hwnd : modal.disabled)
        ::EnableWindow(hwnd, TRUE);
    modal.disabled.clear();
}

void Win32Backend::TrackPopup(PopupMenu& menu, Point screen) {
    const HWND owner = WindowOf(menu.Owner());
    const FormWindow* ownerWindow = FindForm(owner);
    // Pictures are picked for the display the owner is on, or at the system DPI if the owner has
    // no window.
    const int dpi = ownerWindow ? ownerWindow->GetScale().Dpi() : SystemDpi();
    // A menu does not own its item bitmaps. Declared before the menu handle, they are destroyed
    // after it and so stay valid for as long as the menu can draw them.
    std::vector<kb::win32::UniqueHbitmap> bitmaps;
    kb::win32::UniqueHmenu handle(::CreatePopupMenu());
    std::vector<MenuItem*> ids;
    for (std::size_t i = 0; i < menu.Count(); ++i) {
        MenuItem& item = menu.Item(i);
        if (!item.Visible())
            continue;
        if (item.IsSeparator()) {
            ::AppendMenuW(handle.get(), MF_SEPARATOR, 0, nullptr);
            continue;
        }
        ids.push_back(&item);
        // Ids count from 1 because 0 means that nothing was chosen. Separators and hidden items
        // take none: with A, a separator, a hidden B and C, A gets 1 and C gets 2, and a result of
        // 2 finds C at ids[1].
        const UINT id = static_cast<UINT>(ids.size());
        std::string text = item.Caption();
        // Text after a tab is set in the menu's right-hand column, where shortcuts are shown.
        if (item.GetShortCut() != 0)
            text.append("\t").append(ShortCutText(item.GetShortCut()));
        UINT flags = MF_STRING;
        if (item.Checked())
            flags |= MF_CHECKED;
        if (!item.Enabled())
            flags |= MF_GRAYED;
        ::AppendMenuW(handle.get(), flags, id, Widen(text).c_str());
        if (item.Default())
            ::SetMenuDefaultItem(handle.get(), id, FALSE);
        if (!item.Picture().empty()) {
            kb::win32::UniqueHbitmap bitmap(static_cast<HBITMAP>(
                ::LoadImageW(m_instance, PictureFor(m_instance, item.Picture(), RT_BITMAP, dpi).c_str(), IMAGE_BITMAP,
                             0, 0, LR_LOADMAP3DCOLORS)));
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_BITMAP;
            info.hbmpItem = bitmap.get();
            ::SetMenuItemInfoW(handle.get(), id, FALSE, &info);
            bitmaps.push_back(std::move(bitmap));
        }
    }
    // TPM_RETURNCMD makes the call return the chosen id instead of sending WM_COMMAND to the
    // owner. It returns when the menu has closed, with 0 if it was dismissed.
    const UINT chosen = static_cast<UINT>(
        ::TrackPopupMenuEx(handle.get(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screen.x,
                           screen.y, owner, nullptr));
    // Lets a menu opened from the tray close when the user clicks elsewhere.
    ::PostMessageW(owner, WM_NULL, 0, 0);
    // The menu ran its own message loop, outside PumpOne, so an exception stored meanwhile is
    // thrown here, before the chosen item is clicked.
    m_pending.RethrowIfAny();
    if (chosen > 0 && chosen <= ids.size()) {
        MenuItem* item = ids[chosen - 1];
        if (menu.IndexOf(*item) >= 0)  // still there after the menu's own loop
            item->Click();
    }
}

void Win32Backend::ShowMessageBox(Form* owner, const std::string& caption, const std::string& text) {
    const HWND hwnd = owner ? WindowOf(*owner) : nullptr;
    ::MessageBoxW(hwnd, Widen(text).c_str(), Widen(caption).c_str(), MB_OK);
}

bool Win32Backend::ShowConfirmBox(Form* owner, const std::string& caption, const std::string& text) {
    const HWND hwnd = owner ? WindowOf(*owner) : nullptr;
    return ::MessageBoxW(hwnd, Widen(text).c_str(), Widen(caption).c_str(),
                         MB_OKCANCEL | MB_DEFBUTTON2 | MB_ICONWARNING) == IDOK;
}

void Win32Backend::StartTimer(Timer& timer) {
    m_timerWindow->Start(timer);
}

void Win32Backend::StopTimer(Timer& timer) {
    // Without a timer window there is nothing to stop.
    if (m_timerWindow)
        m_timerWindow->Stop(timer);
}

Rect Win32Backend::WorkArea() {
    // The primary display's area without the taskbar, in screen pixels.
    RECT rc{};
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &rc, 0);
    return {rc.left, rc.top, rc.right, rc.bottom};
}

Point Win32Backend::CursorPos() {
    POINT p{};
    ::GetCursorPos(&p);
    return {p.x, p.y};
}

void Win32Backend::SetCapture(Control& control) {
    // A control without a peer, or with a peer that is not a ControlWindow, leaves the capture as
    // it is.
    if (auto* window = dynamic_cast<ControlWindow*>(control.Peer()))
        ::SetCapture(window->Hwnd());
}

Point Win32Backend::ScreenPointOf(const Form& form, Point offset) {
    const FormWindow* window = FindForm(WindowOf(form));
    // Just the offset is scaled; the form's position is added as it stands. At 144 DPI an offset
    // of 10,20 becomes 15,30, so a form at 100,100 gives 115,130. Without a window the offset is
    // used unscaled.
    const Point device = window ? window->GetScale().ToDevice(offset) : offset;
    return {form.Left() + device.x, form.Top() + device.y};
}

std::optional<Color> Win32Backend::PixelUnderCursor() {
    // The pointer and the screen read in one coordinate space, the
    // physical one, also on a display the program is scaled on.
    const PhysicalPixels physical;
    const POINT at = PhysicalPixels::CursorPos();
    // The screen's context is taken for this one read and given back at
    // once: a drag reads it on every move.
    const kb::win32::WindowDc dc(nullptr);
    if (!dc)
        return std::nullopt;
    const COLORREF pixel = ::GetPixel(dc.get(), at.x, at.y);
    // GetPixel gives this for a point it cannot read, such as one outside the context's clipping
    // region.
    if (pixel == CLR_INVALID)
        return std::nullopt;
    return pixel;
}

// Sent rather than posted, so the window has handled the command when this returns.
void Win32Backend::SysCommand(Form& form, std::uint32_t command) {
    ::SendMessageW(WindowOf(form), WM_SYSCOMMAND, command, 0);
}

void Win32Backend::SetForegroundWindow(Form& form) {
    ::SetForegroundWindow(WindowOf(form));
}

std::uint16_t Win32Backend::AddGlobalAtom(const std::string& name) {
    // 0 if the atom could not be added.
    return ::GlobalAddAtomW(Widen(name).c_str());
}

bool Win32Backend::RegisterHotKey(Form& form, int id, std::uint32_t modifiers, std::uint32_t key) {
    // The hot key is tied to this window and id, so UnregisterHotKey needs the same form and id.
    // False if it was refused, for example because the combination is already taken.
    return ::RegisterHotKey(WindowOf(form), id, modifiers, key) != FALSE;
}

void Win32Backend::UnregisterHotKey(Form& form, int id) {
    ::UnregisterHotKey(WindowOf(form), id);
}

bool Win32Backend::AddTrayIcon(const TrayIconData& icon) {
    NOTIFYICONDATAW data{};
    // The first-version record: message, icon and tip, nothing newer.
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = icon.form ? WindowOf(*icon.form) : nullptr;
    data.uID = icon.id;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = icon.callbackMessage;
    // The notification area is drawn at the system DPI.
    const kb::win32::UniqueHicon small = ProgramIcon(m_instance, ::GetSystemMetrics(SM_CXSMICON));
    data.hIcon = small.get();
    const std::wstring tip = Widen(icon.tip);
    // The tip of this record holds 64 units. Copying at most 63 into the zeroed field keeps its
    // terminator.
    std::wcsncpy(data.szTip, tip.c_str(), 63);
    return ::Shell_NotifyIconW(NIM_ADD, &data) != FALSE;
}

void Win32Backend::RemoveTrayIcon(const TrayIconData& icon) {
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    // The shell knows an icon by its window and id, so both must be those it was added with.
    data.hWnd = icon.form ? WindowOf(*icon.form) : nullptr;
    data.uID = icon.id;
    ::Shell_NotifyIconW(NIM_DELETE, &data);
}

void Win32Backend::ShowTrayBalloon(const TrayIconData& icon, const std::string& title, const std::string& text) {
    // The icon was added with the first-version record; the balloon needs
    // the fields of the second, which the shell takes for an existing icon.
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V2_SIZE;
    data.hWnd = icon.form ? WindowOf(*icon.form) : nullptr;
    data.uID = icon.id;
    // With this flag alone, the icon, its tip and its callback message stay as they were added.
    data.uFlags = NIF_INFO;
    data.dwInfoFlags = NIIF_INFO;
    CopyTruncated(data.szInfoTitle, Widen(title));
    CopyTruncated(data.szInfo, Widen(text));
    ::Shell_NotifyIconW(NIM_MODIFY, &data);
}

bool Win32Backend::ExecuteColorDialog(Color& color) {
    CHOOSECOLORW cc{};
    cc.lStructSize = sizeof cc;
    cc.hwndOwner = ::GetActiveWindow();
    cc.rgbResult = ToColorRef(color);
    // The dialog reads its custom colours from this array and writes them back, so they are there
    // again the next time it opens.
    cc.lpCustColors = m_customColors;
    cc.Flags = CC_FULLOPEN | CC_SOLIDCOLOR | CC_ANYCOLOR | CC_RGBINIT;
    if (!LoadedCommonDialogs().chooseColor(&cc))
        return false;
    color = cc.rgbResult;
    return true;
}

bool Win32Backend::ExecuteFontDialog(Font& font) {
    // The dialog takes and gives heights at the system DPI.
    const Scale system(SystemDpi());
    // The dialog edits this copy, so a cancelled dialog leaves font untouched.
    LOGFONTW lf = ToLogFont(font, system);
    CHOOSEFONTW cf{};
    cf.lStructSize = sizeof cf;
    cf.hwndOwner = ::GetActiveWindow();
    cf.lpLogFont = &lf;
    cf.Flags = CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT;
    cf.rgbColors = ToColorRef(font.color);
    if (!LoadedCommonDialogs().chooseFont(&cf))
        return false;
    font.face = NarrowBuffer(lf.lfFaceName, LF_FACESIZE);
    // Undoes ToLogFont: at 120 DPI a height of 12 goes in as -15, and -15 comes back as 12.
    font.height = system.ToLogical(std::abs(lf.lfHeight));
    // Font has a single bold flag, so weights are reduced to it: 600 comes back as not bold, 900
    // as bold.
    font.bold = lf.lfWeight >= FW_BOLD;
    font.italic = lf.lfItalic != FALSE;
    font.underline = lf.lfUnderline != FALSE;
    font.strikeOut = lf.lfStrikeOut != FALSE;
    font.charset = lf.lfCharSet;
    font.color = cf.rgbColors;
    return true;
}

bool Win32Backend::ExecuteOpenDialog(OpenFileOptions& options) {
    // "description|pattern|description|pattern": pairs become NUL-separated
    // fields; an unpaired last field is dropped.
    std::wstring filter;
    {
        std::vector<std::wstring> fields;
        std::size_t start = 0;
        const std::wstring all = Widen(options.filter);
        // An empty filter gives no fields. A bar at the very end gives one more, empty field,
        // since start may equal the size.
        while (start <= all.size() && !all.empty()) {
            const std::size_t bar = all.find(L'|', start);
            fields.push_back(all.substr(start, bar == std::wstring::npos ? std::wstring::npos : bar - start));
            if (bar == std::wstring::npos)
                break;
            start = bar + 1;
        }
        // For "Text|*.txt|All" the fields are Text, *.txt and All. The first two are written, each
        // with its NUL, and All has no partner and is left out.
        for (std::size_t i = 0; i + 1 < fields.size(); i += 2) {
            filter += fields[i];
            filter += L'\0';
            filter += fields[i + 1];
            filter += L'\0';
        }
        // The list ends with an extra NUL. With no pairs this is its one character, so the size
        // test below passes null for no filter.
        filter += L'\0';
    }
    // The buffer carries the initial name in and the chosen path out. It is zeroed and filled to
    // one less than its size, so the name is terminated even when cut.
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring initial = Widen(options.fileName);
    std::wcsncpy(file.data(), initial.c_str(), file.size() - 1);
    // These strings are named variables because ofn keeps bare pointers into them until the dialog
    // closes.
    const std::wstring title = Widen(options.title);
    const std::wstring dir = Widen(options.initialDir);
    OPENFILENAMEW ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = ::GetActiveWindow();
    ofn.lpstrFilter = filter.size() > 1 ? filter.c_str() : nullptr;
    ofn.lpstrFile = file.data();
    ofn.nMaxFile = static_cast<DWORD>(file.size());
    ofn.lpstrTitle = title.empty() ? nullptr : title.c_str();
    ofn.lpstrInitialDir = dir.empty() ? nullptr : dir.c_str();
    ofn.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | (options.fileMustExist ? OFN_FILEMUSTEXIST : 0) |
                (options.hideReadOnly ? OFN_HIDEREADONLY : 0) | (options.resizable ? OFN_ENABLESIZING : 0);
    if (!LoadedCommonDialogs().getOpenFileName(&ofn))
        return false;
    // Reached only when a file was chosen; on cancel or failure the options keep their old name.
    options.fileName = NarrowBuffer(file.data(), file.size());
    return true;
}

}  // namespace kb::ui::win32
