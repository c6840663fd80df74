#pragma once

#include <cstddef>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "settings/hotkeys.h"

namespace kb::settings {

// The kinds of control a setting is edited with. The store keeps the two
// list kinds by item index, check boxes by state and both text kinds by text.
enum class Kind {
    DropDownList,  // fixed items, the text is always the selected item's
    EditableList,  // items plus free text typed into the box
    CheckBox,
    TextBox,
    MaskedTextBox,  // a text box shown with "*"
};

constexpr bool IsList(Kind kind) {
    return kind == Kind::DropDownList || kind == Kind::EditableList;
}
constexpr bool IsText(Kind kind) {
    return kind == Kind::TextBox || kind == Kind::MaskedTextBox;
}

// One setting: its control name (also its stored value name), kind, items
// and default, with the texts the dialog shows around it.
struct SettingDef {
    std::string_view name{};
    Kind kind = Kind::TextBox;
    std::span<const std::string_view> items{};
    int defaultIndex = -1;  // lists: the selected item, -1 for none
    bool defaultChecked = false;
    std::string_view defaultText{};  // text boxes, and the free text of an editable list
    std::string_view group{};        // caption of the group box it sits in, empty for none
    std::string_view label{};        // the label in front of it
    std::string_view caption{};      // a check box's own caption
    std::string_view hint{};
    std::string_view title{};  // what the trader calls it in a message
};

// The settings' names; commands read the values by these.
namespace name {
inline constexpr std::string_view wtSH = "wtSH";
inline constexpr std::string_view wtSZ = "wtSZ";
inline constexpr std::string_view xjBuy = "xjBuy";
inline constexpr std::string_view xjSell = "xjSell";
inline constexpr std::string_view cbSubmit = "cbSubmit";
inline constexpr std::string_view cbJHJJ = "cbJHJJ";
inline constexpr std::string_view cbCangWei = "cbCangWei";
inline constexpr std::string_view cbAutoRunXD = "cbAutoRunXD";
inline constexpr std::string_view cbAutoLogin = "cbAutoLogin";
inline constexpr std::string_view XDDir = "XDDir";
inline constexpr std::string_view edZhanghao = "edZhanghao";
inline constexpr std::string_view edPWD = "edPWD";
inline constexpr std::string_view edPWD2 = "edPWD2";
inline constexpr std::string_view cbNumber = "cbNumber";
inline constexpr std::string_view cbConfirmSell = "cbConfirmSell";
}  // namespace name

// Every setting, in the order the settings dialog creates its controls; the
// store walks this order.
std::span<const SettingDef> Definitions();
// nullptr for a name that is not a setting.
const SettingDef* FindDefinition(std::string_view name);

// The current value of every setting. Commands read it at the moment they
// run; the dialog and the store set it. A change counts at once: there is no
// apply step. Reading or setting a name that is not a setting, or with the
// wrong kind, is a programming error and throws std::logic_error.
class Settings {
public:
    Settings();  // every setting at its default

    // Lists: the selected item, -1 when none is.
    int ItemIndex(std::string_view name) const;
    // Lists: the item texts in order.
    const std::vector<std::string>& Items(std::string_view name) const;
    // Lists: the selected item's text, empty when none is selected.
    std::string SelectedItemText(std::string_view name) const;
    bool Checked(std::string_view name) const;
    // Text boxes: the text; lists: the text the box shows.
    const std::string& Text(std::string_view name) const;

    // Lists. An index outside the items selects nothing (and an editable
    // list's box is then emptied, as a combo box's edit is); a valid index
    // shows that item's text.
    void SetItemIndex(std::string_view name, int index);
    // Lists: replaces the items; nothing is selected and the box is empty.
    void SetItems(std::string_view name, std::vector<std::string> items);
    void SetChecked(std::string_view name, bool checked);
    // Text boxes: the text. Editable list: free text, which deselects the
    // item. Drop-down list: selects the item with exactly this text, or none.
    void SetText(std::string_view name, std::string text);

    // The global hotkey of a command of HotKeyCommands(), 0 for none. A
    // change is told to the listener under the command's HotKeyValueName.
    HotKey GetHotKey(std::string_view command) const;
    void SetHotKey(std::string_view command, HotKey hotKey);

    // Called with the setting's name after each change, so a dialog bound to
    // the model can show a value the store loaded. One listener.
    void SetChangeListener(std::function<void(std::string_view name)> listener) { m_listener = std::move(listener); }

private:
    struct Value {
        int index = -1;
        bool checked = false;
        std::string text;
        std::vector<std::string> items;
    };
    std::size_t Slot(std::string_view name, bool (*accepts)(Kind)) const;
    void Changed(std::string_view name);

    std::size_t HotKeySlot(std::string_view command) const;

    std::vector<Value> m_values;    // parallel to Definitions()
    std::vector<HotKey> m_hotKeys;  // parallel to HotKeyCommands()
    std::function<void(std::string_view)> m_listener;
};

}  // namespace kb::settings
