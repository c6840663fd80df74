#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "settings/settings_model.h"

namespace kb::settings {

// The preset list (cbNumber's items), as the settings dialog edits it. Each
// returns whether the list changed, that is whether the preset items
// must be rebuilt.

// Appends the box's text, as typed, and selects it, when it is not listed
// yet and is a positive multiple of 100 in plain decimal digits; otherwise
// nothing happens.
bool AddPreset(Settings& settings);

// Deletes the item equal to the box's text and selects the one that followed
// it, or the new last one; an emptied list leaves the box empty.
bool DeletePreset(Settings& settings);

// The sort's comparisons of the items at positions a and b: negative, 0 or
// positive. Throw CommandError naming an item that is not a whole number.
int CompareQuantityAscending(const std::vector<std::string>& list, std::size_t a, std::size_t b);
int CompareQuantityDescending(const std::vector<std::string>& list, std::size_t a, std::size_t b);

// Sorts the items by value and selects the first. An item that is not a
// whole number ends it with a CommandError, the list unchanged.
bool SortPresets(Settings& settings, bool ascending);

}  // namespace kb::settings
