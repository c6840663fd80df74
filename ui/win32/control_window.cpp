#include "ui/win32/control_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include "platform/win32/text.h"
#include "ui/controls.h"
#include "ui/menu.h"
#include "ui/win32/form_window.h"
#include "ui/win32/gdi_canvas.h"
#include "ui/win32/win32_backend.h"

namespace kb::ui::win32 {

using kb::win32::Widen;

namespace {

constexpr UINT_PTR kSubclassId = 1;

ShiftState ShiftFromMouse(WPARAM keys) {
    return {.shift = (keys & MK_SHIFT) != 0,
            .ctrl = (keys & MK_CONTROL) != 0,
            .alt = (::GetKeyState(VK_MENU) & 0x8000) != 0,
            .left = (keys & MK_LBUTTON) != 0,
            .right = (keys & MK_RBUTTON) != 0,
            .middle = (keys & MK_MBUTTON) != 0};
}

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

// The window a control's own window sits in: a group box holds its
// controls, as a form does; other controls hold nothing.
const Control* ContainerOf(const Control& control) {
    const Control* p = control.Parent();
    while (p && p->Kind() != ControlKind::Form && p->Kind() != ControlKind::GroupBox)
        p = p->Parent();
    return p;
}

}  // namespace

ShiftState ShiftNow() {
    return {.shift = (::GetKeyState(VK_SHIFT) & 0x8000) != 0,
            .ctrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0,
            .alt = (::GetKeyState(VK_MENU) & 0x8000) != 0};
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
    if (m_spec.addStyles)
        m_spec.addStyles(control, style, exStyle);
    // Controls of a group are its child windows; the group hands their
    // notifications on to the form (see Handle).
    HWND parent = form.Hwnd();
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
    m_control.AttachPeer(this);
}

ControlWindow::~ControlWindow() {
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
    return {left, top, left + scale.ToDevice(m_control.Width()), top + scale.ToDevice(height)};
}

void ControlWindow::Place() {
    const RECT place = DeviceRect();
    ::SetWindowPos(m_hwnd, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

void ControlWindow::ApplyScale() {
    Place();
    ApplyFont();
    ApplyPicture();
}

Point ControlWindow::ContainerOffset() const {
    Point offset;
    const Control* container = ContainerOf(m_control);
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
        kb::win32::UniqueHbitmap bitmap(static_cast<HBITMAP>(
            ::LoadImageW(instance, resource.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADMAP3DCOLORS | LR_LOADTRANSPARENT)));
        ::SendMessageW(m_hwnd, BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap.get()));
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
        case Property::Checked:
            ::SendMessageW(m_hwnd, BM_SETCHECK,
                           static_cast<const CheckBox&>(m_control).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
            break;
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
        case Property::Cursor:
            break;
        case Property::Value:
            if (m_spec.value) {
                m_writing = true;
                m_spec.value(m_control, m_hwnd);
                m_writing = false;
            }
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
    if (message == WM_NCDESTROY) {
        ::RemoveWindowSubclass(hwnd, &ControlWindow::SubclassProc, kSubclassId);
        control->m_hwnd = nullptr;
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }
    try {
        return control->Handle(message, wParam, lParam);
    } catch (...) {
        control->m_form.Backend().Pending().Store(std::current_exception());
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
    }
}

Point ControlWindow::MousePoint(LPARAM lParam) const {
    return m_form.GetScale().ToLogical(Point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

LRESULT ControlWindow::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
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
            wParam = static_cast<WPARAM>(key);
            break;
        }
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
            const LRESULT result = def();
            const Point at = MousePoint(lParam);
            m_control.HandleMouseDown(ButtonOf(message, wParam), ShiftFromMouse(wParam), at.x, at.y);
            return result;
        }
        case WM_MOUSEMOVE: {
            m_form.MouseOverControl(MSG{hwnd, message, wParam, lParam, static_cast<DWORD>(::GetMessageTime()), {}});
            const LRESULT result = def();
            const Point at = MousePoint(lParam);
            m_control.HandleMouseMove(ButtonOf(message, wParam), ShiftFromMouse(wParam), at.x, at.y);
            return result;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP: {
            const LRESULT result = def();
            const Point at = MousePoint(lParam);
            m_control.HandleMouseUp(ButtonOf(message, wParam), ShiftFromMouse(wParam), at.x, at.y);
            return result;
        }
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
            m_control.HandleFocus(message == WM_SETFOCUS);
            return result;
        }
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

}  // namespace kb::ui::win32
