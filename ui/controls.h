#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/canvas.h"
#include "ui/control.h"

namespace kb::ui {

// Pictures are named resources of the program (a bitmap or an icon).
class Button : public Control {
public:
    Button(Control* parent, std::string name);

    bool Default() const { return m_default; }
    void SetDefault(bool isDefault) { m_default = isDefault; }
    const std::string& Picture() const { return m_picture; }
    void SetPicture(const std::string& resource);
    bool Flat() const { return m_flat; }
    void SetFlat(bool flat) { m_flat = flat; }

    // Owner-drawn buttons leave all painting to DrawItem.
    virtual bool OwnerDraw() const { return false; }
    virtual void DrawItem(Canvas& canvas, const DrawItemState& state);
    // The focus moved: isDefault is true when this button now acts on
    // Enter (it has the focus, or it is the default button and the focus is
    // on a control that is not a push button).
    virtual void SetButtonStyle(bool isDefault) { m_active = isDefault; }
    bool Active() const { return m_active; }

private:
    bool m_default = false;
    bool m_flat = false;
    bool m_active = false;
    std::string m_picture;
};

class Edit : public Control {
public:
    Edit(Control* parent, std::string name);
    bool Border3D() const { return m_border3D; }
    // Shown masked, one "*" per character.
    bool Password() const { return m_password; }
    void SetPassword(bool on) { m_password = on; }
    // The user changed the text (not raised for SetText).
    std::function<void()> OnChange;
    void HandleEdited(const std::string& text);

private:
    bool m_border3D = true;
    bool m_password = false;
};

class CheckBox : public Control {
public:
    CheckBox(Control* parent, std::string name);
    bool Checked() const { return m_checked; }
    void SetChecked(bool checked);
    // Toggles, then OnClick, as a mouse click does.
    void Click() override;
    // The real control toggled itself; raises OnClick.
    void HandleToggled(bool checked);

private:
    bool m_checked = false;
};

enum class ComboStyle { DropDown, DropDownList };

class ComboBox : public Control {
public:
    ComboBox(Control* parent, std::string name);
    ComboStyle Style() const { return m_style; }
    void SetStyle(ComboStyle style) { m_style = style; }
    const std::vector<std::string>& Items() const { return m_items; }
    void SetItems(std::vector<std::string> items);
    void DeleteItem(int index);
    int ItemIndex() const { return m_itemIndex; }
    // -1 selects nothing; the text follows the selected item.
    void SetItemIndex(int index);
    std::function<void()> OnChange;
    // The user picked an item or typed in the box.
    void HandleSelected(int index);
    void HandleEdited(const std::string& text);

private:
    ComboStyle m_style = ComboStyle::DropDown;
    std::vector<std::string> m_items;
    int m_itemIndex = -1;
};

class Memo : public Control {
public:
    Memo(Control* parent, std::string name);
    // The text as lines (CR LF between them in the real control).
    std::vector<std::string> Lines() const;
    bool Modified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    // Without word wrap one line of text is one line of the box, and the box
    // scrolls sideways instead.
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool on) { m_wordWrap = on; }
    bool VerticalScrollBar() const { return m_verticalScrollBar; }
    void SetVerticalScrollBar(bool on) { m_verticalScrollBar = on; }
    // The user changed the text (not raised for SetText).
    std::function<void()> OnChange;
    void HandleEdited(const std::string& text);

private:
    bool m_modified = false;
    bool m_wordWrap = true;
    bool m_verticalScrollBar = false;
};

class Label : public Control {
public:
    Label(Control* parent, std::string name);
};

class Panel : public Control {
public:
    Panel(Control* parent, std::string name);
    bool BevelLowered() const { return m_lowered; }
    void SetBevelLowered(bool lowered) { m_lowered = lowered; }

private:
    bool m_lowered = false;
};

class GroupBox : public Control {
public:
    GroupBox(Control* parent, std::string name);
};

class Image : public Control {
public:
    Image(Control* parent, std::string name);
    const std::string& Picture() const { return m_picture; }
    void SetPicture(const std::string& resource);
    bool Transparent() const { return m_transparent; }
    void SetTransparent(bool on) { m_transparent = on; }

private:
    std::string m_picture;
    bool m_transparent = false;
};

// The box a key combination is pressed into (msctls_hotkey32 on Windows).
// Its value is a global hotkey as WM_HOTKEY reports one: the RegisterHotKey
// modifiers (hotkey::kAlt ... in backend.h) in the low word, the virtual
// key in the high word; 0 for none. While only modifiers are held its value
// has no key.
class HotKeyBox : public Control {
public:
    HotKeyBox(Control* parent, std::string name);
    std::uint32_t Value() const { return m_value; }
    void SetValue(std::uint32_t value);
    // The user pressed keys in the box (not raised for SetValue).
    std::function<void()> OnChange;
    void HandleKeysPressed(std::uint32_t value);

private:
    std::uint32_t m_value = 0;
};

}  // namespace kb::ui
