/*
 * Holds the bar's rules as free functions that keep no state: each answers from its arguments
 * alone, so the window and key handlers apply the result themselves.
 */
#include "app/bar_rules.h"

#include "ui/backend.h"

namespace kb::app {

ui::Rect ClampMovingRect(ui::Rect r, const ui::Rect& w, int barHeight, int barWidth) {
    if (r.top < w.top)
        r.top = w.top;
    if (r.left < w.left)
        r.left = w.left;
    // Runs after the top check and so wins over it. With a work area of 0,0 to 1920,1040 and a bar
    // 28 high, a proposed bottom of 1050 gives top 1040 - 28 = 1012.
    if (r.bottom > w.bottom - w.top)
        r.top = (w.bottom - w.top) - barHeight;
    if (r.right > w.right - w.left)
        r.left = (w.right - w.left) - barWidth;
    return r;
}

bool CodeKeyAllowed(char32_t key) {
    return key == U'\b' || key == U'.' || (key >= U'0' && key <= U'9');
}

bool IsCtrlOnly(std::uint32_t modifiers) {
    constexpr std::uint32_t kModifierBits =
        ui::hotkey::kAlt | ui::hotkey::kControl | ui::hotkey::kShift | ui::hotkey::kWin;
    return (modifiers & kModifierBits) == ui::hotkey::kControl;
}

std::string TakenHotKeysText(bool buyKeyRegistered, bool sellKeyRegistered) {
    std::string keys;
    if (!buyKeyRegistered)
        keys = "Ctrl+F11（买入）";
    if (!sellKeyRegistered)
        keys += (keys.empty() ? "" : "和") + std::string("Ctrl+F12（卖出）");
    if (keys.empty())
        return {};
    return keys +
           "已被其他程序（或另一个 Kitebar）占用，在这个 Kitebar 里按它不会下单。"
           "请关闭占用它的程序，再重新启动 Kitebar；在此之前请用工具条上的按钮下单。";
}

}  // namespace kb::app
