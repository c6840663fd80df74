#pragma once

#include <cstdint>

#include "platform/clock.h"

namespace kb::platform {

// The program's own message queue.
class MessagePump {
public:
    virtual ~MessagePump() = default;
    // Dispatches every message that is waiting, until the queue is empty.
    virtual void DispatchPending() = 0;
    // Blocks until a message arrives or timeoutMs has passed, without
    // dispatching anything.
    virtual void WaitForMessage(std::uint32_t timeoutMs) = 0;
};

// Keeps the program responsive while the trading client reacts: dispatches
// every waiting message at least once, and returns when (tick - start)
// modulo 2^32 reaches ms. Between passes it blocks until a message arrives or
// the time is up, instead of spinning.
void PumpWait(MessagePump& pump, Clock& clock, std::uint32_t ms);

}  // namespace kb::platform
