#pragma once

#include <cstdint>

#include "driver/window_search.h"

namespace kb::driver {

// Starts and logs in the trading client when so configured, waiting waitMs
// for it. Not built yet: does nothing.
void LaunchTradingClient(Driver& driver, std::uint32_t waitMs);

}  // namespace kb::driver
