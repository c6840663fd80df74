#pragma once

#include <string>

#include "ui/controls.h"

namespace kb::app {

// A push button that paints itself: a face in its own colour, the caption
// centred in the button's font, flat while pressed, with the default,
// focus and disabled cues. Clicks, Enter and tab stops are the push button's.
class TColorButton : public ui::Button {
public:
    static constexpr ui::Color kDefaultColor = 16777215;

    TColorButton(ui::Control* parent, std::string name);

    // The face colour. Every write repaints, also when the value is the same.
    void SetColor(ui::Color color) override;
    bool ShowsAsDefault() const { return m_showsAsDefault; }

    bool OwnerDraw() const override { return true; }
    void DrawItem(ui::Canvas& canvas, const ui::DrawItemState& state) override;
    // Only the painting follows the focus: the window's push-button style is
    // left alone, since a style change would drop the owner drawing.
    void SetButtonStyle(bool isDefault) override;

private:
    bool m_showsAsDefault = false;
};

}  // namespace kb::app
