/*
 * Polls the three modifier keys through the driver's desktop, pumping messages between looks,
 * until none is down or the bound has passed.
 */
#include "driver/modifier_wait.h"

#include <algorithm>
#include <array>

#include "platform/system_numbers.h"

namespace kb::driver {

namespace {

bool ModifierDown(platform::Desktop& desktop) {
    constexpr std::array<std::uint8_t, 3> kModifiers = {platform::vk::kControl, platform::vk::kShift,
                                                        platform::vk::kMenu};
    return std::any_of(kModifiers.begin(), kModifiers.end(), [&](std::uint8_t key) { return desktop.KeyDown(key); });
}

}  // namespace

bool WaitForModifiersUp(Driver& driver, std::uint32_t boundMs) {
    const std::uint32_t start = driver.clock().TickCount();
    for (;;) {
        // Looked at before the clock, so a bound of 0 still gets one look.
        if (!ModifierDown(driver.desktop()))
            return true;
        // A start of 0xFFFFFFF0 and a count of 0x10 now give 32.
        const std::uint32_t elapsed = driver.clock().TickCount() - start;  // modulo 2^32
        if (elapsed >= boundMs)
            return false;
        // Letting go of a key sends this program no message to wait for.
        driver.PumpWait(std::min(kModifierCheckMs, boundMs - elapsed));
    }
}

}  // namespace kb::driver
