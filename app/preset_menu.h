#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/menu.h"

namespace kb::app {

// A menu caption as a quantity: every accelerator marker "&" removed.
std::string CaptionQuantity(std::string_view caption);

// ---- the preset items at the top of the quantity menu

// Removes every item whose caption, read as a quantity, is an integer; the
// menu's fixed items never are.
void ClearPresetMenu(ui::PopupMenu& pop);

// Inserts one item per preset, at the top, in list order, each clicking
// onClick with itself. A preset that is not an integer (a hand-edited stored
// list) gets no item: ClearPresetMenu could never take it out again.
void BuildPresetMenu(ui::PopupMenu& pop, const std::vector<std::string>& presets,
                     const std::function<void(ui::MenuItem&)>& onClick);

}  // namespace kb::app
