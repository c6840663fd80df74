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

// The Win32 numbers of the few messages and keys the driver uses. Portable
// code names them through these constants; the simulated desktop journals
// them with the same values a real window would receive.
namespace msg {
inline constexpr std::uint32_t kEnable = 0x000A;
inline constexpr std::uint32_t kSetText = 0x000C;
inline constexpr std::uint32_t kGetText = 0x000D;
inline constexpr std::uint32_t kGetTextLength = 0x000E;
inline constexpr std::uint32_t kKeyDown = 0x0100;
inline constexpr std::uint32_t kKeyUp = 0x0101;
inline constexpr std::uint32_t kCommand = 0x0111;
inline constexpr std::uint32_t kLButtonDown = 0x0201;
inline constexpr std::uint32_t kLButtonUp = 0x0202;
inline constexpr std::uint32_t kCbSetCurSel = 0x014E;
inline constexpr std::uint32_t kCbnSelChange = 1;
}  // namespace msg

namespace vk {
inline constexpr std::uint8_t kShift = 0x10;
inline constexpr std::uint8_t kControl = 0x11;
inline constexpr std::uint8_t kAlt = 0x12;  // VK_MENU
inline constexpr std::uint8_t kF1 = 0x70;
inline constexpr std::uint8_t kF2 = 0x71;
inline constexpr std::uint8_t kF6 = 0x75;
inline constexpr std::uint8_t kF11 = 0x7A;
inline constexpr std::uint8_t kF12 = 0x7B;
inline constexpr std::uint8_t kC = 0x43;
}  // namespace vk

}  // namespace kb::platform
