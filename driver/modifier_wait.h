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

// The command run within this scope was started by keys: before its first
// key to the client it waits for them (ClientCommand). A click does not wait.
class StartedByKeys {
public:
    explicit StartedByKeys(Driver& driver) : m_driver(driver), m_before(driver.StartedByKeys()) {
        driver.SetStartedByKeys(true);
    }
    ~StartedByKeys() { m_driver.SetStartedByKeys(m_before); }
    StartedByKeys(const StartedByKeys&) = delete;
    StartedByKeys& operator=(const StartedByKeys&) = delete;

private:
    Driver& m_driver;
    bool m_before;
};

}  // namespace kb::driver
