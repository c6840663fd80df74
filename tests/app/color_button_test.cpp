/*
 * Pins down how the owner-drawn colour button paints itself, call by call. A recording canvas
 * turns the drawing calls into text lines, with made-up system colours and text sizes, so the
 * results do not depend on a real display. The button gets its state through DrawItem's argument
 * and, for the default look, through SetButtonStyle. The tests mostly compare the recorded lines
 * by position, so a changed order of calls fails them too.
 */
#include "app/color_button.h"

#include <gtest/gtest.h>
#include <sstream>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/headless/headless_backend.h"

namespace kb::app {
namespace {

// Writes every drawing call as one line, with the colours the system would
// give.
class RecordingCanvas final : public ui::Canvas {
public:
    std::vector<std::string> ops;
    // Not a real colour: 0x100 plus the index keeps system colours recognisable, so index 16 shows
    // up as 272.
    ui::Color SystemColor(ui::SysColor which) override { return 0x100 + static_cast<ui::Color>(which); }
    void SetPen(ui::Color c, int width) override { Add("pen", c, width); }
    void SetSolidBrush(ui::Color c) override { Add("brush", c); }
    void SetHollowBrush() override { ops.push_back("hollow"); }
    void Rectangle(const ui::Rect& r) override { Add("rect", r); }
    // The rectangle is recorded before it shrinks. With the adjust flag the caller gets the inside
    // back, as from the system: 0,0,61,26 becomes 2,2,59,24, and the face is filled from that.
    void DrawFrameControl(ui::Rect& r, std::uint32_t flags) override {
        std::ostringstream s;
        s << "frame " << R(r) << " " << std::hex << flags;
        ops.push_back(s.str());
        if (flags & ui::frame::kAdjustRect)
            r = ui::Inflated(r, -2, -2);
    }
    void FillRect(const ui::Rect& r) override { Add("fill", r); }
    void SetFont(const ui::Font& f) override { ops.push_back("font " + f.face + " " + std::to_string(f.height)); }
    void SetTextColor(ui::Color c) override { Add("textcolor", c); }
    void SetTransparentText() override { ops.push_back("transparent"); }
    // Seven pixels for each byte, not each character, and a fixed height of 21.
    ui::Size TextExtent(const std::string& text) override { return {static_cast<int>(text.size()) * 7, 21}; }
    void DrawTextAt(int x, int y, const std::string& text) override {
        ops.push_back("text " + std::to_string(x) + "," + std::to_string(y) + " " + text);
    }
    void DrawFocusRect(const ui::Rect& r) override { Add("focus", r); }

private:
    static std::string R(const ui::Rect& r) {
        return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
               std::to_string(r.bottom);
    }
    void Add(const char* what, ui::Color c, int width = -1) {
        ops.push_back(std::string(what) + " " + std::to_string(c) + (width >= 0 ? " w" + std::to_string(width) : ""));
    }
    void Add(const char* what, const ui::Rect& r) { ops.push_back(std::string(what) + " " + R(r)); }
};

struct ColorButtonTest : ::testing::Test {
    ui::headless::HeadlessBackend backend;
    ui::Application app{backend};
    ui::Form form{app, "form"};
    TColorButton button{&form, "btBuy"};
    RecordingCanvas canvas;
    ColorButtonTest() {
        // Left, top, width and height. Drawing uses the button's own coordinates, hence 0,0,61,26
        // in the recorded lines.
        button.SetBounds(31, 0, 61, 26);
        button.SetText("买");  // 3 bytes: 21 pixels wide in the recorder
        ui::Font font;
        font.face = "宋体";
        font.height = 20;
        font.color = 0xFF;
        button.SetFont(font);
        button.SetColor(540621881);
    }
};

constexpr ui::Color kFrame = 0x100 + 6;
constexpr ui::Color kShadow = 0x100 + 16;
constexpr ui::Color kHighlight = 0x100 + 20;

TEST(TColorButtonNew, IsAWhite75x25TabStop) {
    ui::headless::HeadlessBackend backend;
    ui::Application app{backend};
    ui::Form form{app, "form"};
    TColorButton button{&form, "b"};
    EXPECT_EQ(button.GetColor(), 16777215u);
    EXPECT_EQ(button.Width(), 75);
    EXPECT_EQ(button.Height(), 25);
    EXPECT_TRUE(button.TabStop());
    EXPECT_TRUE(button.OwnerDraw());
    EXPECT_FALSE(button.ShowsAsDefault());
}

TEST_F(ColorButtonTest, Normal_RaisedFrameFaceAndCentredCaption) {
    button.DrawItem(canvas, {});
    const std::vector<std::string> expected = {
        "pen " + std::to_string(kShadow) + " w1",
        "brush 540621881",
        "frame 0,0,61,26 2010",
        "fill 2,2,59,24",
        "font 宋体 20",
        "transparent",
        "textcolor 255",
        // 61/2 - 21/2 = 30 - 10; 26/2 - 21/2 = 13 - 10
        "text 20,3 买",
    };
    EXPECT_EQ(canvas.ops, expected);
}

TEST_F(ColorButtonTest, Pressed_FlatFaceOutlinedInShadow_NoFrame) {
    button.DrawItem(canvas, {.selected = true});
    // Two rectangles replace the frame: the outline at the full size and the face one pixel inside
    // it.
    EXPECT_EQ(canvas.ops.at(2), "rect 0,0,61,26");
    EXPECT_EQ(canvas.ops.at(3), "fill 1,1,60,25");
    // rfind from position 0 can match at the start alone, so npos means the line is no frame call.
    for (const auto& op : canvas.ops)
        EXPECT_EQ(op.rfind("frame", 0), std::string::npos) << op;
}

TEST_F(ColorButtonTest, FocusedDefault_OutlineThenFrameInsideAndFocusRectFourIn) {
    button.SetButtonStyle(true);
    button.DrawItem(canvas, {.focused = true});
    ASSERT_GE(canvas.ops.size(), 5u);
    EXPECT_EQ(canvas.ops[0], "pen " + std::to_string(kFrame) + " w1");
    EXPECT_EQ(canvas.ops[1], "hollow");
    EXPECT_EQ(canvas.ops[2], "rect 0,0,61,26");
    EXPECT_EQ(canvas.ops[5], "frame 1,1,60,25 2010");
    // Four in from the button's edge, not from the frame: 61 - 4 = 57 and 26 - 4 = 22.
    EXPECT_EQ(canvas.ops.back(), "focus 4,4,57,22");
}

TEST_F(ColorButtonTest, DefaultWithoutFocus_OutlineOnly) {
    button.SetButtonStyle(true);
    button.DrawItem(canvas, {});
    EXPECT_EQ(canvas.ops[2], "rect 0,0,61,26");
    EXPECT_NE(canvas.ops.back().rfind("focus", 0), 0u);
}

// Focus alone brings the outline; the focus rectangle needs the default look as well.
TEST_F(ColorButtonTest, FocusedButNotShownAsDefault_OutlineWithoutFocusRect) {
    button.DrawItem(canvas, {.focused = true});
    EXPECT_EQ(canvas.ops[2], "rect 0,0,61,26");
    EXPECT_NE(canvas.ops.back().rfind("focus", 0), 0u);
}

TEST_F(ColorButtonTest, Disabled_InactiveFrameAndEmbossedCaption) {
    button.SetEnabled(false);
    button.DrawItem(canvas, {.disabled = true});
    // 2110 is the 2010 of the normal frame plus the inactive bit 0100.
    EXPECT_EQ(canvas.ops[2], "frame 0,0,61,26 2110");
    // The caption is drawn twice: in highlight one pixel right and down, then in shadow at the
    // usual 20,3. In the other order the highlight would cover the shadow. The font colour 255 is
    // set first, but no text is drawn with it.
    const std::vector<std::string> tail(canvas.ops.end() - 5, canvas.ops.end());
    const std::vector<std::string> expected = {
        "textcolor 255", "textcolor " + std::to_string(kHighlight),
        "text 21,4 买",  "textcolor " + std::to_string(kShadow),
        "text 20,3 买",
    };
    EXPECT_EQ(tail, expected);
}

TEST_F(ColorButtonTest, CaptionWiderThanTheButton_IsStillCentred_AndAmpersandIsPlain) {
    button.SetText("&Buy something rather long");  // 26 bytes: 182 pixels
    button.DrawItem(canvas, {});
    // 26 bytes give 182 pixels: 61/2 - 182/2 = 30 - 91 = -61. The ampersand counts and is drawn
    // like any other character.
    EXPECT_EQ(canvas.ops.back(), "text -61,3 &Buy something rather long");
}

}  // namespace
}  // namespace kb::app
