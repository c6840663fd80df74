#pragma once

#include <windows.h>

#include "platform/win32/unique_handle.h"
#include "ui/canvas.h"
#include "ui/win32/dpi.h"

namespace kb::ui::win32 {

// A colour word as GDI takes it: the top byte is not part of the colour.
inline COLORREF ToColorRef(Color color) {
    return static_cast<COLORREF>(color & 0x00FFFFFF);
}

// Builds the GDI font of a widget font (its height in 96-DPI pixels) for a
// window of that scale.
LOGFONTW ToLogFont(const Font& font, const Scale& scale);

// Draws on one device context in its device pixels; every object it selects
// is deselected and freed when it goes.
class GdiCanvas final : public Canvas {
public:
    GdiCanvas(HDC dc, const Scale& scale);
    ~GdiCanvas() override;
    GdiCanvas(const GdiCanvas&) = delete;
    GdiCanvas& operator=(const GdiCanvas&) = delete;

    int Scaled(int length) override { return m_scale.ToDevice(length); }
    Color SystemColor(SysColor which) override;
    void SetPen(Color color, int width) override;
    void SetSolidBrush(Color color) override;
    void SetHollowBrush() override;
    void Rectangle(const Rect& r) override;
    void DrawFrameControl(Rect& r, std::uint32_t flags) override;
    void FillRect(const Rect& r) override;
    void SetFont(const Font& font) override;
    void SetTextColor(Color color) override;
    void SetTransparentText() override;
    Size TextExtent(const std::string& text) override;
    void DrawTextAt(int x, int y, const std::string& text) override;
    void DrawFocusRect(const Rect& r) override;

private:
    HDC m_dc;
    Scale m_scale;
    int m_savedDc;
    kb::win32::UniqueHpen m_pen;
    kb::win32::UniqueHbrush m_brush;
    kb::win32::UniqueHfont m_font;
    HBRUSH m_currentBrush = nullptr;
};

}  // namespace kb::ui::win32
