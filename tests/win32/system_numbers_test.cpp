// The portable names of keys, messages and codes against the system's own:
// a wrong number fails the Windows build.
#include "platform/system_numbers.h"

#include <windows.h>

namespace kb::platform {

static_assert(vk::kShift == VK_SHIFT && vk::kControl == VK_CONTROL && vk::kMenu == VK_MENU);
// The system headers define no name for letter keys. Their code is that of the capital letter,
// hence the character literal.
static_assert(vk::kC == 'C');
static_assert(vk::kF1 == VK_F1 && vk::kF2 == VK_F2 && vk::kF3 == VK_F3 && vk::kF4 == VK_F4 && vk::kF5 == VK_F5 &&
              vk::kF6 == VK_F6 && vk::kF10 == VK_F10 && vk::kF11 == VK_F11 && vk::kF12 == VK_F12 && vk::kF24 == VK_F24);

static_assert(msg::kEnable == WM_ENABLE && msg::kSetText == WM_SETTEXT && msg::kGetText == WM_GETTEXT &&
              msg::kGetTextLength == WM_GETTEXTLENGTH);
// CB_SETCURSEL is a combo box message and not a window message, but it is sent the same way and so
// sits in the same group.
static_assert(msg::kKeyDown == WM_KEYDOWN && msg::kKeyUp == WM_KEYUP && msg::kCommand == WM_COMMAND &&
              msg::kCbSetCurSel == CB_SETCURSEL);
static_assert(msg::kMouseMove == WM_MOUSEMOVE && msg::kLButtonDown == WM_LBUTTONDOWN &&
              msg::kLButtonUp == WM_LBUTTONUP && msg::kLButtonDblClk == WM_LBUTTONDBLCLK &&
              msg::kRButtonDown == WM_RBUTTONDOWN && msg::kRButtonUp == WM_RBUTTONUP &&
              msg::kRButtonDblClk == WM_RBUTTONDBLCLK && msg::kMButtonDown == WM_MBUTTONDOWN);
static_assert(msg::kUser == WM_USER);

// The low four bits of a system command are free for the hit-test code: 0xF010 with 2 in them
// gives 0xF012.
static_assert(sc::kDragMove == (SC_MOVE | HTCAPTION));
static_assert(notify::kCbnSelChange == CBN_SELCHANGE);

}  // namespace kb::platform
