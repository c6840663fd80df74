#pragma once

#include <cstdint>

#include "driver/window_search.h"

namespace kb::driver {

// A hotkey arrives while the trader still holds its Ctrl: a key posted to the
// client then would read as Ctrl+key. A command started by a hotkey waits
// this long at most for Ctrl, Shift and Alt to be let go.
inline constexpr std::uint32_t kModifierWaitMs = 1000;
// How often the keys are looked at meanwhile; the thread blocks in between.
inline constexpr std::uint32_t kModifierCheckMs = 10;

// Waits, dispatching messages, until Ctrl, Shift and Alt are all up, for at
// most boundMs. True when they are up.
bool WaitForModifiersUp(Driver& driver, std::uint32_t boundMs = kModifierWaitMs);

}  // namespace kb::driver
