/*
 * Holds the items of context menus and carries a choice to its handler. Opening a menu runs
 * OnPopup and then hands the menu to the backend. A shortcut key takes another path: IsShortCut
 * looks up the item and either calls OnShortCut or clicks it. An item reaches the application
 * through its menu's owner form, which is why Insert must link the item to the menu.
 */
#include "ui/menu.h"

#include <stdexcept>

#include "platform/system_numbers.h"
#include "ui/application.h"
#include "ui/form.h"

namespace kb::ui {

ShortCut MakeShortCut(std::uint16_t key, ShiftState shift) {
    // Cutting the key to its low byte keeps it out of the modifier bits: F4 (0x73) with Alt gives
    // 0x8073.
    ShortCut value = key & 0xFF;
    if (shift.shift)
        value |= shortcut::kShift;
    if (shift.ctrl)
        value |= shortcut::kCtrl;
    if (shift.alt)
        value |= shortcut::kAlt;
    return value;
}

std::string ShortCutText(ShortCut value) {
    if (value == 0)
        return {};
    std::string text;
    if (value & shortcut::kShift)
        text += "Shift+";
    if (value & shortcut::kCtrl)
        text += "Ctrl+";
    if (value & shortcut::kAlt)
        text += "Alt+";
    const int key = value & 0xFF;
    // Virtual key codes of digits and capital letters equal their ASCII codes. Keys with no name
    // here show their decimal code, so 0x602E becomes "Shift+Ctrl+#46".
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        text += static_cast<char>(key);
    else if (key >= platform::vk::kF1 && key <= platform::vk::kF24)
        text.append("F").append(std::to_string(key - platform::vk::kF1 + 1));
    else
        text.append("#").append(std::to_string(key));
    return text;
}

MenuItem::MenuItem(std::string name, std::string caption, ShortCut shortCut)
    : m_name(std::move(name)), m_caption(std::move(caption)), m_shortCut(shortCut) {}

void MenuItem::Click() {
    if (!OnClick)
        return;
    // An item outside a menu has no owner to lead to the application, so its handler is called
    // directly.
    if (m_menu)
        m_menu->Owner().GetApp().Dispatch(OnClick);
    else
        OnClick();
}

PopupMenu::PopupMenu(Form& owner, std::string name) : m_owner(owner), m_name(std::move(name)) {}

MenuItem& PopupMenu::Add(std::string name, std::string caption, ShortCut shortCut) {
    return Insert(m_items.size(), std::make_unique<MenuItem>(std::move(name), std::move(caption), shortCut));
}

MenuItem& PopupMenu::Insert(std::size_t index, std::unique_ptr<MenuItem> item) {
    if (!item)
        throw std::invalid_argument("PopupMenu::Insert: no item");
    // An index past the end appends.
    if (index > m_items.size())
        index = m_items.size();
    item->m_menu = this;
    auto it = m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    // The items live on the heap, so this reference survives later inserts and ends when the item
    // is deleted.
    return **it;
}

void PopupMenu::Delete(std::size_t index) {
    if (index < m_items.size())
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
}

MenuItem* PopupMenu::Find(const std::string& name) const {
    for (const auto& item : m_items)
        if (item->Name() == name)
            return item.get();
    return nullptr;
}

int PopupMenu::IndexOf(const MenuItem& item) const {
    for (std::size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == &item)
            return static_cast<int>(i);
    return -1;
}

void PopupMenu::Popup(Point screen) {
    Application& app = m_owner.GetApp();
    // Must come before TrackPopup, so that items the handler hides, adds or renames are right when
    // the backend reads them.
    if (OnPopup)
        app.Dispatch(OnPopup);
    app.GetBackend().TrackPopup(*this, screen);
}

MenuItem* PopupMenu::FindShortCut(ShortCut value) const {
    // 0 stands for no shortcut; without this check it would match the first enabled item that has
    // none.
    if (value == 0)
        return nullptr;
    for (const auto& item : m_items)
        if (item->GetShortCut() == value && item->Enabled())
            return item.get();
    return nullptr;
}

bool PopupMenu::IsShortCut(ShortCut value) {
    MenuItem* item = FindShortCut(value);
    if (!item)
        return false;
    // Replaces the click, so the item's OnClick does not run unless this handler calls it.
    if (OnShortCut)
        OnShortCut(*item);
    else
        item->Click();
    return true;
}

}  // namespace kb::ui
