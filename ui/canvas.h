#pragma once

#include <cstdint>
#include <string>

#include "ui/types.h"

namespace kb::ui {

// DrawFrameControl flags for a push button frame (the Win32 values).
namespace frame {
inline constexpr std::uint32_t kButtonPush = 0x0010;
inline constexpr std::uint32_t kAdjustRect = 0x2000;
inline constexpr std::uint32_t kPushed = 0x0200;
inline constexpr std::uint32_t kInactive = 0x0100;
}  // namespace frame

// What one draw request of an owner-drawn button reports (itemState bits).
struct DrawItemState {
    bool selected = false;  // ODS_SELECTED: pressed
    bool focused = false;   // ODS_FOCUS
    bool disabled = false;  // ODS_DISABLED
};

// The drawing surface of one paint: a device context on Windows, a recorder
// in tests. Pen, brush, font and text colour are the current selections, as
// in GDI.
class Canvas {
public:
    virtual ~Canvas() = default;
    // A length in the widget layer's 96-DPI units as this canvas draws it:
    // in device pixels of the window's DPI on Windows.
    virtual int Scaled(int length) { return length; }
    virtual Color SystemColor(SysColor which) = 0;
    virtual void SetPen(Color color, int width) = 0;
    virtual void SetSolidBrush(Color color) = 0;
    virtual void SetHollowBrush() = 0;
    // Outline with the pen, inside filled with the brush.
    virtual void Rectangle(const Rect& r) = 0;
    // The system's button frame; with kAdjustRect, r shrinks to its inside.
    virtual void DrawFrameControl(Rect& r, std::uint32_t flags) = 0;
    // Fills with the current brush, no outline.
    virtual void FillRect(const Rect& r) = 0;
    virtual void SetFont(const Font& font) = 0;
    virtual void SetTextColor(Color color) = 0;
    virtual void SetTransparentText() = 0;
    virtual Size TextExtent(const std::string& text) = 0;
    // One line of plain text; "&" is drawn as it stands.
    virtual void DrawTextAt(int x, int y, const std::string& text) = 0;
    virtual void DrawFocusRect(const Rect& r) = 0;
};

inline Rect Inflated(Rect r, int dx, int dy) {
    return {r.left - dx, r.top - dy, r.right + dx, r.bottom + dy};
}

}  // namespace kb::ui
