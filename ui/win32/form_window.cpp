#include "ui/win32/form_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include "platform/win32/text.h"
#include "ui/application.h"
#include "ui/win32/dpi.h"
#include "ui/win32/gdi_canvas.h"
#include "ui/win32/win32_backend.h"

namespace kb::ui::win32 {

using kb::win32::Widen;

namespace {

// Longer hints wrap at this width.
constexpr int kHintMaxWidth = 600;

}  // namespace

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
                ApplyHintSettings();
                ::ShowWindow(Hwnd(), SW_SHOW);
            } else {
                m_backend.FormHiding(m_form);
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
