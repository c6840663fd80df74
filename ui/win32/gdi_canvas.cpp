/*
 * Carries out the widget layer's drawing on a GDI device context. The constructor saves the
 * context's state; each pen, brush or font set later is selected into it, kept in a member and
 * used by the drawing calls that follow, until the destructor restores the saved state.
 * Coordinates and pen widths are passed on as device pixels, so callers convert lengths with
 * Scaled first, while SetFont scales the font's height itself.
 */
#include "ui/win32/gdi_canvas.h"

#include <cwchar>

#include "platform/win32/text.h"

namespace kb::ui::win32 {

using kb::win32::Widen;

LOGFONTW ToLogFont(const Font& font, const Scale& scale) {
    LOGFONTW lf{};
    // Negative, so GDI matches the character height, without internal leading: a height of 12 at
    // 144 DPI gives -18.
    lf.lfHeight = -scale.ToDevice(font.height);
    lf.lfWeight = font.bold ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = font.italic ? TRUE : FALSE;
    lf.lfUnderline = font.underline ? TRUE : FALSE;
    lf.lfStrikeOut = font.strikeOut ? TRUE : FALSE;
    lf.lfCharSet = static_cast<BYTE>(font.charset);
    lf.lfQuality = DEFAULT_QUALITY;
    const std::wstring face = Widen(font.face);
    // lf starts zeroed, so a longer name is cut and still ends in a terminator.
    std::wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    return lf;
}

GdiCanvas::GdiCanvas(HDC dc, const Scale& scale) : m_dc(dc), m_scale(scale), m_savedDc(::SaveDC(dc)) {}

GdiCanvas::~GdiCanvas() {
    // Deselect ours before they are freed.
    ::RestoreDC(m_dc, m_savedDc);
}

Color GdiCanvas::SystemColor(SysColor which) {
    return ::GetSysColor(static_cast<int>(which));
}

void GdiCanvas::SetPen(Color color, int width) {
    kb::win32::UniqueHpen pen(::CreatePen(PS_SOLID, width, ToColorRef(color)));
    ::SelectObject(m_dc, pen.get());
    // The old pen is freed here, after the new one has taken its place: GDI does not delete a
    // selected pen.
    m_pen = std::move(pen);
}

void GdiCanvas::SetSolidBrush(Color color) {
    kb::win32::UniqueHbrush brush(::CreateSolidBrush(ToColorRef(color)));
    ::SelectObject(m_dc, brush.get());
    m_currentBrush = brush.get();
    m_brush = std::move(brush);
}

void GdiCanvas::SetHollowBrush() {
    // A stock object, so it is not put in m_brush, which would delete it.
    m_currentBrush = static_cast<HBRUSH>(::GetStockObject(HOLLOW_BRUSH));
    ::SelectObject(m_dc, m_currentBrush);
    m_brush.reset();
}

void GdiCanvas::Rectangle(const Rect& r) {
    ::Rectangle(m_dc, r.left, r.top, r.right, r.bottom);
}

void GdiCanvas::DrawFrameControl(Rect& r, std::uint32_t flags) {
    RECT rc{r.left, r.top, r.right, r.bottom};
    ::DrawFrameControl(m_dc, &rc, DFC_BUTTON, flags);
    // Given back because flags such as DFCS_ADJUSTRECT shrink the rectangle to the inside of the
    // frame.
    r = {rc.left, rc.top, rc.right, rc.bottom};
}

void GdiCanvas::FillRect(const Rect& r) {
    const RECT rc{r.left, r.top, r.right, r.bottom};
    // Null until a brush is first set; nothing is filled then.
    if (m_currentBrush)
        ::FillRect(m_dc, &rc, m_currentBrush);
}

void GdiCanvas::SetFont(const Font& font) {
    const LOGFONTW lf = ToLogFont(font, m_scale);
    kb::win32::UniqueHfont handle(::CreateFontIndirectW(&lf));
    ::SelectObject(m_dc, handle.get());
    m_font = std::move(handle);
}

void GdiCanvas::SetTextColor(Color color) {
    ::SetTextColor(m_dc, ToColorRef(color));
}

void GdiCanvas::SetTransparentText() {
    ::SetBkMode(m_dc, TRANSPARENT);
}

Size GdiCanvas::TextExtent(const std::string& text) {
    const std::wstring wide = Widen(text);
    SIZE size{};
    ::GetTextExtentPoint32W(m_dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    return {size.cx, size.cy};
}

void GdiCanvas::DrawTextAt(int x, int y, const std::string& text) {
    const std::wstring wide = Widen(text);
    ::TextOutW(m_dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
}

void GdiCanvas::DrawFocusRect(const Rect& r) {
    const RECT rc{r.left, r.top, r.right, r.bottom};
    ::DrawFocusRect(m_dc, &rc);
}

}  // namespace kb::ui::win32
