/*
 * Shows a form and its controls as system windows and carries changes both ways between them and
 * the widget layer. FormWindow makes the top-level window, then one ControlWindow per control,
 * which subclasses the system control so that its mouse, keyboard and focus messages pass through
 * Handle to the widget. Notifications, drawing and colour requests arrive at the form instead,
 * which finds the control by its window handle. Widget changes come in through Changed. Controls
 * read the form's scale whenever they place themselves or load a font or picture, so a new DPI
 * must be stored there first.
 */
#include "ui/win32/form_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include "platform/win32/text.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/win32/control_kinds.h"
#include "ui/win32/dpi.h"
#include "ui/win32/gdi_canvas.h"
#include "ui/win32/win32_backend.h"

namespace kb::ui::win32 {

using kb::win32::Widen;

namespace {

// Procedure and id together name a subclass; each window gets one from here, so a single id serves
// them all. Removing it needs the same pair.
constexpr UINT_PTR kSubclassId = 1;
// Longer hints wrap at this width.
constexpr int kHintMaxWidth = 600;

// The key flags of a mouse message have no bit for Alt, so that one comes from the keyboard state,
// where the high bit means the key is down.
ShiftState ShiftFromMouse(WPARAM keys) {
    return {.shift = (keys & MK_SHIFT) != 0,
            .ctrl = (keys & MK_CONTROL) != 0,
            .alt = (::GetKeyState(VK_MENU) & 0x8000) != 0,
            .left = (keys & MK_LBUTTON) != 0,
            .right = (keys & MK_RBUTTON) != 0,
            .middle = (keys & MK_MBUTTON) != 0};
}

ShiftState ShiftNow() {
    return {.shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0,
            .ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0,
            .alt = (::GetKeyState(VK_MENU) & 0x8000) != 0};
}

// A move names no button of its own: it reports Right while the right button is held and Left
// otherwise, even with no button down.
MouseButton ButtonOf(UINT message, WPARAM keys) {
    switch (message) {
        case WM_RBUTTONDOWN:
        case WM_RBUTTONUP:
            return MouseButton::Right;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
            return MouseButton::Middle;
        case WM_MOUSEMOVE:
            return (keys & MK_RBUTTON) ? MouseButton::Right : MouseButton::Left;
        default:
            return MouseButton::Left;
    }
}

HCURSOR CursorHandle(Cursor cursor) {
    switch (cursor) {
        case Cursor::SizeAll:
            return ::LoadCursorW(nullptr, IDC_SIZEALL);
        case Cursor::HandPoint:
            return ::LoadCursorW(nullptr, IDC_HAND);
        case Cursor::Default:
            break;
    }
    return ::LoadCursorW(nullptr, IDC_ARROW);
}

// The window a control's own window sits in: a group box holds its
// controls, as a form does; other controls hold nothing.
const Control* ContainerOf(const Control& control) {
    // Parents of other kinds are skipped, as their children do not sit in their windows;
    // ContainerOffset makes up for the skipped positions. The result is null if no form or group
    // box is found.
    const Control* p = control.Parent();
    while (p && p->Kind() != ControlKind::Form && p->Kind() != ControlKind::GroupBox)
        p = p->Parent();
    return p;
}

}  // namespace

// ---------------------------------------------------------------- controls

ControlWindow::ControlWindow(FormWindow& form, Control& control)
    : m_form(form), m_control(control), m_spec(SpecOf(control.Kind())) {
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS | m_spec.style;
    DWORD exStyle = m_spec.exStyle;
    if (control.Visible())
        style |= WS_VISIBLE;
    if (!control.Enabled())
        style |= WS_DISABLED;
    if (control.TabStop())
        style |= WS_TABSTOP;
    // Called after the common flags are set and given both styles by reference, so a kind can take
    // flags away as well as add them.
    if (m_spec.addStyles)
        m_spec.addStyles(control, style, exStyle);
    // Controls of a group are its child windows; the group hands their
    // notifications on to the form (see Handle).
    HWND parent = form.Hwnd();
    // The group box must have its peer by now, so the form has to list a group before the controls
    // in it.
    if (const Control* container = ContainerOf(control); container && container->Kind() == ControlKind::GroupBox)
        parent = static_cast<ControlWindow*>(container->Peer())->Hwnd();
    const RECT place = DeviceRect();
    const std::wstring text = ShowsText() ? Widen(control.Text()) : std::wstring();
    m_hwnd = ::CreateWindowExW(exStyle, m_spec.windowClass, text.c_str(), style, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, parent, nullptr,
                               form.Backend().Instance(), nullptr);
    if (!m_hwnd)
        throw std::runtime_error("CreateWindowEx failed for " + control.Name());
    ::SetWindowSubclass(m_hwnd, &ControlWindow::SubclassProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    if (m_spec.made)
        m_spec.made(control, m_hwnd);
    ApplyFont();
    ApplyPicture();
    ApplyItems();
    // Attached last, so the widget holds no pointer to this object while its window is still being
    // set up.
    m_control.AttachPeer(this);
}

ControlWindow::~ControlWindow() {
    // The widget lets go first, so that no change reaches a window being torn down. The handle is
    // already null if a parent window was destroyed earlier and took this one with it;
    // SubclassProc clears it then.
    m_control.AttachPeer(nullptr);
    if (m_hwnd) {
        ::RemoveWindowSubclass(m_hwnd, &ControlWindow::SubclassProc, kSubclassId);
        ::DestroyWindow(m_hwnd);
    }
}

RECT ControlWindow::DeviceRect() const {
    const Scale& scale = m_form.GetScale();
    const Point offset = ContainerOffset();
    const int height = m_control.Height() + m_spec.extraHeight;
    // Sizes are scaled as sizes, not as the difference of scaled edges, so
    // that controls of one size (the two colour buttons) stay alike.
    const int left = scale.ToDevice(offset.x + m_control.Left());
    const int top = scale.ToDevice(offset.y + m_control.Top());
    // At 144 DPI a width of 25 becomes 38 wherever the control sits. Scaled edges would give 38 at
    // left 0 but 37 at left 1 (39 less 2).
    return {left, top, left + scale.ToDevice(m_control.Width()), top + scale.ToDevice(height)};
}

void ControlWindow::Place() {
    const RECT place = DeviceRect();
    ::SetWindowPos(m_hwnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// Reads the form's scale, so the form must have stored the new one before calling this.
void ControlWindow::ApplyScale() {
    Place();
    ApplyFont();
    ApplyPicture();
}

Point ControlWindow::ContainerOffset() const {
    Point offset;
    const Control* container = ContainerOf(m_control);
    // Stops short of the container, whose window is already the origin. A control at left 10 in a
    // plain parent at left 20, itself in a group box, gets offset 20 and lands at 30 within the
    // group.
    for (const Control* p = m_control.Parent(); p && p != container; p = p->Parent()) {
        offset.x += p->Left();
        offset.y += p->Top();
    }
    return offset;
}

void ControlWindow::ApplyFont() {
    const LOGFONTW lf = ToLogFont(m_control.GetFont(), m_form.GetScale());
    kb::win32::UniqueHfont font(::CreateFontIndirectW(&lf));
    ::SendMessageW(m_hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), TRUE);
    // The control uses the font without owning it, so the old one may be freed only after
    // WM_SETFONT has put the new one in its place.
    m_font = std::move(font);
}

void ControlWindow::ApplyPicture() {
    const std::string name = m_spec.picture ? m_spec.picture(m_control) : std::string();
    if (name.empty())
        return;
    const HINSTANCE instance = m_form.Backend().Instance();
    const int dpi = m_form.GetScale().Dpi();
    if (m_spec.pictureType == IMAGE_BITMAP) {
        const std::wstring resource = PictureFor(instance, name, RT_BITMAP, dpi);
        // Size 0,0 without LR_DEFAULTSIZE loads the bitmap as large as it was drawn. The two flags
        // together turn the colour of its first pixel into the system's face colour, which works
        // only for images with a colour table.
        kb::win32::UniqueHbitmap bitmap(static_cast<HBITMAP>(
            ::LoadImageW(instance, resource.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT)));
        ::SendMessageW(m_hwnd, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.get()));
        // As with the font, the old image is released only once the window has been given the new
        // one; the icon below follows the same order.
        m_picture = std::move(bitmap);
    } else {
        // At the size it was drawn in, not the system's icon size.
        const std::wstring resource = PictureFor(instance, name, RT_GROUP_ICON, dpi);
        kb::win32::UniqueHicon icon(static_cast<HICON>(::LoadImageW(instance, resource.c_str(), IMAGE_ICON, 0, 0, 0)));
        ::SendMessageW(m_hwnd, STM_SETICON, reinterpret_cast<WPARAM>(icon.get()), 0);
        m_icon = std::move(icon);
    }
}

void ControlWindow::ApplyItems() {
    if (!m_spec.items)
        return;
    // Writing to a control can make it send the notifications a user's action would. Command drops
    // them while this is set, so that the program's own change does not come back to the widget as
    // input.
    m_writing = true;
    m_spec.items(m_control, m_hwnd);
    m_writing = false;
}

bool ControlWindow::ShowsText() const {
    return !m_spec.textless || !m_spec.textless(m_control);
}

void ControlWindow::Changed(Property what) {
    switch (what) {
        case Property::Bounds:
            Place();
            break;
        case Property::Text:
            m_writing = true;
            if (ShowsText())
                ::SetWindowTextW(m_hwnd, Widen(m_control.Text()).c_str());
            m_writing = false;
            // Repainted even where the window takes no text, since the picture on screen may still
            // depend on it.
            Invalidate(false);
            break;
        case Property::Font:
            ApplyFont();
            Invalidate(false);
            break;
        case Property::Color:
            Invalidate(false);
            break;
        case Property::Visible:
            ::ShowWindow(m_hwnd, m_control.Visible() ? SW_SHOWNA : SW_HIDE);
            break;
        case Property::Enabled:
            ::EnableWindow(m_hwnd, m_control.Enabled());
            break;
        // The cast relies on only check boxes raising this property.
        case Property::Checked:
            ::SendMessageW(m_hwnd, BM_SETCHECK,
                           static_cast<const CheckBox&>(m_control).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
        // A new index has no path of its own: the kind's items function is run again for it, so
        // that function has to set the selection as well as the list.
        case Property::Items:
        case Property::ItemIndex:
            ApplyItems();
            break;
        case Property::Hint:
            m_form.UpdateHint(*this);
            break;
        case Property::Picture:
            ApplyPicture();
            break;
        // Nothing to push: WM_SETCURSOR asks the widget for its cursor each time it comes.
        case Property::Cursor:
            break;
    }
}

void ControlWindow::Invalidate(bool now) {
    ::InvalidateRect(m_hwnd, nullptr, TRUE);
    if (now)
        ::UpdateWindow(m_hwnd);
}

void ControlWindow::Command(WORD code) {
    if (m_spec.command && !m_writing)
        m_spec.command(m_control, m_hwnd, code);
}

void ControlWindow::DrawItem(const DRAWITEMSTRUCT& dis) {
    if (!m_spec.draw)
        return;
    GdiCanvas canvas(dis.hDC, m_form.GetScale());
    DrawItemState state;
    state.selected = (dis.itemState & ODS_SELECTED) != 0;
    state.focused = (dis.itemState & ODS_FOCUS) != 0;
    state.disabled = (dis.itemState & ODS_DISABLED) != 0;
    m_spec.draw(m_control, canvas, state);
}

// The widget's own colour wins, then the system's window colour for kinds that ask for it, then
// the form's background. Text and background colours are set in the DC too, because the control
// draws its characters with them and the brush fills only the rest.
HBRUSH ControlWindow::ControlColor(HDC dc) {
    Color background = m_form.Background();
    if (m_control.HasColor())
        background = m_control.GetColor();
    else if (m_spec.windowColour)
        background = ::GetSysColor(COLOR_WINDOW);
    ::SetTextColor(dc, ToColorRef(m_control.GetFont().color));
    ::SetBkColor(dc, ToColorRef(background));
    return m_form.Brush(dc, background);
}

LRESULT CALLBACK ControlWindow::SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                             DWORD_PTR self) {
    auto* control = reinterpret_cast<ControlWindow*>(self);
    // The last message a window gets. It also comes when a group box or the form is destroyed
    // around this control, and clearing the handle keeps the destructor from destroying the window
    // twice.
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hwnd, &ControlWindow::SubclassProc, kSubclassId);
        control->m_hwnd = nullptr;
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }
    // An exception must not unwind through the system code that called this procedure, so it is
    // stored with the backend and the message gets its default handling.
    try {
        return control->Handle(message, wParam, lParam);
    } catch (...) {
        control->m_form.Backend().Pending().Store(std::current_exception());
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }
}

