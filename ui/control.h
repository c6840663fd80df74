#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/types.h"

namespace kb::ui {

class Application;
class Form;
class PopupMenu;

enum class ControlKind { Form, Button, Edit, CheckBox, ComboBox, Memo, Label, Panel, GroupBox, Image, HotKey };

// The piece of state that changed, so that a backend updates only that.
enum class Property {
    Bounds,
    Text,
    Font,
    Color,
    Visible,
    Enabled,
    Checked,
    Items,
    ItemIndex,
    Hint,
    Picture,
    Cursor,
    Value,
};

enum class Cursor { Default, SizeAll, HandPoint };

// The real control behind a widget (Windows builds). Headless widgets have
// none and keep their state only.
class ControlPeer {
public:
    virtual ~ControlPeer() = default;
    virtual void Changed(Property what) = 0;
    virtual void SetFocus() = 0;
    virtual bool Focused() = 0;
    // Marks for the next paint; with now, paints before returning.
    virtual void Invalidate(bool now) = 0;
};

using MouseHandler = std::function<void(MouseButton, ShiftState, int x, int y)>;

// One widget: its state, its events, and the entry points a backend (or a
// test) uses to report what the user did. Every event runs through the
// application's dispatch, which shows the message of an error that escapes.
class Control {
public:
    // parent is the form or group the control sits in; creation order is the
    // tab order.
    Control(Control* parent, std::string name, ControlKind kind);
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const { return m_name; }
    ControlKind Kind() const { return m_kind; }
    Control* Parent() const { return m_parent; }
    const std::vector<Control*>& Children() const { return m_children; }
    Form* OwnerForm();
    Application* App();

    void SetBounds(int left, int top, int width, int height);
    int Left() const { return m_bounds.left; }
    int Top() const { return m_bounds.top; }
    int Width() const { return m_bounds.Width(); }
    int Height() const { return m_bounds.Height(); }
    Rect Bounds() const { return m_bounds; }

    // The caption of buttons, labels, groups and forms; the text of edits.
    const std::string& Text() const { return m_text; }
    void SetText(const std::string& text);
    const Font& GetFont() const { return m_font; }
    void SetFont(const Font& font);
    Color GetColor() const { return m_color; }
    virtual void SetColor(Color color);
    bool HasColor() const { return m_hasColor; }
    const std::string& Hint() const { return m_hint; }
    void SetHint(const std::string& hint);
    bool Visible() const { return m_visible; }
    virtual void SetVisible(bool visible);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    bool TabStop() const { return m_tabStop; }
    void SetTabStop(bool tabStop) { m_tabStop = tabStop; }
    Cursor GetCursor() const { return m_cursor; }
    void SetCursor(Cursor cursor);
    PopupMenu* GetPopupMenu() const { return m_popupMenu; }
    void SetPopupMenu(PopupMenu* menu) { m_popupMenu = menu; }

    std::function<void()> OnClick;
    std::function<void()> OnDblClick;
    MouseHandler OnMouseDown;
    MouseHandler OnMouseMove;
    MouseHandler OnMouseUp;
    std::function<void(std::uint16_t& key, ShiftState shift)> OnKeyDown;
    // key 0 discards the character.
    std::function<void(char32_t& key)> OnKeyPress;
    // The control took the keyboard focus, and lost it.
    std::function<void()> OnEnter;
    std::function<void()> OnExit;

    // A click exactly as the mouse gives one: the control's own reaction
    // (a check box toggles) and then OnClick.
    virtual void Click();
    void SetFocus();
    bool Focused();
    void Invalidate();
    void Repaint();

    // ---- entry points of the backends
    void HandleDblClick();
    void HandleMouseDown(MouseButton button, ShiftState shift, int x, int y);
    void HandleMouseMove(MouseButton button, ShiftState shift, int x, int y);
    void HandleMouseUp(MouseButton button, ShiftState shift, int x, int y);
    // Returns the key after OnKeyDown (0: handled, nothing more happens).
    std::uint16_t HandleKeyDown(std::uint16_t key, ShiftState shift);
    // Returns the character after OnKeyPress (0: discarded).
    char32_t HandleKeyPress(char32_t key);
    // A context-menu request at a screen point: opens the control's popup
    // menu with this control as its popup component. False when the control
    // carries no menu (the control's own menu, if any, applies).
    bool ContextPopup(Point screen);
    // The control took (true) or lost the keyboard focus.
    void HandleFocus(bool focused);
    // The real control reports a change the user made.
    void SyncText(const std::string& text) { m_text = text; }
    void SyncBounds(const Rect& bounds) { m_bounds = bounds; }
    void SyncVisible(bool visible) { m_visible = visible; }

    void AttachPeer(ControlPeer* peer) { m_peer = peer; }
    ControlPeer* Peer() const { return m_peer; }

protected:
    void Changed(Property what);
    // Runs an event handler through the application's dispatch.
    void Raise(const std::function<void()>& handler);

private:
    Control* m_parent;
    std::string m_name;
    ControlKind m_kind;
    std::vector<Control*> m_children;
    Rect m_bounds;
    std::string m_text;
    Font m_font;
    Color m_color = colors::kBtnFace;
    bool m_hasColor = false;
    std::string m_hint;
    bool m_visible = true;
    bool m_enabled = true;
    bool m_tabStop = false;
    Cursor m_cursor = Cursor::Default;
    PopupMenu* m_popupMenu = nullptr;
    ControlPeer* m_peer = nullptr;
};

}  // namespace kb::ui
