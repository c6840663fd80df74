#include "ui/control.h"

#include <algorithm>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace kb::ui {

Control::Control(Control* parent, std::string name, ControlKind kind)
    : m_parent(parent), m_name(std::move(name)), m_kind(kind) {
    // The parent keeps plain pointers in creation order and does not own its children.
    if (m_parent)
        m_parent->m_children.push_back(this);
}

Control::~Control() {
    if (m_parent) {
        auto& siblings = m_parent->m_children;
        // The parent must still be alive here. Controls that are members of a Form subclass meet
        // this, because members go before the base class.
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

Form* Control::OwnerForm() {
    Control* c = this;
    while (c->m_parent)
        c = c->m_parent;
    // The root of a tree need not be a form; then there is no owner form and App() is null as
    // well.
    return c->m_kind == ControlKind::Form ? static_cast<Form*>(c) : nullptr;
}

Application* Control::App() {
    Form* form = OwnerForm();
    return form ? &form->GetApp() : nullptr;
}

void Control::SetBounds(int left, int top, int width, int height) {
    // Stored as edges, not as a size: SetBounds(10, 20, 100, 30) gives left 10, top 20, right 110,
    // bottom 50.
    m_bounds = {left, top, left + width, top + height};
    Changed(Property::Bounds);
}

void Control::SetText(const std::string& text) {
    m_text = text;
    Changed(Property::Text);
}

void Control::SetFont(const Font& font) {
    m_font = font;
    Changed(Property::Font);
}

void Control::SetColor(Color color) {
    m_color = color;
    m_hasColor = true;
    Changed(Property::Color);
}

void Control::SetHint(const std::string& hint) {
    m_hint = hint;
    Changed(Property::Hint);
}

void Control::SetVisible(bool visible) {
    m_visible = visible;
    Changed(Property::Visible);
}

void Control::SetEnabled(bool enabled) {
    m_enabled = enabled;
    Changed(Property::Enabled);
}

void Control::SetCursor(Cursor cursor) {
    m_cursor = cursor;
    Changed(Property::Cursor);
}

void Control::Click() {
    Raise(OnClick);
}

void Control::SetFocus() {
    if (m_peer)
        m_peer->SetFocus();
}

bool Control::Focused() {
    return m_peer && m_peer->Focused();
}

void Control::Invalidate() {
    if (m_peer)
        m_peer->Invalidate(false);
}

void Control::Repaint() {
    if (m_peer)
        m_peer->Invalidate(true);
}

void Control::HandleDblClick() {
    Raise(OnDblClick);
}

void Control::HandleMouseDown(MouseButton button, ShiftState shift, int x, int y) {
    // The test must be made here: the lambda is never empty, so Raise could not tell that the
    // handler inside it is.
    if (OnMouseDown)
        Raise([&] { OnMouseDown(button, shift, x, y); });
}

void Control::HandleMouseMove(MouseButton button, ShiftState shift, int x, int y) {
    if (OnMouseMove)
        Raise([&] { OnMouseMove(button, shift, x, y); });
}

void Control::HandleMouseUp(MouseButton button, ShiftState shift, int x, int y) {
    if (OnMouseUp)
        Raise([&] { OnMouseUp(button, shift, x, y); });
}

std::uint16_t Control::HandleKeyDown(std::uint16_t key, ShiftState shift) {
    if (OnKeyDown)
        Raise([&] { OnKeyDown(key, shift); });
    // The handler worked on this same variable by reference, so a key it set to 0 is returned as 0
    // even if it threw afterwards and the dispatch showed the error.
    return key;
}

char32_t Control::HandleKeyPress(char32_t key) {
    if (OnKeyPress)
        Raise([&] { OnKeyPress(key); });
    return key;
}

bool Control::ContextPopup(Point screen) {
    if (!m_popupMenu)
        return false;
    // Set before the menu opens, so that its item handlers can already ask which control it was
    // opened for.
    m_popupMenu->SetPopupComponent(this);
    m_popupMenu->Popup(screen);
    return true;
}

void Control::HandleFocus(bool focused) {
    Raise(focused ? OnEnter : OnExit);
}

void Control::Changed(Property what) {
    if (m_peer)
        m_peer->Changed(what);
}

void Control::Raise(const std::function<void()>& handler) {
    if (!handler)
        return;
    // A control outside any form has no dispatch, so an exception from its handler reaches the
    // caller.
    if (Application* app = App())
        app->Dispatch(handler);
    else
        handler();
}

}  // namespace kb::ui
