#pragma once

#include <windows.h>

#include "platform/win32/unique_handle.h"
#include "ui/control.h"
#include "ui/win32/control_kinds.h"

namespace kb::ui::win32 {

class FormWindow;

// What the keyboard holds now (Shift, Ctrl, Alt), for a key message of a
// control or of a form.
ShiftState ShiftNow();
// The system's cursor for a widget's cursor.
HCURSOR CursorHandle(Cursor cursor);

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

}  // namespace kb::ui::win32
