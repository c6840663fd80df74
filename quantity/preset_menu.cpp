// Preset quantities of the quantity menu.
#include "quantity/preset_menu.h"

namespace kb::quantity {

void ClearPresetMenu() {}

void BuildPresetMenu() {}

}  // namespace kb::quantity
