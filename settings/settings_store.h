#pragma once

namespace kb::settings {

// Reads the stored settings, the bar's place and its colour, and puts them
// in place. Not built yet: does nothing.
void LoadSettings();
// Writes them back. Not built yet: does nothing.
void SaveSettings();

}  // namespace kb::settings
