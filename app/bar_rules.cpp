#include "app/bar_rules.h"

#include "ui/backend.h"

namespace kb::app {

ui::Rect ClampMovingRect(ui::Rect r, const ui::Rect& w, int barHeight, int barWidth) {
    if (r.top < w.top)
        r.top = w.top;
    if (r.left < w.left)
        r.left = w.left;
    if (r.bottom > w.bottom - w.top)
        r.top = (w.bottom - w.top) - barHeight;
    if (r.right > w.right - w.left)
        r.left = (w.right - w.left) - barWidth;
    return r;
}

bool CodeKeyAllowed(char32_t key) {
    return key == 8 || key == U'.' || (key >= U'0' && key <= U'9');
}

bool IsCtrlOnly(std::uint32_t modifiers) {
    constexpr std::uint32_t kModifierBits =
        ui::hotkey::kAlt | ui::hotkey::kControl | ui::hotkey::kShift | ui::hotkey::kWin;
    return (modifiers & kModifierBits) == ui::hotkey::kControl;
}

}  // namespace kb::app
