#include "driver/launch.h"

namespace kb::driver {

void LaunchTradingClient(Driver& driver, std::uint32_t waitMs) {
    (void)driver;
    (void)waitMs;
}

}  // namespace kb::driver
