#pragma once

#include <cstdint>

// Virtual-key codes, window messages and notification codes that portable
// code names. The values are Win32's, so what the simulated desktop and the
// headless widgets journal is what a real window would receive; Windows-side
// code uses the system's own VK_/WM_ macros.
namespace kb::platform {

namespace vk {
inline constexpr std::uint8_t kShift = 0x10;
inline constexpr std::uint8_t kControl = 0x11;
inline constexpr std::uint8_t kMenu = 0x12;  // Alt
inline constexpr std::uint8_t kC = 0x43;
inline constexpr std::uint8_t kF1 = 0x70;
inline constexpr std::uint8_t kF2 = 0x71;
inline constexpr std::uint8_t kF3 = 0x72;
inline constexpr std::uint8_t kF4 = 0x73;
inline constexpr std::uint8_t kF5 = 0x74;
inline constexpr std::uint8_t kF6 = 0x75;
inline constexpr std::uint8_t kF10 = 0x79;
inline constexpr std::uint8_t kF11 = 0x7A;
inline constexpr std::uint8_t kF12 = 0x7B;
inline constexpr std::uint8_t kF24 = 0x87;
}  // namespace vk

namespace msg {
inline constexpr std::uint32_t kEnable = 0x000A;
inline constexpr std::uint32_t kSetText = 0x000C;
inline constexpr std::uint32_t kGetText = 0x000D;
inline constexpr std::uint32_t kGetTextLength = 0x000E;
inline constexpr std::uint32_t kKeyDown = 0x0100;
inline constexpr std::uint32_t kKeyUp = 0x0101;
inline constexpr std::uint32_t kCommand = 0x0111;
inline constexpr std::uint32_t kCbSetCurSel = 0x014E;
inline constexpr std::uint32_t kMouseMove = 0x0200;
inline constexpr std::uint32_t kLButtonDown = 0x0201;
inline constexpr std::uint32_t kLButtonUp = 0x0202;
inline constexpr std::uint32_t kLButtonDblClk = 0x0203;
inline constexpr std::uint32_t kRButtonDown = 0x0204;
inline constexpr std::uint32_t kRButtonUp = 0x0205;
inline constexpr std::uint32_t kRButtonDblClk = 0x0206;
inline constexpr std::uint32_t kMButtonDown = 0x0207;
// The first number a program may give its own messages.
inline constexpr std::uint32_t kUser = 0x0400;
}  // namespace msg

// WM_SYSCOMMAND's parameter.
namespace sc {
// SC_MOVE | HTCAPTION: the system's move loop, as for a drag of the caption.
inline constexpr std::uint32_t kDragMove = 0xF012;
}  // namespace sc

namespace notify {
inline constexpr std::uint32_t kCbnSelChange = 1;
}  // namespace notify

}  // namespace kb::platform
