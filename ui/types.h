#pragma once

#include <cstdint>
#include <string>

namespace kb::ui {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    int cx = 0;
    int cy = 0;
    bool operator==(const Size&) const = default;
};

// Left, top, right, bottom, as Win32 keeps a RECT.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// The 32-bit colour word: red in the lowest byte, then green, then blue. The
// top byte is kept as given (the bar colour carries 0x20 there); only the
// drawing code drops it.
using Color = std::uint32_t;
inline constexpr Color Rgb(int r, int g, int b) {
    return static_cast<Color>(r) | static_cast<Color>(g) << 8 | static_cast<Color>(b) << 16;
}
namespace colors {
inline constexpr Color kWhite = 0xFFFFFF;
inline constexpr Color kBlack = 0x000000;
inline constexpr Color kRed = 0x0000FF;
inline constexpr Color kLime = 0x00FF00;
inline constexpr Color kAqua = 0xFFFF00;
inline constexpr Color kFuchsia = 0xFF00FF;
inline constexpr Color kBtnFace = 0xF0F0F0;
}  // namespace colors

// The system colours the painting code asks for (GetSysColor indexes).
enum class SysColor { WindowFrame = 6, BtnShadow = 16, BtnHighlight = 20, BtnFace = 15 };

inline constexpr int kCharsetDefault = 1;
inline constexpr int kCharsetGb2312 = 134;

// height is the character height in pixels (a negative LOGFONT height).
struct Font {
    std::string face = "MS Sans Serif";
    int height = 11;
    Color color = colors::kBlack;
    bool bold = false;
    int charset = kCharsetDefault;
    // The font dialog's effects.
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const Font&) const = default;
};

enum class MouseButton { Left, Right, Middle };

// Held modifiers, as the keyboard reports them with a key, and the mouse
// buttons held, as a mouse message reports them.
struct ShiftState {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool left = false;
    bool right = false;
    bool middle = false;
    bool operator==(const ShiftState&) const = default;
};

// Window styles a form asks for at creation; the Win32 numbers, so that the
// headless backend records what the real window would get.
namespace styles {
inline constexpr std::uint32_t kPopup = 0x80000000;
inline constexpr std::uint32_t kBorder = 0x00800000;
inline constexpr std::uint32_t kCaption = 0x00C00000;
inline constexpr std::uint32_t kSysMenu = 0x00080000;
inline constexpr std::uint32_t kThickFrame = 0x00040000;
inline constexpr std::uint32_t kMinimizeBox = 0x00020000;
inline constexpr std::uint32_t kMaximizeBox = 0x00010000;
inline constexpr std::uint32_t kOverlappedWindow = 0x00CF0000;
inline constexpr std::uint32_t kExToolWindow = 0x00000080;
inline constexpr std::uint32_t kExTopmost = 0x00000008;
inline constexpr std::uint32_t kExControlParent = 0x00010000;
}  // namespace styles

class Form;

// Creation parameters of a form's window: what Createparams may change.
struct WindowParams {
    std::uint32_t style = styles::kOverlappedWindow;
    std::uint32_t exStyle = styles::kExControlParent;
    // The desktop window owns the form (instead of no owner).
    bool ownerIsDesktop = false;
    // Or this form does: the window stays above it and has no taskbar button.
    Form* owner = nullptr;
};

}  // namespace kb::ui
