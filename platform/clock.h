#pragma once

#include <cstdint>

#include "platform/types.h"

namespace kb::platform {

class Clock {
public:
    virtual ~Clock() = default;
    // GetTickCount: milliseconds, wrapping at 2^32.
    virtual std::uint32_t TickCount() = 0;
    virtual LocalTime Now() = 0;
};

}  // namespace kb::platform
