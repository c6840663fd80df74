#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/types.h"

namespace kb::ui {

class Control;
class Form;
class PopupMenu;

// A menu shortcut as a stored value: the virtual key in the low byte, plus
// 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt (16449 is Ctrl+A).
using ShortCut = std::uint16_t;
namespace shortcut {
inline constexpr ShortCut kShift = 0x2000;
inline constexpr ShortCut kCtrl = 0x4000;
inline constexpr ShortCut kAlt = 0x8000;
}  // namespace shortcut
ShortCut MakeShortCut(std::uint16_t key, ShiftState shift);
// "Ctrl+A", "Ctrl+F4": the text a menu shows beside the caption.
std::string ShortCutText(ShortCut value);

class MenuItem {
public:
    MenuItem(std::string name, std::string caption, ShortCut shortCut = 0);

    const std::string& Name() const { return m_name; }
    const std::string& Caption() const { return m_caption; }
    void SetCaption(const std::string& caption) { m_caption = caption; }
    bool IsSeparator() const { return m_caption == "-"; }
    ShortCut GetShortCut() const { return m_shortCut; }
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked) { m_checked = checked; }
    // The default item is shown bold.
    bool Default() const { return m_default; }
    void SetDefault(bool isDefault) { m_default = isDefault; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    const std::string& Picture() const { return m_picture; }
    void SetPicture(const std::string& resource) { m_picture = resource; }
    const std::string& Hint() const { return m_hint; }
    void SetHint(const std::string& hint) { m_hint = hint; }
    PopupMenu* Menu() const { return m_menu; }

    std::function<void()> OnClick;
    // Runs OnClick through the application's dispatch.
    void Click();

private:
    friend class PopupMenu;
    std::string m_name;
    std::string m_caption;
    ShortCut m_shortCut;
    bool m_checked = false;
    bool m_default = false;
    bool m_visible = true;
    bool m_enabled = true;
    std::string m_picture;
    std::string m_hint;
    PopupMenu* m_menu = nullptr;
};

// A context menu of a form. It owns its items; items can be inserted and
// removed while the program runs.
class PopupMenu {
public:
    PopupMenu(Form& owner, std::string name);
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    const std::string& Name() const { return m_name; }
    Form& Owner() const { return m_owner; }

    MenuItem& Add(std::string name, std::string caption, ShortCut shortCut = 0);
    MenuItem& Insert(std::size_t index, std::unique_ptr<MenuItem> item);
    // Removes and frees the item at index.
    void Delete(std::size_t index);
    std::size_t Count() const { return m_items.size(); }
    MenuItem& Item(std::size_t index) const { return *m_items.at(index); }
    MenuItem* Find(const std::string& name) const;
    int IndexOf(const MenuItem& item) const;

    // The control the menu was last opened on by a right click; null before
    // any, and opening it by other means does not change it.
    Control* PopupComponent() const { return m_popupComponent; }
    void SetPopupComponent(Control* control) { m_popupComponent = control; }

    std::function<void()> OnPopup;
    // Runs OnPopup, then opens the menu with its top-left corner at the
    // screen point (on Windows: the system's menu, until it closes).
    void Popup(Point screen);

    // The enabled item with this shortcut, if any. A hidden item keeps its
    // shortcut: popmain hides items only for the control it opens on.
    MenuItem* FindShortCut(ShortCut value) const;
    // Clicks the item with this shortcut, through OnShortCut when it is
    // set; false when there is none.
    bool IsShortCut(ShortCut value);
    // Runs in place of an item's click when its shortcut chose it: the
    // program may want to know that keys started the command.
    std::function<void(MenuItem&)> OnShortCut;

private:
    Form& m_owner;
    std::string m_name;
    std::vector<std::unique_ptr<MenuItem>> m_items;
    Control* m_popupComponent = nullptr;
};

}  // namespace kb::ui
