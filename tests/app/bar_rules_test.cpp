/*
 * Checks two rules of the bar: where a dragged window may go, and which characters the code box
 * accepts. The drag cases form a table, each with a work area, a proposed place and the corner
 * that must come back, while the key cases call a plain predicate.
 */
#include "app/bar_rules.h"

#include <gtest/gtest.h>

#include "ui/backend.h"

namespace kb::app {
namespace {

// Only left and top are expected per case, because right and bottom must come back as proposed.
struct ClampCase {
    const char* what;
    ui::Rect work;
    ui::Rect proposed;
    int left, top;
};

TEST(ClampMovingRect, KeepsTheBarInsideTheWorkArea_RulesInOrder) {
    const ui::Rect screen{0, 0, 1280, 770};
    const ui::Rect taskbarTop{0, 30, 1280, 800};
    const ui::Rect taskbarLeft{60, 0, 1280, 800};
    // The bar's window is 450 x 28.
    const ClampCase cases[] = {
        {"inside", screen, {100, 100, 550, 128}, 100, 100},
        {"above", screen, {100, -20, 550, 8}, 100, 0},
        {"left of", screen, {-40, 100, 410, 128}, 0, 100},
        {"past bottom", screen, {100, 760, 550, 788}, 100, 742},
        {"past right", screen, {900, 100, 1350, 128}, 830, 100},
        {"on the limits", screen, {830, 742, 1280, 770}, 830, 742},
        {"corner past both", screen, {1000, 760, 1450, 788}, 830, 742},
        // With the task bar on top the far limit is the height, not the edge.
        {"top bar, above", taskbarTop, {100, 10, 550, 38}, 100, 30},
        {"top bar, past height", taskbarTop, {100, 760, 550, 788}, 100, 742},
        {"top bar, below height but inside", taskbarTop, {100, 700, 550, 728}, 100, 700},
        {"left bar, left of", taskbarLeft, {20, 100, 470, 128}, 60, 100},
        {"left bar, past width", taskbarLeft, {900, 100, 1350, 128}, 770, 100},
        // The top rule ran first, but the bottom uses the proposed bottom.
        {"tall proposal", {0, 0, 1280, 20}, {5, -5, 455, 23}, 5, -8},
    };
    for (const ClampCase& c : cases) {
        // The far limits are the work area's size less the window's: 770 - 28 = 742 and 1280 - 450
        // = 830. In the tall proposal top goes from -5 to 0, then the bottom 23 exceeds the height
        // 20 and top becomes 20 - 28 = -8.
        const ui::Rect r = ClampMovingRect(c.proposed, c.work, 28, 450);
        EXPECT_EQ(r.left, c.left) << c.what;
        EXPECT_EQ(r.top, c.top) << c.what;
        EXPECT_EQ(r.right, c.proposed.right) << c.what;
        EXPECT_EQ(r.bottom, c.proposed.bottom) << c.what;
    }
}

TEST(CodeKeyAllowed, DigitsDotAndBackspaceOnly) {
    for (char32_t key : {U'0', U'5', U'9', U'.', U'\b'})
        EXPECT_TRUE(CodeKeyAllowed(key)) << static_cast<int>(key);
    // 3, 22 and 24 are what Ctrl+C, Ctrl+V and Ctrl+X send as characters.
    for (char32_t key : {U'a', U'Z', U'-', U' ', U'+', U'/', U'买', char32_t{3}, char32_t{22}, char32_t{24},
                         char32_t{13}, char32_t{0x7F}})
        EXPECT_FALSE(CodeKeyAllowed(key)) << static_cast<int>(key);
}

}  // namespace
}  // namespace kb::app
