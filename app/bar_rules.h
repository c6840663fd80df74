#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/types.h"

namespace kb::app {

// WM_MOVING: keeps the dragged bar inside the primary work area. The rules
// run in order, each on what the previous left. The far limits are the work
// area's width and height (sizes, not edges), so with the task bar at the top
// or left they stop short of the far edge by the work area's offset. Right
// and bottom are never changed: the system keeps the bar's size.
ui::Rect ClampMovingRect(ui::Rect proposed, const ui::Rect& workArea, int barHeight, int barWidth);

// The code box takes digits, "." and Backspace only.
bool CodeKeyAllowed(char32_t key);

// The notice for hotkeys that could not be registered (another program, or
// another copy of Kitebar, holds them), each named as "Ctrl+F11（买入）".
std::string TakenHotKeysText(const std::vector<std::string>& taken);

}  // namespace kb::app
