#pragma once

#include <string_view>

#include "settings/hotkeys.h"
#include "settings/settings_store.h"
#include "ui/types.h"

namespace kb::settings {

// What the settings dialog changes on the order bar besides its colour.
class SettingsBar : public BarPlacement {
public:
    // The bar window's own font; the bar's controls keep theirs.
    virtual void SetBarFont(const ui::Font& font) = 0;
    // The preset list changed: the quantity menu's preset items follow it.
    virtual void PresetsChanged() = 0;
    // Whether the system would give the bar the hotkey for the command: no
    // other program holds it. The command's own hotkey counts as free.
    virtual bool HotKeyFree(std::string_view command, HotKey hotKey) = 0;
    // The hotkeys in the settings changed: the bar registers them.
    virtual void HotKeysChanged() = 0;
    // While held (the hotkey box has the keyboard) the bar lets go of its
    // hotkeys, so that the keys pressed there reach the box and start no
    // command.
    virtual void HoldHotKeys(bool held) = 0;
};

}  // namespace kb::settings