Point ControlWindow::MousePoint(LPARAM lParam) const {
    // The signed macros matter: while a control holds the capture, a pointer left of it or above
    // it has negative coordinates. At 144 DPI, 30 becomes 20 and -3 becomes -2.
    return m_form.GetScale().ToLogical(Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

LRESULT ControlWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // A widget handler may cause the window to be destroyed, which clears m_hwnd; the copy keeps
    // the handle for the default call.
    const HWND hwnd = m_hwnd;
    const auto def = [&] { return ::DefSubclassProc(hwnd, message, wParam, lParam); };
    if (m_spec.container) {
        // What the group's controls tell their parent is for the form.
        switch (message) {
            case WM_COMMAND:
            case WM_NOTIFY:
            case WM_DRAWITEM:
            case WM_CTLCOLOREDIT:
            case WM_CTLCOLORSTATIC:
            case WM_CTLCOLORBTN:
            case WM_CTLCOLORLISTBOX:
                // Sent, not posted: the colour messages need the form's brush as their answer, and
                // the structure behind WM_DRAWITEM lasts only for the call.
                return ::SendMessageW(m_form.Hwnd(), message, wParam, lParam);
            default:
                break;
        }
    }
    switch (message) {
        case WM_CHAR:
        case WM_IME_CHAR: {
            // A character beyond the basic plane comes as two halves; each
            // meets the filter, so a box that takes digits only drops both.
            const char32_t key = m_control.HandleKeyPress(static_cast<char32_t>(wParam));
            if (key == 0)
                return 0;
            // The filter may put another character in place of the typed one; the control then
            // receives that one through the default call at the end.
            wParam = static_cast<WPARAM>(key);
            break;
        }
        // An answer of 0 keeps the key from the control but not its character: in the usual
        // message loop TranslateMessage has already posted WM_CHAR, which has its own filter
        // above.
        case WM_KEYDOWN: {
            const std::uint16_t key = m_control.HandleKeyDown(static_cast<std::uint16_t>(wParam), ShiftNow());
            if (key == 0)
                return 0;
            wParam = key;
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            // The control handles the press first, so the widget's handler finds the focus and
            // selection as the click has left them.
            const LRESULT result = def();
            const Point at = MousePoint(lParam);
            m_control.HandleMouseDown(ButtonOf(message, wParam), ShiftFromMouse(wParam), at.x, at.y);
            return result;
        }
        case WM_MOUSEMOVE: {
            // The position is left empty here; MouseOverControl fills it in if it has to pass the
            // message on to new tooltips.
            m_form.MouseOverControl(MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}});
            const LRESULT result = def();
            const Point at = MousePoint(lParam);
            m_control.HandleMouseMove(ButtonOf(message, wParam), ShiftFromMouse(wParam), at.x, at.y);
            return result;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            // A button sends BN_CLICKED from inside this call, so its Command runs before the
            // widget hears of the mouse going up.
            const LRESULT result = def();
            const Point at = MousePoint(lParam);
            m_control.HandleMouseUp(ButtonOf(message, wParam), ShiftFromMouse(wParam), at.x, at.y);
            return result;
        }
        // For windows that report double clicks this message replaces the second WM_LBUTTONDOWN,
        // so the widget gets down, up, double click, up, and no second HandleMouseDown.
        case WM_LBUTTONDBLCLK: {
            const LRESULT result = def();
            if (m_spec.doubleClickMessage)
                m_control.HandleDblClick();
            return result;
        }
        case WM_CONTEXTMENU: {
            if (!m_control.GetPopupMenu())
                break;  // the control's own menu (an edit's Copy/Paste)
            Point at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Both halves are -1 when the menu was asked for from the keyboard. It then opens at
            // the control's lower left corner. The point is in screen pixels either way and is not
            // scaled.
            if (lParam == -1) {
                RECT rc;
                ::GetWindowRect(hwnd, &rc);
                at = {rc.left, rc.bottom};
            }
            m_control.ContextPopup(at);
            return 0;
        }
        case WM_SETFOCUS:
        case WM_KILLFOCUS: {
            const LRESULT result = def();
            m_form.FocusChanged();
            return result;
        }
        // TRUE stops the system from setting another cursor afterwards. With the default cursor,
        // or outside the client area, the control keeps its own, such as an edit's text bar.
        case WM_SETCURSOR:
            if (m_control.GetCursor() != Cursor::Default && LOWORD(lParam) == HTCLIENT) {
                ::SetCursor(CursorHandle(m_control.GetCursor()));
                return TRUE;
            }
            break;
        default:
            break;
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

// ---------------------------------------------------------------- the form

FormWindow::FormWindow(Win32Backend& backend, Form& form)
    : WindowBase(backend.Pending()), m_backend(backend), m_form(form) {
    const HINSTANCE instance = backend.Instance();
    RegisterClassOnce(instance, kFormClass, nullptr);
    const WindowParams& params = form.Params();
    HWND owner = params.ownerIsDesktop ? ::GetDesktopWindow() : nullptr;
    if (params.owner)
        owner = backend.WindowOf(*params.owner);
    // Sized for the system DPI first; the window then says which DPI its
    // place on the screen has.
    m_scale = Scale(SystemDpi());
    const SIZE size =
        WindowSize(m_scale).value_or(SIZE{m_scale.ToDevice(form.Width()), m_scale.ToDevice(form.Height())});
    // Created hidden whatever the style asks, so that the form does not appear before its controls
    // exist; showing it goes through Changed. Left and Top are passed unscaled, as screen
    // positions.
    Create(instance, kFormClass, params.exStyle, params.style & ~WS_VISIBLE, Widen(form.Text()), form.Left(),
           form.Top(), size.cx, size.cy, owner);
    // No control exists yet, so resizing the form is enough; the controls are later built at the
    // final scale. A client width of 300 made at 96 DPI grows to 450 on a display of 144.
    if (const Scale own(WindowDpi(Hwnd())); own != m_scale) {
        m_scale = own;
        if (form.ClientSize().cx > 0)
            PlaceWindow();
    }
    ApplyIcons();
    // The taskbar's broadcast after Explorer restarts (the tray icon is added
    // again) comes from a program below a bar run as administrator.
    ::ChangeWindowMessageFilterEx(Hwnd(), backend.TaskbarCreatedMessage(), MSGFLT_ALLOW, nullptr);
    form.AttachHandle(reinterpret_cast<std::uintptr_t>(Hwnd()));
    form.AttachPeer(this);
    // From here the form's bounds are the window's rectangle in screen pixels, while its client
    // size stays in 96-DPI units.
    SyncBounds();
    for (Control* control : form.AllControls())
        m_controls.push_back(std::make_unique<ControlWindow>(*this, *control));
    // No tooltips yet: they are a window of their own, which the form's first
    // show need not wait for (see MouseOverControl).
}

FormWindow::~FormWindow() {
    m_form.AttachPeer(nullptr);
    m_controls.clear();
    // Before the form's window, which would take its owned tooltip window
    // with it.
    m_tooltip.reset();
    Destroy();
}

ControlWindow* FormWindow::Find(HWND hwnd) const {
    for (const auto& control : m_controls)
        if (control->Hwnd() == hwnd)
            return control.get();
    return nullptr;
}

ControlWindow* FormWindow::FindOwning(HWND hwnd) const {
    // Some controls have windows inside them, such as a combo box's edit field, that are not in
    // m_controls. Climbing from one reaches the control; the form itself, or a window outside it,
    // gives null.
    for (; hwnd && hwnd != Hwnd(); hwnd = ::GetParent(hwnd))
        if (ControlWindow* control = Find(hwnd))
            return control;
    return nullptr;
}

HBRUSH FormWindow::Brush(HDC dc, Color color) {
    // The DC's own brush: no GDI object per colour the picker ever showed.
    ::SetDCBrushColor(dc, ToColorRef(color));
    return static_cast<HBRUSH>(::GetStockObject(DC_BRUSH));
}

void FormWindow::FocusChanged() {
    // Asked of the system and not taken from the message, so one function serves both gaining and
    // losing the focus. With the focus on the form itself the widget layer is told null.
    const HWND focus = ::GetFocus();
    ControlWindow* control = FindOwning(focus);
    if (!control && focus != Hwnd())
        return;  // the focus left the form: the buttons keep how they show
    m_form.HandleFocusChanged(control ? &control->Widget() : nullptr);
}

void FormWindow::CreateTooltips() {
    m_tooltip.reset(::CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Hwnd(), nullptr,
                                      m_backend.Instance(), nullptr));
    if (!m_tooltip)
        return;
    for (const auto& control : m_controls)
        UpdateHint(*control);
    ApplyHintSettings();
}

