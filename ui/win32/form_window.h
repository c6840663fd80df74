#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/win32/unique_handle.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/win32/control_kinds.h"
#include "ui/win32/dpi.h"
#include "ui/win32/window_base.h"

namespace kb::ui::win32 {

// The window class of every form.
inline constexpr wchar_t kFormClass[] = L"KitebarForm";

// A key-down of a key held down (the keyboard's repeat): it types on, but
// starts no command a second time.
inline bool IsRepeatedKeyDown(LPARAM lParam) {
    return (lParam & (LPARAM{1} << 30)) != 0;
}

class FormWindow;
class Win32Backend;

// A system control (BUTTON, EDIT, ...) realising one widget; subclassed so
// that its keys, mouse and focus reach the widget.
class ControlWindow final : public ControlPeer {
public:
    ControlWindow(FormWindow& form, Control& control);
    ~ControlWindow() override;

    HWND Hwnd() const { return m_hwnd; }
    Control& Widget() const { return m_control; }

    void Changed(Property what) override;
    void SetFocus() override { ::SetFocus(m_hwnd); }
    bool Focused() override { return ::GetFocus() == m_hwnd; }
    void Invalidate(bool now) override;

    // WM_COMMAND and WM_DRAWITEM that the form received for this control.
    void Command(WORD code);
    void DrawItem(const DRAWITEMSTRUCT& dis);
    // WM_CTLCOLOR*: sets the colours, returns the background brush.
    HBRUSH ControlColor(HDC dc);
    // Places the control and picks its font and picture for the form's DPI.
    void ApplyScale();

private:
    static LRESULT CALLBACK SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                                         DWORD_PTR self);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void ApplyFont();
    void ApplyPicture();
    void ApplyItems();
    bool ShowsText() const;
    // The control's window rectangle in its container, in device pixels.
    RECT DeviceRect() const;
    void Place();
    // A mouse message's point, in the widget layer's units.
    Point MousePoint(LPARAM lParam) const;
    // Where the control's parent widget lies in the window the control's
    // own window sits in (a form or a group box): 0,0 unless the parent is a
    // widget without a window of its own.
    Point ContainerOffset() const;

    FormWindow& m_form;
    Control& m_control;
    const ControlKindSpec& m_spec;
    HWND m_hwnd = nullptr;
    kb::win32::UniqueHfont m_font;
    kb::win32::UniqueHbitmap m_picture;
    kb::win32::UniqueHicon m_icon;
    // Set while we write the control, so its change notification is ours.
    bool m_writing = false;
};

// The window of a form, with its controls and their tooltips.
class FormWindow final : public WindowBase, public ControlPeer {
public:
    FormWindow(Win32Backend& backend, Form& form);
    ~FormWindow() override;

    Form& Widget() const { return m_form; }
    Win32Backend& Backend() const { return m_backend; }
    // The form's DPI: every control and font of it is laid out at this one.
    const Scale& GetScale() const { return m_scale; }
    ControlWindow* Find(HWND hwnd) const;
    // The widget control that hwnd belongs to (a combo's inner edit included).
    ControlWindow* FindOwning(HWND hwnd) const;
    // A brush of the colour for painting on dc (WM_CTLCOLOR*, the erase),
    // valid while that painting lasts.
    HBRUSH Brush(HDC dc, Color color);
    Color Background() const;
    void FocusChanged();
    void UpdateHint(ControlWindow& control);
    void ApplyHintSettings();
    // The mouse moved over one of the form's controls: the tooltips are made
    // now, at the first such move, and told of it.
    void MouseOverControl(const MSG& move);

    void Changed(Property what) override;
    void SetFocus() override { ::SetFocus(Hwnd()); }
    bool Focused() override { return ::GetFocus() == Hwnd(); }
    void Invalidate(bool now) override;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void CreateTooltips();
    void SyncBounds();
    // The window's size around the form's client size at that scale; none
    // for a form whose size is its window's.
    std::optional<SIZE> WindowSize(const Scale& scale) const;
    void PlaceWindow();
    void ApplyIcons();
    // WM_DPICHANGED: the window moved to a display of another DPI.
    void DpiChanged(int dpi, const RECT& suggested);

    Win32Backend& m_backend;
    Form& m_form;
    std::vector<std::unique_ptr<ControlWindow>> m_controls;
    kb::win32::UniqueHfont m_hintFont;
    kb::win32::UniqueHicon m_bigIcon;
    kb::win32::UniqueHicon m_smallIcon;
    Scale m_scale;
    kb::win32::UniqueHwnd m_tooltip;
    HWND m_lastFocus = nullptr;
};

}  // namespace kb::ui::win32
