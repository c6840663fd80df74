#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/settings_model.h"
#include "ui/menu.h"

namespace kb::quantity {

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

// ---- the preset list (cbNumber's items), as the settings dialog edits it.
// Each returns whether the list changed, that is whether the preset items
// must be rebuilt.

// Appends the box's text, as typed, and selects it, when it is not listed
// yet and is a positive multiple of 100 in plain decimal digits; otherwise
// nothing happens.
bool AddPreset(settings::Settings& settings);

// Deletes the item equal to the box's text and selects the one that followed
// it, or the new last one; an emptied list leaves the box empty.
bool DeletePreset(settings::Settings& settings);

// The sort's comparisons of the items at positions a and b: negative, 0 or
// positive. Throw CommandError naming an item that is not a whole number.
int CompareQuantityAscending(const std::vector<std::string>& list, std::size_t a, std::size_t b);
int CompareQuantityDescending(const std::vector<std::string>& list, std::size_t a, std::size_t b);

// Sorts the items by value and selects the first. An item that is not a
// whole number ends it with a CommandError, the list unchanged.
bool SortPresets(settings::Settings& settings, bool ascending);

}  // namespace kb::quantity
