/*
 * Draws a push button from the state handed to each paint plus one remembered flag, the default
 * look, which SetButtonStyle updates and DrawItem reads. The setters store a value and ask for a
 * repaint. DrawItem works from the outside in, shrinking one rectangle past each ring it draws, so
 * the face fill does not cover the outline or frame.
 */
#include "app/color_button.h"

namespace kb::app {

TColorButton::TColorButton(ui::Control* parent, std::string name) : ui::Button(parent, std::move(name)) {
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
    SetColor(kDefaultColor);
}

void TColorButton::SetColor(ui::Color color) {
    ui::Button::SetColor(color);
    Invalidate();
}

void TColorButton::SetButtonStyle(bool isDefault) {
    ui::Button::SetButtonStyle(isDefault);
    if (isDefault != m_showsAsDefault) {
        m_showsAsDefault = isDefault;
        Repaint();
    }
}

void TColorButton::DrawItem(ui::Canvas& canvas, const ui::DrawItemState& state) {
    // In the canvas's pixels: on a scaled display the face and the caption
    // grow, while the outline, frame and focus cues stay as thin as the
    // system draws its own.
    const int width = canvas.Scaled(Width());
    const int height = canvas.Scaled(Height());
    const ui::Rect client{0, 0, width, height};
    ui::Rect r = client;
    // kAdjustRect has the frame call shrink r to the frame's inside; without it the FillRect below
    // would paint over the edges.
    std::uint32_t flags = ui::frame::kButtonPush | ui::frame::kAdjustRect;
    if (state.selected)
        flags |= ui::frame::kPushed;
    if (state.disabled)
        flags |= ui::frame::kInactive;

    if (m_showsAsDefault || state.focused) {
        canvas.SetPen(canvas.SystemColor(ui::SysColor::WindowFrame), 1);
        canvas.SetHollowBrush();
        canvas.Rectangle(r);
        r = ui::Inflated(r, -1, -1);
    }

    canvas.SetPen(canvas.SystemColor(ui::SysColor::BtnShadow), 1);
    canvas.SetSolidBrush(GetColor());
    if (state.selected) {
        canvas.Rectangle(r);
        r = ui::Inflated(r, -1, -1);
    } else {
        canvas.DrawFrameControl(r, flags);
    }
    canvas.FillRect(r);

    const std::string& caption = Text();
    canvas.SetFont(GetFont());
    const ui::Size extent = canvas.TextExtent(caption);
    canvas.SetTransparentText();
    canvas.SetTextColor(GetFont().color);
    // A 61 wide button with a 20 wide caption gives x = 30 - 10 = 20. A caption wider than the
    // button gives a negative x and is cut at both ends.
    const int x = width / 2 - extent.cx / 2;
    const int y = height / 2 - extent.cy / 2;
    // The highlight copy goes down first, one pixel right and down, and the shadow copy over it
    // gives the engraved look. Reversed, the light copy would cover the dark one.
    if (!Enabled()) {
        canvas.SetTextColor(canvas.SystemColor(ui::SysColor::BtnHighlight));
        canvas.DrawTextAt(x + 1, y + 1, caption);
        canvas.SetTextColor(canvas.SystemColor(ui::SysColor::BtnShadow));
    }
    canvas.DrawTextAt(x, y, caption);

    if (m_showsAsDefault && state.focused)
        canvas.DrawFocusRect(ui::Inflated(client, -4, -4));
}

}  // namespace kb::app
