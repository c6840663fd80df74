/*
 * Helpers that work on their arguments alone: the window code passes in the work area, the bar's
 * size or the hotkey names and uses the result.
 */
#include "app/bar_rules.h"

#include "ui/backend.h"

namespace kb::app {

ui::Rect ClampMovingRect(ui::Rect r, const ui::Rect& w, int barHeight, int barWidth) {
    if (r.top < w.top)
        r.top = w.top;
    if (r.left < w.left)
        r.left = w.left;
    // With w.top 0, w.bottom 1040 and barHeight 28, a bottom of 1050 gives top 1012.
    if (r.bottom > w.bottom - w.top)
        r.top = (w.bottom - w.top) - barHeight;
    if (r.right > w.right - w.left)
        r.left = (w.right - w.left) - barWidth;
    return r;
}

bool CodeKeyAllowed(char32_t key) {
    return key == U'\b' || key == U'.' || (key >= U'0' && key <= U'9');
}

std::string TakenHotKeysText(const std::vector<std::string>& taken) {
    std::string keys;
    // Two names read "A和B", three "A、B和C".
    for (std::size_t i = 0; i < taken.size(); ++i)
        keys += (i == 0 ? "" : i + 1 == taken.size() ? "和" : "、") + taken[i];
    return keys +
           "已被其他程序（或另一个 Kitebar）占用，在这个 Kitebar 里按它没有作用。"
           "请关闭占用它的程序再重新启动 Kitebar，或者在设置里换一个热键；在此之前请用工具条上的按钮和菜单。";
}

}  // namespace kb::app
