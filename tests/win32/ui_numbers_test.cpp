// The widget layer's Win32 numbers against the system's own: the Win32
// backend hands them to CreateWindowExW, RegisterHotKey, DrawFrameControl,
// GetSysColor, CreateFontIndirectW and GDI's colour functions unchanged, so
// a wrong one fails the Windows build.
#include <windows.h>

#include "ui/backend.h"
#include "ui/canvas.h"
#include "ui/types.h"

namespace kb::ui {

static_assert(styles::kPopup == WS_POPUP && styles::kBorder == WS_BORDER && styles::kCaption == WS_CAPTION &&
              styles::kSysMenu == WS_SYSMENU && styles::kThickFrame == WS_THICKFRAME);
static_assert(styles::kMinimizeBox == WS_MINIMIZEBOX && styles::kMaximizeBox == WS_MAXIMIZEBOX &&
              styles::kOverlappedWindow == WS_OVERLAPPEDWINDOW);
static_assert(styles::kExToolWindow == WS_EX_TOOLWINDOW && styles::kExTopmost == WS_EX_TOPMOST &&
              styles::kExControlParent == WS_EX_CONTROLPARENT);

static_assert(hotkey::kAlt == MOD_ALT && hotkey::kControl == MOD_CONTROL && hotkey::kShift == MOD_SHIFT &&
              hotkey::kWin == MOD_WIN && hotkey::kNoRepeat == MOD_NOREPEAT);

// DrawFrameControl's states for its DFC_BUTTON kind.
static_assert(frame::kButtonPush == DFCS_BUTTONPUSH && frame::kAdjustRect == DFCS_ADJUSTRECT &&
              frame::kPushed == DFCS_PUSHED && frame::kInactive == DFCS_INACTIVE);

static_assert(static_cast<int>(SysColor::WindowFrame) == COLOR_WINDOWFRAME &&
              static_cast<int>(SysColor::BtnShadow) == COLOR_BTNSHADOW &&
              static_cast<int>(SysColor::BtnHighlight) == COLOR_BTNHIGHLIGHT &&
              static_cast<int>(SysColor::BtnFace) == COLOR_BTNFACE);

static_assert(kCharsetDefault == DEFAULT_CHARSET && kCharsetGb2312 == GB2312_CHARSET);

// A Color is a COLORREF.
static_assert(Rgb(0x12, 0x34, 0x56) == RGB(0x12, 0x34, 0x56));
static_assert(colors::kWhite == RGB(255, 255, 255) && colors::kBlack == RGB(0, 0, 0) &&
              colors::kRed == RGB(255, 0, 0) && colors::kLime == RGB(0, 255, 0) && colors::kAqua == RGB(0, 255, 255) &&
              colors::kFuchsia == RGB(255, 0, 255) && colors::kBtnFace == RGB(240, 240, 240));

}  // namespace kb::ui
