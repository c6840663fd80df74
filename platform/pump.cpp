/*
 * Waits while handling messages, measuring from one start tick, so early wakeups and handler time
 * shorten the next block.
 */
#include "platform/pump.h"

namespace kb::platform {

void PumpWait(MessagePump& pump, Clock& clock, std::uint32_t ms) {
    const std::uint32_t start = clock.TickCount();
    for (;;) {
        pump.DispatchPending();
        const std::uint32_t elapsed = clock.TickCount() - start;  // modulo 2^32
        if (elapsed >= ms)
            return;
        pump.WaitForMessage(ms - elapsed);
    }
}

}  // namespace kb::platform
