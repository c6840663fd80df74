#include "ui/controls.h"

#include "core/text.h"

namespace kb::ui {

Button::Button(Control* parent, std::string name) : Control(parent, std::move(name), ControlKind::Button) {
    SetTabStop(true);
}

void Button::SetPicture(const std::string& resource) {
    m_picture = resource;
    Changed(Property::Picture);
}

void Button::DrawItem(Canvas& canvas, const DrawItemState& state) {
    (void)canvas;
    (void)state;
}

Edit::Edit(Control* parent, std::string name) : Control(parent, std::move(name), ControlKind::Edit) {
    SetTabStop(true);
}

void Edit::HandleEdited(const std::string& text) {
    // SyncText, unlike SetText, sends nothing back to the peer, which already holds this text.
    SyncText(text);
    Raise(OnChange);
}

CheckBox::CheckBox(Control* parent, std::string name) : Control(parent, std::move(name), ControlKind::CheckBox) {
    SetTabStop(true);
}

void CheckBox::SetChecked(bool checked) {
    m_checked = checked;
    Changed(Property::Checked);
}

void CheckBox::Click() {
    // Toggled before OnClick is raised, so the handler sees the new state.
    SetChecked(!m_checked);
    Control::Click();
}

void CheckBox::HandleToggled(bool checked) {
    // Assigned directly, and the base Click is called: CheckBox::Click would toggle a second time.
    m_checked = checked;
    Control::Click();
}

ComboBox::ComboBox(Control* parent, std::string name) : Control(parent, std::move(name), ControlKind::ComboBox) {
    SetTabStop(true);
}

void ComboBox::SetItems(std::vector<std::string> items) {
    m_items = std::move(items);
    // An old index would point into a different list; the text is left as it was.
    m_itemIndex = -1;
    Changed(Property::Items);
}

void ComboBox::DeleteItem(int index) {
    if (index < 0 || index >= static_cast<int>(m_items.size()))
        return;
    m_items.erase(m_items.begin() + index);
    // The selection stays on the same item: with index 3 selected, deleting item 1 makes it 2,
    // while deleting item 3 itself makes it -1.
    if (m_itemIndex == index)
        m_itemIndex = -1;
    else if (m_itemIndex > index)
        --m_itemIndex;
    Changed(Property::Items);
    Changed(Property::ItemIndex);
}

void ComboBox::SetItemIndex(int index) {
    if (index < -1 || index >= static_cast<int>(m_items.size()))
        index = -1;
    m_itemIndex = index;
    // With nothing selected, a DropDownList has no text to show, while a DropDown keeps its text,
    // which may be typed.
    if (index >= 0)
        SyncText(m_items[static_cast<std::size_t>(index)]);
    else if (m_style == ComboStyle::DropDownList)
        SyncText("");
    Changed(Property::ItemIndex);
}

void ComboBox::HandleSelected(int index) {
    if (index >= 0 && index < static_cast<int>(m_items.size())) {
        m_itemIndex = index;
        SyncText(m_items[static_cast<std::size_t>(index)]);
    }
    // Raised even for an index out of range, which leaves selection and text unchanged.
    Raise(OnChange);
}

void ComboBox::HandleEdited(const std::string& text) {
    SyncText(text);
    // Typed text selects no item, even when it equals one in the list.
    m_itemIndex = -1;
    Raise(OnChange);
}

Memo::Memo(Control* parent, std::string name) : Control(parent, std::move(name), ControlKind::Memo) {
    SetTabStop(true);
}

std::vector<std::string> Memo::Lines() const {
    return SplitLines(Text());
}

void Memo::HandleEdited(const std::string& text) {
    SyncText(text);
    // Set before OnChange so the handler can already see it; SetText does not touch the flag.
    m_modified = true;
    Raise(OnChange);
}

Label::Label(Control* parent, std::string name) : Control(parent, std::move(name), ControlKind::Label) {}

Panel::Panel(Control* parent, std::string name) : Control(parent, std::move(name), ControlKind::Panel) {}

GroupBox::GroupBox(Control* parent, std::string name) : Control(parent, std::move(name), ControlKind::GroupBox) {}

Image::Image(Control* parent, std::string name) : Control(parent, std::move(name), ControlKind::Image) {}

void Image::SetPicture(const std::string& resource) {
    m_picture = resource;
    Changed(Property::Picture);
}

HotKeyBox::HotKeyBox(Control* parent, std::string name) : Control(parent, std::move(name), ControlKind::HotKey) {
    SetTabStop(true);
}

void HotKeyBox::SetValue(std::uint32_t value) {
    m_value = value;
    Changed(Property::Value);
}

void HotKeyBox::HandleKeysPressed(std::uint32_t value) {
    m_value = value;
    Raise(OnChange);
}

}  // namespace kb::ui
