#pragma once

#include <cstdint>

#include "core/number.h"

namespace kb::platform {

// A window of any program, as the unsigned value of its handle; 0 is none.
using Hwnd = kb::HandleValue;

// Local calendar time as the clock reports it.
struct LocalTime {
    int year = 2026;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    int dayOfWeek = 4;  // 1 = Monday … 7 = Sunday
};

}  // namespace kb::platform