void FormWindow::MouseOverControl(const MSG& move) {
    // Once the window exists each further move costs only this test. If creating it fails, the
    // pointer stays null and the next move tries again.
    if (m_tooltip)
        return;
    CreateTooltips();
    if (!m_tooltip)
        return;
    // The tooltips watch the controls from their next message on; this one
    // starts the wait for the first hint.
    MSG relayed = move;
    // The message's own screen position, signed because displays left of the primary one or above
    // it have negative coordinates.
    const DWORD at = ::GetMessagePos();
    relayed.pt = {GET_X_LPARAM(at), GET_Y_LPARAM(at)};
    ::SendMessageW(m_tooltip.get(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relayed));
}

void FormWindow::UpdateHint(ControlWindow& control) {
    if (!m_tooltip)
        return;
    TTTOOLINFOW tool{};
    // This size leaves out the structure's last field, so that version 5 of the common controls
    // accepts it as well as version 6.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = Hwnd();
    // The control's window is the key, so deleting first makes one path serve a new, a changed and
    // a removed hint, without a second tool for the same control.
    tool.uId = reinterpret_cast<UINT_PTR>(control.Hwnd());
    ::SendMessageW(m_tooltip.get(), TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    if (control.Widget().Hint().empty())
        return;
    std::wstring text = Widen(control.Widget().Hint());
    tool.lpszText = text.data();
    ::SendMessageW(m_tooltip.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void FormWindow::ApplyHintSettings() {
    if (!m_tooltip)
        return;
    const Application& app = m_form.GetApp();
    ::SendMessageW(m_tooltip.get(), TTM_SETDELAYTIME, TTDT_AUTOPOP, static_cast<LPARAM>(app.HintHidePause()));
    ::SendMessageW(m_tooltip.get(), TTM_SETMAXTIPWIDTH, 0, m_scale.ToDevice(kHintMaxWidth));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // A negative height asks for the height of the characters without their internal leading: 9
    // points at 144 DPI give -18.
    LOGFONTW lf = metrics.lfStatusFont;
    // Points at the DPI of the form the hints belong to.
    lf.lfHeight = -::MulDiv(app.HintFontSize(), m_scale.Dpi(), 72);
    kb::win32::UniqueHfont font(::CreateFontIndirectW(&lf));
    ::SendMessageW(m_tooltip.get(), WM_SETFONT, reinterpret_cast<WPARAM>(font.get()), FALSE);
    m_hintFont = std::move(font);
    ::SendMessageW(m_tooltip.get(), TTM_ACTIVATE, m_form.ShowHint() ? TRUE : FALSE, 0);
}

// The scale is a parameter because WM_GETDPISCALEDSIZE asks for the size at a DPI the form has not
// taken on yet. An empty result means the form sets no client size of its own.
std::optional<SIZE> FormWindow::WindowSize(const Scale& scale) const {
    const Size client = m_form.ClientSize();
    if (client.cx <= 0)
        return std::nullopt;
    // The styles it is made with, until it exists.
    DWORD style = m_form.Params().style;
    DWORD exStyle = m_form.Params().exStyle;
    if (Hwnd()) {
        style = static_cast<DWORD>(::GetWindowLongPtrW(Hwnd(), GWL_STYLE));
        exStyle = static_cast<DWORD>(::GetWindowLongPtrW(Hwnd(), GWL_EXSTYLE));
    }
    const RECT rc =
        WindowRectForClient(scale.ToDevice(client.cx), scale.ToDevice(client.cy), style, exStyle, scale.Dpi());
    return SIZE{rc.right - rc.left, rc.bottom - rc.top};
}

// The fallback takes width and height unscaled, unlike the constructor, because SyncBounds has
// since filled them with the window's screen pixels.
void FormWindow::PlaceWindow() {
    // A form without a client size of its own keeps the window's size.
    const SIZE size = WindowSize(m_scale).value_or(SIZE{m_form.Width(), m_form.Height()});
    ::SetWindowPos(Hwnd(), nullptr, m_form.Left(), m_form.Top(), size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::ApplyIcons() {
    if (m_form.Icon().empty())
        return;
    // Drawn per size: each is loaded at the size this DPI shows it.
    const std::wstring name = Widen(m_form.Icon());
    const auto load = [&](int metric) {
        // Asked for at the form's DPI, not the system's: SM_CXICON is 32 at 96 DPI and 48 at 144.
        const int size = SystemMetric(metric, m_scale.Dpi());
        return kb::win32::UniqueHicon(
            static_cast<HICON>(::LoadImageW(m_backend.Instance(), name.c_str(), IMAGE_ICON, size, size, 0)));
    };
    kb::win32::UniqueHicon big = load(SM_CXICON);
    kb::win32::UniqueHicon small = load(SM_CXSMICON);
    ::SendMessageW(Hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.get()));
    ::SendMessageW(Hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.get()));
    m_bigIcon = std::move(big);
    m_smallIcon = std::move(small);
}

// The scale changes first because every later step reads it. Taking the suggested rectangle as it
// is keeps the window on the display whose DPI was announced.
void FormWindow::DpiChanged(int dpi, const RECT& suggested) {
    m_scale = Scale(dpi);
    ::SetWindowPos(Hwnd(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                   suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    for (const auto& control : m_controls)
        control->ApplyScale();
    ApplyIcons();
    ApplyHintSettings();
    Invalidate(false);
}

void FormWindow::SyncBounds() {
    RECT rc;
    if (::GetWindowRect(Hwnd(), &rc))
        m_form.SyncBounds({rc.left, rc.top, rc.right, rc.bottom});
}

void FormWindow::Changed(Property what) {
    switch (what) {
        case Property::Bounds:
            PlaceWindow();
            break;
        case Property::Visible:
            if (m_form.Visible()) {
                // The settings are read again on each show, so what the application changed while
                // the form was hidden takes effect.
                ApplyHintSettings();
                ::ShowWindow(Hwnd(), SW_SHOW);
            } else {
                ::ShowWindow(Hwnd(), SW_HIDE);
            }
            break;
        case Property::Text:
            ::SetWindowTextW(Hwnd(), Widen(m_form.Text()).c_str());
            break;
        case Property::Color:
            Invalidate(false);
            break;
        case Property::Cursor:
            // At once: while a control holds the capture no WM_SETCURSOR
            // comes to set it.
            ::SetCursor(CursorHandle(m_form.GetCursor()));
            break;
        default:
            break;
    }
}

Color FormWindow::Background() const {
    // A form without a colour of its own has the system's face colour.
    return m_form.HasColor() ? m_form.GetColor() : ::GetSysColor(COLOR_BTNFACE);
}

// Child windows are included because a control without a colour of its own may be painted with the
// form's background, which it asks for through ControlColor.
void FormWindow::Invalidate(bool now) {
    ::RedrawWindow(Hwnd(), nullptr, nullptr,
                   RDW_ERASE | RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_FRAME | (now ? RDW_UPDATENOW : 0));
}

LRESULT FormWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_COMMAND:
            // A zero lParam means a menu item or an accelerator, which has no window to look up
            // and goes on to the base class.
            if (lParam != 0) {
                if (ControlWindow* control = Find(reinterpret_cast<HWND>(lParam))) {
                    control->Command(HIWORD(wParam));
                    return 0;
                }
            }
            break;
        case WM_DRAWITEM: {
            const auto* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            // For an owner-drawn menu item hwndItem holds a menu handle, so the type is tested
            // before the lookup.
            if (dis->CtlType == ODT_BUTTON) {
                if (ControlWindow* control = Find(dis->hwndItem)) {
                    control->DrawItem(*dis);
                    return TRUE;
                }
            }
            break;
        }
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORLISTBOX:
            // The sender may be a window inside a control, so the search climbs through its
            // parents where WM_COMMAND needs an exact match.
            if (ControlWindow* control = FindOwning(reinterpret_cast<HWND>(lParam)))
                return reinterpret_cast<LRESULT>(control->ControlColor(reinterpret_cast<HDC>(wParam)));
            break;
        case WM_ERASEBKGND: {
            RECT rc;
            ::GetClientRect(Hwnd(), &rc);
            const auto dc = reinterpret_cast<HDC>(wParam);
            ::FillRect(dc, &rc, Brush(dc, Background()));
            return 1;
        }
        case WM_SETCURSOR:
            // The default handling of a child window offers this message to its parent first.
            // Comparing wParam with the form's own window keeps the form's cursor from covering
            // its controls.
            if (m_form.GetCursor() != Cursor::Default && reinterpret_cast<HWND>(wParam) == Hwnd() &&
                LOWORD(lParam) == HTCLIENT) {
                ::SetCursor(CursorHandle(m_form.GetCursor()));
                return TRUE;
            }
            break;
        case WM_MOVING: {
            auto* rc = reinterpret_cast<RECT*>(lParam);
            Rect r{rc->left, rc->top, rc->right, rc->bottom};
            // The form may alter the rectangle, which is in screen pixels; written back, it is
            // where the window goes next.
            m_form.HandleMoving(r);
            *rc = {r.left, r.top, r.right, r.bottom};
            return TRUE;
        }
        case WM_WINDOWPOSCHANGED:
            // The message still goes on to the base class, since its default handling is what
            // sends WM_SIZE and WM_MOVE.
            SyncBounds();
            break;
        case kWmGetDpiScaledSize:
            // The size the window takes at the new DPI, so that the system's
            // suggestion in WM_DPICHANGED is this size.
            if (const std::optional<SIZE> size = WindowSize(Scale(static_cast<int>(wParam)))) {
                *reinterpret_cast<SIZE*>(lParam) = *size;
                return TRUE;
            }
            // Left unanswered for a form without a client size, the system scales the window in
            // proportion.
            break;
        case WM_DPICHANGED:
            DpiChanged(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return 0;
        case WM_HOTKEY:
            m_form.HandleHotKey(static_cast<std::uint32_t>(wParam), LOWORD(lParam), HIWORD(lParam));
            return 0;
        case WM_CLOSE:
            // Closing is the form's decision; the default handling would destroy the window at
            // once.
            m_form.Close();
            return 0;
        case WM_ENDSESSION:
            // Zero means the session is not ending after all.
            if (wParam)
                m_form.HandleEndSession();
            return 0;
        case WM_KEYDOWN:
            // The form's own keys start commands: once per press, as the
            // shortcuts do (see Win32Backend::PreTranslate).
            if (!IsRepeatedKeyDown(lParam))
                m_form.HandleKeyDown(static_cast<std::uint16_t>(wParam), ShiftNow());
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) == WA_INACTIVE) {
                const HWND focus = ::GetFocus();
                if (FindOwning(focus))
                    m_lastFocus = focus;
            } else if (!HIWORD(wParam)) {
                // The remembered window may have been destroyed or disabled since, hence the
                // tests; the first tab stop is the substitute. Returning 0 skips the default
                // handling, which would move the focus to the form itself. A minimised form does
                // not reach this branch.
                if (m_lastFocus && ::IsWindow(m_lastFocus) && ::IsWindowEnabled(m_lastFocus))
                    ::SetFocus(m_lastFocus);
                else if (HWND first = ::GetNextDlgTabItem(Hwnd(), nullptr, FALSE))
                    ::SetFocus(first);
                return 0;
            }
            break;
        default:
            // The number is registered at run time, so it cannot be a case label.
            if (message == m_backend.TaskbarCreatedMessage()) {
                m_form.HandleTaskbarCreated();
                return 0;
            }
            // The range of private window messages, from 0x0400 to 0x7FFF, goes to the form; other
            // numbers fall through to the base class.
            if (message >= WM_USER && message <= 0x7FFF) {
                m_form.HandleMessage(message, wParam, lParam);
                return 0;
            }
            break;
    }
    return WindowBase::HandleMessage(message, wParam, lParam);
}

}  // namespace kb::ui::win32
