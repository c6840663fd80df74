#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kb::settings {

class Settings;

// A global hotkey as WM_HOTKEY reports one: the RegisterHotKey modifiers in
// the low word, the virtual key in the high word; 0 for none. The registry
// keeps it in this form.
using HotKey = std::uint32_t;
namespace hotkey_mod {
inline constexpr std::uint32_t kAlt = 0x1;
inline constexpr std::uint32_t kControl = 0x2;
inline constexpr std::uint32_t kShift = 0x4;
inline constexpr std::uint32_t kWin = 0x8;
inline constexpr std::uint32_t kAll = 0xF;
}  // namespace hotkey_mod

constexpr HotKey MakeHotKey(std::uint32_t modifiers, std::uint32_t key) {
    return (key << 16) | (modifiers & hotkey_mod::kAll);
}
constexpr std::uint32_t HotKeyModifiers(HotKey hotKey) {
    return hotKey & 0xFFFF;
}
constexpr std::uint32_t HotKeyVirtualKey(HotKey hotKey) {
    return hotKey >> 16;
}

// A command of the bar that may have a global hotkey: the two order buttons
// and every command of its two menus.
struct HotKeyCommand {
    std::string_view name;     // the bar's button or menu item
    std::string_view caption;  // as the settings dialog lists it
    // Its shortcut in the bar's menu, in the menus' stored form (the key,
    // 0x2000 Shift, 0x4000 Ctrl, 0x8000 Alt); 0 for none.
    std::uint16_t menuShortCut = 0;
    HotKey defaultKey = 0;
};

// In the order the settings dialog lists them: 买入, 卖出, then the main
// menu's and the quantity menu's commands in menu order.
std::span<const HotKeyCommand> HotKeyCommands();
// nullptr for a name that is no such command.
const HotKeyCommand* FindHotKeyCommand(std::string_view name);

// The registry value that keeps the command's hotkey: "HotKey" and its name.
std::string HotKeyValueName(std::string_view command);
// The command whose hotkey a registry value keeps; nullptr for another value.
const HotKeyCommand* HotKeyCommandOfValue(std::string_view valueName);

// "Ctrl+Alt+F5", "Ctrl+Num 3"; empty for none.
std::string HotKeyText(HotKey hotKey);

// A hotkey the bar takes: no other bits than the four modifiers, a key that
// is not a modifier itself, and Ctrl, Alt or Win with it unless it is one
// of F1-F24 (a letter alone would be taken from every program's typing).
// None (0) is valid.
bool IsValidHotKey(HotKey hotKey);

// Why the command cannot have hotKey, naming what of the bar's holds it
// (another command's hotkey, or the shortcut of another command in the
// bar's menus, by its caption); empty when nothing of the bar's does.
// Whether another program holds it only RegisterHotKey tells.
std::string HotKeyRefusal(const Settings& settings, std::string_view command, HotKey hotKey);

}  // namespace kb::settings
