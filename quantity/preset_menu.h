#pragma once

namespace kb::quantity {

// The preset quantity items at the top of the quantity menu. Not built yet:
// both do nothing.
void ClearPresetMenu();
void BuildPresetMenu();

}  // namespace kb::quantity
