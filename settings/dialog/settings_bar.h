#pragma once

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
};

}  // namespace kb::settings
