#pragma once

#include <windows.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/win32/unique_handle.h"
#include "ui/control.h"
#include "ui/form.h"
#include "ui/win32/control_window.h"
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

class Win32Backend;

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
