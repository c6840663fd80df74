// The settings dialog on the headless widgets: its controls, their binding
// to the settings model, and its handlers.
#include "settings/dialog/setting_form.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "sim/desktop/sim_desktop.h"
#include "tests/settings/fake_bar.h"
#include "ui/headless/headless_backend.h"

namespace kb::settings {
namespace {

using ui::headless::HeadlessBackend;

// Files in memory; the code page conversions leave the text as it is.
struct MemoryFiles final : platform::Files {
    std::map<std::string, std::string> files;
    std::string ExecutableFolder() override { return "C:\\Kitebar\\"; }
    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    // Tells an absent file (no value) from an empty one (an empty string).
    std::optional<std::string> ReadFile(const std::string& path) override {
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // Replaces the whole content and reports success each time, so no test here goes through a
    // failed write.
    bool WriteFile(const std::string& path, std::string_view bytes) override {
        files[path] = std::string(bytes);
        return true;
    }
    std::string GbkToUtf8(std::string_view bytes) override { return std::string(bytes); }
    std::string Utf8ToGbk(std::string_view text) override { return std::string(text); }
};

// Must agree with what ExecutableFolder returns above, since the tests look up the dialog's file
// under this exact key.
constexpr const char* kCodeFile = "C:\\Kitebar\\CODE.SNT";

// The form is declared last and therefore destroyed first. Its destruction can write the code
// table through files, so the table, the files, the bar, the settings and the application have to
// be alive at that moment.
struct Dialog : ::testing::Test {
    sim::SimDesktop sim;
    HeadlessBackend backend;
    ui::Application app{backend};
    FakeBar bar;
    Settings settings;
    charts::CodeTable table;
    MemoryFiles files;
    std::unique_ptr<TfrmSetting> form;

    Dialog() { app.SetTitle("Kitebar"); }
    // Creation is left to the test, so files can be put in place before the dialog reads them.
    // Assigning over a living form would build the new one before destroying the old; a test that
    // needs the old one's final write first resets form itself.
    TfrmSetting& Make() {
        form = std::make_unique<TfrmSetting>(app, bar, settings, table, DialogSeams{sim, &files});
        return *form;
    }
    // The cast is unchecked: the name must belong to a setting whose control really is a combo
    // box.
    ui::ComboBox& Combo(std::string_view name) { return static_cast<ui::ComboBox&>(form->SettingControl(name)); }
    ui::CheckBox& Check(std::string_view name) { return static_cast<ui::CheckBox&>(form->SettingControl(name)); }
};

TEST_F(Dialog, IsTheFixedFrameDialog_CreatedHidden_WithItsWindowMadeOnFirstShow) {
    TfrmSetting& f = Make();
    EXPECT_EQ(f.Text(), "设置");
    // Left, top, right, bottom: the frame is 640 by 577 outside, which leaves 8 and 27 pixels
    // around the 632 by 550 client area.
    EXPECT_EQ(f.Bounds(), (ui::Rect{371, 208, 1011, 785}));
    EXPECT_EQ(f.ClientSize(), (ui::Size{632, 550}));
    EXPECT_EQ(f.GetFont(), (ui::Font{.face = "宋体", .height = 12, .charset = ui::kCharsetGb2312}));
    EXPECT_TRUE(f.ShowHint());
    EXPECT_FALSE(f.Icon().empty());
    EXPECT_FALSE(f.Visible());
    // Has to be checked before HandleNeeded, which creates the window.
    EXPECT_FALSE(f.Realised());
    f.HandleNeeded();
    // Compares the whole style, so any further bit, such as a sizing border or a minimise box,
    // fails the test.
    EXPECT_EQ(f.Params().style, ui::styles::kCaption | ui::styles::kSysMenu);
}

// The bounds are left, top, right and bottom, relative to the parent. A null text means that the
// text is not compared, as for Memo1, which shows the code table.
struct Row {
    const char* name;
    const char* parent;
    ui::Rect bounds;
    const char* text;
    const char* hint;
};

TEST_F(Dialog, EveryControlInTabOrder_WithParentPlaceTextAndHint) {
    const char* xdDirHint = "委托交易系统的位置（包含程序名，比如\"c:\\Program Files\\HTWT\\xiadan.exe\")";
    // The rows stand in the order AllControls gives, so a control added to or moved in the dialog
    // needs its row at the same place.
    const Row rows[] = {
        {"GroupBox2", "frmSetting", {7, 3, 480, 52}, "设置", ""},
        {"Label1", "GroupBox2", {16, 21, 124, 33}, "工具条字体、颜色：", ""},
        {"Panel1", "GroupBox2", {131, 16, 267, 39}, "工具条", "窗口背景颜色，单击复制颜色值，双击恢复默认值"},
        {"setcolor", "GroupBox2", {274, 15, 299, 40}, "", "选择背景颜色"},
        {"Image1",
         "GroupBox2",
         {306, 18, 328, 38},
         "",
         "鼠标放在小手图标上，按下鼠标左键拖动图标到屏幕任意位置，松开鼠标左键获取该位置的颜色值"},
        {"setfont", "GroupBox2", {352, 15, 377, 40}, "", "选择字体"},
        {"Memo1", "frmSetting", {490, 7, 625, 436}, nullptr, "代码对照表，对于不能识别的代码请手工添加更新"},
        {"GroupBox1", "frmSetting", {7, 59, 480, 436}, "委托交易设置", ""},
        {"GroupBox3", "GroupBox1", {12, 21, 461, 70}, "委托策略", ""},
        {"Label3", "GroupBox3", {5, 22, 41, 34}, "上海：", ""},
        {"wtSH", "GroupBox3", {42, 18, 207, 38}, "2-最优五档成交剩余转限价", ""},
        {"Label2", "GroupBox3", {222, 22, 258, 34}, "深圳：", ""},
        {"wtSZ", "GroupBox3", {260, 18, 443, 38}, "4-最优五档即时成交剩余撤销", ""},
        {"GroupBox4", "GroupBox1", {12, 77, 461, 126}, "交易设置", ""},
        {"Label11", "GroupBox4", {20, 22, 104, 34}, "默认买入价格：", ""},
        {"xjBuy", "GroupBox4", {116, 18, 197, 38}, "卖四价", "选择默认买入价格，市价委托时无效"},
        {"Label4", "GroupBox4", {252, 22, 336, 34}, "默认卖出价格：", ""},
        {"xjSell", "GroupBox4", {348, 18, 429, 38}, "买四价", "选择默认卖出价格，市价委托时无效"},
        {"GroupBox6", "GroupBox1", {12, 133, 461, 181}, "委托数量预设", ""},
        {"cbNumber", "GroupBox6", {15, 19, 80, 39}, "1000", "预设委托数量，方便快捷输入"},
        {"btAdd", "GroupBox6", {101, 17, 176, 42}, "增加", "增加预设委托数量"},
        {"btDelete", "GroupBox6", {187, 17, 262, 42}, "删除", "删除预设的委托数量"},
        {"btSort", "GroupBox6", {273, 17, 348, 42}, "正序", "按从小到大排序"},
        {"btSort2", "GroupBox6", {360, 17, 435, 42}, "倒序", "按从大到小排序"},
        {"Label5", "GroupBox1", {19, 191, 116, 204}, "减仓(清仓)比例：", ""},
        {"cbCangWei", "GroupBox1", {113, 187, 165, 207}, "1/2", "选择一键减仓/清仓或批量减仓/清仓时的仓位比例"},
        {"cbSubmit", "GroupBox1", {180, 190, 274, 207}, "自动提交下单", "自动提交委托下单"},
        {"cbJHJJ",
         "GroupBox1",
         {276, 190, 464, 207},
         "集合竞价期间自动采用限价委托",
         "集合竞价期间自动采用限价委托，集合竞价时间：沪深9:15至9:25，深圳14:57至15:00"},
        {"GroupBox5", "GroupBox1", {12, 214, 461, 367}, "委托交易系统", ""},
        {"cbAutoRunXD", "GroupBox5", {18, 28, 160, 45}, "自动启动委托交易系统", "自动启动委托下单系统"},
        {"XDDir", "GroupBox5", {191, 26, 370, 46}, "", xdDirHint},
        {"setPath", "GroupBox5", {375, 25, 398, 47}, "...", ""},
        {"cbAutoLogin", "GroupBox5", {18, 59, 88, 76}, "自动登录", ""},
        {"Label6", "GroupBox5", {111, 61, 147, 73}, "帐号：", ""},
        {"edZhanghao", "GroupBox5", {191, 58, 370, 78}, "", ""},
        {"Label7", "GroupBox5", {111, 94, 171, 106}, "交易密码：", ""},
        {"edPWD", "GroupBox5", {191, 90, 370, 110}, "", ""},
        {"Label8", "GroupBox5", {111, 127, 171, 139}, "通讯密码：", ""},
        {"edPWD2", "GroupBox5", {191, 123, 370, 143}, "", ""},
        {"GroupBox7", "frmSetting", {7, 443, 625, 519}, "全局热键", ""},
        {"Label9", "GroupBox7", {12, 24, 48, 36}, "命令：", ""},
        {"cbHotKeyCommand",
         "GroupBox7",
         {48, 20, 254, 40},
         "买入　Ctrl+F11",
         "选择要设置热键的命令，列表里写着每个命令现在的热键"},
        {"Label10", "GroupBox7", {268, 24, 304, 36}, "热键：", ""},
        {"HotKey1", "GroupBox7", {304, 20, 434, 40}, "", "在这里按下新的组合键，例如 Ctrl+Alt+Q"},
        {"btClearHotKey", "GroupBox7", {446, 18, 521, 43}, "清除", "这个命令不用热键"},
        {"Label12", "GroupBox7", {12, 52, 606, 64}, "", ""},
        {"cbConfirmSell",
         "frmSetting",
         {19, 527, 269, 544},
         "一键清仓、全部清仓和全部减仓之前先确认",
         "卖出之前列出要卖出的股票和数量，按“确定”才卖出；不勾时直接卖出"},
    };
    const std::vector<ui::Control*> controls = Make().AllControls();
    // The loop indexes rows with the control's position, so a difference in number has to stop the
    // test before it reads past the table.
    ASSERT_EQ(controls.size(), std::size(rows));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ui::Control& c = *controls[i];
        const Row& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(c.Name(), row.name);
        EXPECT_EQ(c.Parent()->Name(), row.parent);
        EXPECT_EQ(c.Bounds(), row.bounds);
        if (row.text) {
            EXPECT_EQ(c.Text(), row.text);
        }
        EXPECT_EQ(c.Hint(), row.hint);
    }
}

TEST_F(Dialog, ListsMemoAndSamplePanelHaveTheirOwnFonts_EveryOtherControlTheDialogs) {
    TfrmSetting& f = Make();
    for (const ui::Control* c : f.AllControls()) {
        SCOPED_TRACE(c->Name());
        // Panel1 differs from the dialog's font only in colour and keeps the rest. The lists and
        // the memo get a whole new font, so their character set is the default one instead of
        // GB2312.
        ui::Font expected = f.GetFont();
        if (c->Kind() == ui::ControlKind::ComboBox)
            expected = {.face = "MS Sans Serif", .height = 12};
        else if (c == &f.Memo1)
            expected = {.face = "MS Sans Serif", .height = 11};
        else if (c == &f.Panel1)
            expected.color = ui::colors::kRed;
        EXPECT_EQ(c->GetFont(), expected);
    }
}

// Walks the setting definitions instead of a fixed list, so a setting added there is checked
// against its control too. Nothing has been loaded at this point, so the controls must already
// show the defaults.
TEST_F(Dialog, EverySettingHasItsControl_OfItsKind_WithItsItemsAndDefault) {
    Make();
    for (const SettingDef& def : Definitions()) {
        SCOPED_TRACE(std::string(def.name));
        ui::Control& c = form->SettingControl(def.name);
        EXPECT_EQ(c.Name(), def.name);
        switch (def.kind) {
            case Kind::DropDownList:
            case Kind::EditableList: {
                auto& combo = static_cast<ui::ComboBox&>(c);
                // The reference above was cast unchecked; its combo box members are used only
                // after this assertion has confirmed the kind.
                ASSERT_EQ(c.Kind(), ui::ControlKind::ComboBox);
                EXPECT_EQ(combo.Style(),
                          def.kind == Kind::DropDownList ? ui::ComboStyle::DropDownList : ui::ComboStyle::DropDown);
                EXPECT_EQ(combo.Items(), std::vector<std::string>(def.items.begin(), def.items.end()));
                EXPECT_EQ(combo.ItemIndex(), def.defaultIndex);
                break;
            }
            case Kind::CheckBox:
                ASSERT_EQ(c.Kind(), ui::ControlKind::CheckBox);
                EXPECT_EQ(static_cast<ui::CheckBox&>(c).Checked(), def.defaultChecked);
                break;
            case Kind::TextBox:
            case Kind::MaskedTextBox:
                ASSERT_EQ(c.Kind(), ui::ControlKind::Edit);
                // Both kinds of text setting are edit boxes, and only the masked kind hides what
                // is typed.
                EXPECT_EQ(static_cast<ui::Edit&>(c).Password(), def.kind == Kind::MaskedTextBox);
                break;
        }
    }
    EXPECT_TRUE(form->Panel1.BevelLowered());
    EXPECT_EQ(form->Image1.GetCursor(), ui::Cursor::HandPoint);
    EXPECT_TRUE(form->Image1.Transparent());
    for (const ui::Button* b : {&form->setcolor, &form->setfont}) {
        EXPECT_TRUE(b->Flat());
        EXPECT_FALSE(b->Picture().empty());
    }
    EXPECT_TRUE(form->setPath.Flat());
    EXPECT_FALSE(form->Memo1.WordWrap());
    EXPECT_TRUE(form->Memo1.VerticalScrollBar());
}

// The form exists before the settings change, so the model must push each change to its control.
// Loading into the settings after the dialog was created relies on this.
TEST_F(Dialog, WhatTheStoreLoadsShowsInTheControls) {
    Make();
    settings.SetItemIndex(name::wtSZ, 1);
    settings.SetChecked(name::cbJHJJ, false);
    settings.SetText(name::XDDir, "C:\\HTWT\\xiadan.exe");
    settings.SetText(name::edPWD, "pw");
    // The items are replaced first, because the index below selects from the new list: 0 is now
    // 500.
    settings.SetItems(name::cbNumber, {"500", "700"});
    settings.SetItemIndex(name::cbNumber, 0);
    settings.SetItemIndex(name::xjBuy, 9);  // out of range: nothing selected
    EXPECT_EQ(Combo(name::wtSZ).ItemIndex(), 1);
    EXPECT_EQ(Combo(name::wtSZ).Text(), "1-对手方最优价格");
    EXPECT_FALSE(Check(name::cbJHJJ).Checked());
    EXPECT_EQ(form->XDDir.Text(), "C:\\HTWT\\xiadan.exe");
    EXPECT_EQ(form->edPWD.Text(), "pw");
    EXPECT_EQ(form->cbNumber.Items(), (std::vector<std::string>{"500", "700"}));
    EXPECT_EQ(form->cbNumber.Text(), "500");
    EXPECT_EQ(form->xjBuy.ItemIndex(), -1);
    // An index out of range also empties the text, so the earlier choice does not stay visible.
    EXPECT_EQ(form->xjBuy.Text(), "");
}

// The opposite direction: the Handle calls and clicks play the user's actions, and the model must
// follow without any OK or apply step.
TEST_F(Dialog, WhatTheTraderDoesInAControlIsInTheModelAtOnce) {
    Make();
    form->wtSH.HandleSelected(0);
    form->cbCangWei.HandleSelected(10);
    form->cbSubmit.Click();
    form->edZhanghao.HandleEdited("880012345678");
    form->cbNumber.HandleSelected(2);
    EXPECT_EQ(settings.ItemIndex(name::wtSH), 0);
    EXPECT_EQ(settings.SelectedItemText(name::cbCangWei), "1/1");
    EXPECT_TRUE(settings.Checked(name::cbSubmit));
    EXPECT_EQ(settings.Text(name::edZhanghao), "880012345678");
    // Selecting index 2 puts that item's text into the model too, so code that reads the text
    // needs no separate case for a selected preset.
    EXPECT_EQ(settings.Text(name::cbNumber), "3000");
    // Free text typed into the preset box deselects and is kept as typed.
    form->cbNumber.HandleEdited("15");
    EXPECT_EQ(settings.ItemIndex(name::cbNumber), -1);
    EXPECT_EQ(settings.Text(name::cbNumber), "15");
    EXPECT_EQ(form->cbNumber.Text(), "15");
    // A second click takes the tick away again, and the model follows in both directions.
    form->cbSubmit.Click();
    EXPECT_FALSE(settings.Checked(name::cbSubmit));
}

// The bar is told only after a change that worked. Here one add, one delete and two sorts succeed,
// which makes 4 rebuilds; the refused add of 150 and the failed sort at the end add none.
TEST_F(Dialog, PresetButtonsEditTheListAndTellTheBar) {
    Make();
    form->cbNumber.HandleEdited("1500");
    form->btAdd.Click();
    EXPECT_EQ(form->cbNumber.Items().back(), "1500");
    // The default list has 8 items, so the new one lands at index 8 and is selected.
    EXPECT_EQ(form->cbNumber.ItemIndex(), 8);
    EXPECT_EQ(bar.presetRebuilds, 1);
    form->cbNumber.HandleEdited("150");
    form->btAdd.Click();  // not a multiple of 100
    EXPECT_EQ(form->cbNumber.Items().size(), 9u);
    EXPECT_EQ(bar.presetRebuilds, 1);
    form->btSort2.Click();
    EXPECT_EQ(form->cbNumber.Items().front(), "10000");
    EXPECT_EQ(form->cbNumber.Text(), "10000");
    // Sorting downwards selected 10000 at index 0; deleting it moves 8000 into that place.
    form->btDelete.Click();
    EXPECT_EQ(form->cbNumber.Text(), "8000");
    form->btSort.Click();
    EXPECT_EQ(form->cbNumber.Items().front(), "1000");
    EXPECT_EQ(bar.presetRebuilds, 4);

    settings.SetItems(name::cbNumber, {"100", "abc"});  // a hand-edited stored list
    form->btSort.Click();
    // The sort's error ends in a message box that names the bad item, and does not leave the click
    // handler. The assertion guards the index used on the next line.
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_NE(backend.Messages()[0].find("abc"), std::string::npos);
    EXPECT_EQ(form->cbNumber.Items(), (std::vector<std::string>{"100", "abc"}));
    EXPECT_EQ(bar.presetRebuilds, 4);
}

TEST_F(Dialog, SamplePanelClickCopiesItsColour_AndADoubleClickCopiesFirstThenResets) {
    // The low byte is red, then green, then blue: 0x39, 0x3C, 0x39 read as 57, 60, 57. The top
    // byte, 0x20 here, shows only in the hexadecimal part, which has no leading zeros.
    EXPECT_EQ(ColourClipboardText(kDefaultBarColour), "$20393C39  RGB(57,60,57)");
    EXPECT_EQ(ColourClipboardText(0xFF), "$FF  RGB(255,0,0)");
    EXPECT_EQ(ColourClipboardText(0), "$0  RGB(0,0,0)");
    EXPECT_EQ(ColourClipboardText(0xFFFFFFFF), "$FFFFFFFF  RGB(255,255,255)");

    Make();
    bar.colour = 0xFF;
    form->Show();
    form->Panel1.Click();
    EXPECT_EQ(sim.ClipboardText(), "$FF  RGB(255,0,0)");
    // The system gives a double click as a click, then the double click.
    bar.colour = 0x00C08000;
    // The panel reads the bar's colour when the dialog is shown, so a colour put straight into the
    // bar needs a hide and a show to get there.
    form->Hide();
    form->Show();
    form->Panel1.Click();
    form->Panel1.HandleDblClick();
    // The click copied 0xC08000 before the double click reset the panel. The clipboard still has
    // the old colour, so the double click itself copies nothing.
    EXPECT_EQ(sim.ClipboardText(), "$C08000  RGB(0,128,192)");
    EXPECT_EQ(form->Panel1.GetColor(), kDefaultBarColour);
    EXPECT_EQ(bar.applied, std::vector<std::uint32_t>{kDefaultBarColour});
}

TEST_F(Dialog, ThePanelTakesTheBarsColourOnEveryShowing) {
    Make();
    bar.colour = 0x123456;
    form->Show();
    EXPECT_EQ(form->Panel1.GetColor(), 0x123456u);
    form->Hide();
    bar.colour = 0x654321;
    form->Show();
    EXPECT_EQ(form->Panel1.GetColor(), 0x654321u);
    // Showing only reads the bar's colour; nothing is applied back to it.
    EXPECT_TRUE(bar.applied.empty());
}

TEST_F(Dialog, ColourDialogStartsAtThePanelsColour_OkColoursPanelAndBar_CancelChangesNothing) {
    Make();
    bar.colour = 0x112233;
    form->Show();
    // The answer must be set before the click, because the headless dialog returns it at once. No
    // value stands for Cancel.
    backend.SetNextColor(std::nullopt);
    form->setcolor.Click();
    // The dialog received the panel's colour although it was cancelled, so the start colour is set
    // before it opens.
    EXPECT_EQ(form->ColorDialog1.GetColor(), 0x112233u);
    EXPECT_EQ(form->Panel1.GetColor(), 0x112233u);
    EXPECT_TRUE(bar.applied.empty());
    backend.SetNextColor(0x00FF00);
    form->setcolor.Click();
    EXPECT_EQ(form->Panel1.GetColor(), 0x00FF00u);
    EXPECT_EQ(bar.applied, std::vector<std::uint32_t>{0x00FF00});
}

TEST_F(Dialog, FontDialogStartsAtThePanelsFont_OkGoesToPanelAndBar_CancelChangesNothing) {
    Make();
    // Kept as a copy, because the panel's font is changed further down.
    const ui::Font before = form->Panel1.GetFont();
    backend.SetNextFont(std::nullopt);
    form->setfont.Click();
    EXPECT_EQ(form->FontDialog1.GetFont(), before);
    EXPECT_EQ(form->Panel1.GetFont(), before);
    EXPECT_FALSE(bar.font);
    // Colour and underline are set as well, so the comparisons below show that the whole font
    // reaches panel and bar, not just face and size.
    const ui::Font chosen{.face = "黑体", .height = 16, .color = ui::colors::kLime, .bold = true, .underline = true};
    backend.SetNextFont(chosen);
    form->setfont.Click();
    EXPECT_EQ(form->Panel1.GetFont(), chosen);
    EXPECT_EQ(bar.font, chosen);
}

TEST_F(Dialog, PickerFollowsThePointerOnlyWhileTheLeftButtonIsHeld) {
    Make();
    form->Show();
    backend.SetScreenPixel({10, 10}, 0x0000FF);
    backend.SetScreenPixel({900, 700}, 0x00FFFF);
    backend.SetCursorPos({10, 10});
    // The button argument says Left, but the state says that nothing is held. The state decides,
    // so no pixel is read.
    form->Image1.HandleMouseMove(ui::MouseButton::Left, {}, 5, 5);
    EXPECT_EQ(backend.PixelReads(), 0);
    EXPECT_TRUE(bar.applied.empty());

    // The press captures the mouse, which keeps the moves coming to Image1 once the pointer has
    // left the dialog.
    form->Image1.HandleMouseDown(ui::MouseButton::Left, {.left = true}, 5, 5);
    EXPECT_EQ(form->GetCursor(), ui::Cursor::HandPoint);
    EXPECT_EQ(backend.Captured(), &form->Image1);
    form->Image1.HandleMouseMove(ui::MouseButton::Left, {.left = true}, 5, 5);
    backend.SetCursorPos({900, 700});  // far outside the dialog
    // The pixel comes from the cursor's place on the screen, here 900,700, and not from the
    // coordinates handed to the handler.
    form->Image1.HandleMouseMove(ui::MouseButton::Left, {.left = true}, 600, 500);
    EXPECT_EQ(bar.applied, (std::vector<std::uint32_t>{0x0000FF, 0x00FFFF}));
    EXPECT_EQ(form->Panel1.GetColor(), 0x00FFFFu);

    backend.SetCursorPos({-5000, 10});  // off every screen: no pixel to take
    form->Image1.HandleMouseMove(ui::MouseButton::Left, {.left = true}, -5000, 10);
    EXPECT_EQ(bar.colour, 0x00FFFFu);
    form->Image1.HandleMouseUp(ui::MouseButton::Left, {}, 600, 500);
    EXPECT_EQ(form->GetCursor(), ui::Cursor::Default);
    EXPECT_EQ(backend.Captured(), nullptr);
    backend.SetCursorPos({10, 10});
    form->Image1.HandleMouseMove(ui::MouseButton::Left, {}, 5, 5);
    EXPECT_EQ(bar.colour, 0x00FFFFu);
    // Two reads on the screen and the one that found no pixel make 3; the moves before the press
    // and after the release read nothing.
    EXPECT_EQ(backend.PixelReads(), 3);
}

// Press and release change the cursor for any button tried here, but capture and picking belong to
// the left one. The move with the right button held therefore applies no colour.
TEST_F(Dialog, APressOfAnotherButtonShowsTheHandButCapturesNothing) {
    Make();
    form->Image1.HandleMouseDown(ui::MouseButton::Right, {.right = true}, 5, 5);
    EXPECT_EQ(form->GetCursor(), ui::Cursor::HandPoint);
    EXPECT_EQ(backend.Captured(), nullptr);
    form->Image1.HandleMouseMove(ui::MouseButton::Right, {.right = true}, 6, 6);
    EXPECT_TRUE(bar.applied.empty());
    form->Image1.HandleMouseUp(ui::MouseButton::Right, {}, 6, 6);
    EXPECT_EQ(form->GetCursor(), ui::Cursor::Default);
}

TEST_F(Dialog, FileDialogForTheTradingClient) {
    Make();
    backend.SetNextFile(std::nullopt);
    form->setPath.Click();
    // The lines below read entry 0, so a click that opened no dialog has to stop the test here.
    ASSERT_EQ(backend.OpenDialogs().size(), 1u);
    const ui::OpenFileOptions first = backend.OpenDialogs()[0];
    EXPECT_EQ(first.title, "选择网上交易系统的位置");
    EXPECT_EQ(first.fileName, "reader.exe");
    EXPECT_EQ(first.filter, "网上交易系统xiadan.exe)xiadan.exe|*.*|*.*");
    // With no path entered yet there is no folder to start in, and the file name falls back to a
    // fixed one.
    EXPECT_EQ(first.initialDir, "");
    EXPECT_TRUE(first.fileMustExist);
    EXPECT_TRUE(first.hideReadOnly);
    EXPECT_TRUE(first.resizable);
    EXPECT_EQ(form->XDDir.Text(), "");  // cancelled

    form->XDDir.HandleEdited("D:\\gone\\xiadan.exe");  // no such file: the usual folder
    backend.SetNextFile("D:\\HTWT\\xiadan.exe");
    form->setPath.Click();
    EXPECT_EQ(backend.OpenDialogs()[1].initialDir, "");
    EXPECT_EQ(form->XDDir.Text(), "D:\\HTWT\\xiadan.exe");
    // The chosen path has to reach the model as well as the edit box, since the settings are saved
    // from the model.
    EXPECT_EQ(settings.Text(name::XDDir), "D:\\HTWT\\xiadan.exe");

    // Empty content is enough, because only the file's existence matters. Now the dialog starts in
    // the folder of the entered path, with the trailing backslash, and offers the full path as the
    // file name.
    files.files["D:\\HTWT\\xiadan.exe"] = "";
    backend.SetNextFile(std::nullopt);
    form->setPath.Click();
    EXPECT_EQ(backend.OpenDialogs()[2].initialDir, "D:\\HTWT\\");
    EXPECT_EQ(backend.OpenDialogs()[2].fileName, "D:\\HTWT\\xiadan.exe");
    EXPECT_EQ(settings.Text(name::XDDir), "D:\\HTWT\\xiadan.exe");
}

TEST_F(Dialog, Memo1ShowsTheCodeTable_AndItsEditsAreTheTableAtOnce) {
    Make();
    EXPECT_EQ(form->Memo1.Text(), table.Text());
    // Filling the memo at creation must not count as an edit; otherwise closing the dialog would
    // rewrite a file nobody changed.
    EXPECT_FALSE(table.Modified());
    // A line is the code, a tab and the name. The lookup goes from the name to the code.
    form->Memo1.HandleEdited("688001\t新股票\r\n");
    EXPECT_EQ(charts::LookupCodeTable(table.Text(), "新股票"), "688001");
    EXPECT_TRUE(table.Modified());
}

TEST_F(Dialog, TheCodeTableFileIsReadAtCreation_AndWrittenAtTheEndOnlyWhenEdited) {
    files.files[kCodeFile] = "000001\t平安银行\n600036\t招商银行";
    Make();
    // The memo needs CR LF line ends, so the single LF of the file is widened on reading.
    EXPECT_EQ(form->Memo1.Text(), "000001\t平安银行\r\n600036\t招商银行");
    EXPECT_EQ(table.Text(), form->Memo1.Text());
    form.reset();
    // The file still has its bare LF. A rewrite from the table would have put CR LF there, so this
    // shows that nothing was written.
    EXPECT_EQ(files.files[kCodeFile], "000001\t平安银行\n600036\t招商银行");

    Make();
    form->Memo1.HandleEdited("600036\t招商银行");
    // Destroying the form is what triggers the write, so the file can be checked only after this.
    form.reset();
    EXPECT_EQ(files.files[kCodeFile], "600036\t招商银行");
    EXPECT_TRUE(backend.Messages().empty());
}

// A shutdown or log-off ends the program without destroying the dialog.
TEST_F(Dialog, AnEditedCodeTableIsWrittenWhenTheWindowsSessionEnds) {
    files.files[kCodeFile] = "000001\t平安银行";
    Make();
    form->HandleEndSession();
    EXPECT_EQ(files.files[kCodeFile], "000001\t平安银行");
    form->Memo1.HandleEdited("600036\t招商银行");
    form->HandleEndSession();
    // The form is still alive here, so the new content came from the session end and not from its
    // destructor.
    EXPECT_EQ(files.files[kCodeFile], "600036\t招商银行");
    EXPECT_TRUE(backend.Messages().empty());
}

// The position in the command list is also the row in the dialog's list, as both have the same
// order. An unknown name gives -1, which must not be used as an index.
int CommandIndex(std::string_view command) {
    const auto commands = HotKeyCommands();
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (commands[i].name == command)
            return static_cast<int>(i);
    }
    return -1;
}

// The trader picks a command and presses keys in the hotkey box: the keys
// become its hotkey unless something holds them, which the line under the
// box names; the box then shows the command's hotkey again.
TEST_F(Dialog, KeysPressedInTheHotkeyBox_BecomeTheChosenCommandsHotkey_UnlessSomethingHoldsThem) {
    constexpr std::uint32_t kCtrlAlt = hotkey_mod::kControl | hotkey_mod::kAlt;
    Make();
    TfrmSetting& f = *form;
    EXPECT_EQ(f.cbHotKeyCommand.Items().size(), HotKeyCommands().size());
    EXPECT_EQ(f.cbHotKeyCommand.Items()[1], "卖出　Ctrl+F12");
    EXPECT_EQ(f.cbHotKeyCommand.Items()[CommandIndex("miCheckStockList")], "查询持仓　（无）");
    // The first command is selected from the start, so the box shows btBuy's Ctrl+F11 before
    // anything is picked.
    EXPECT_EQ(f.HotKey1.Value(), MakeHotKey(hotkey_mod::kControl, 0x7A));

    f.cbHotKeyCommand.HandleSelected(CommandIndex("miCheckStockList"));
    EXPECT_EQ(f.HotKey1.Value(), 0u);
    // While the box has the focus the bar is asked to hold its hotkeys. Windows hands a registered
    // combination to its owner, so the box would not see those keys otherwise.
    f.HotKey1.HandleFocus(true);
    EXPECT_EQ(bar.holds, (std::vector<bool>{true}));
    f.HotKey1.HandleKeysPressed(MakeHotKey(kCtrlAlt, 0));  // Ctrl and Alt down, no key yet
    // Modifiers with key 0 are a step on the way to a combination and must not be taken as a
    // choice or as clearing the hotkey.
    EXPECT_EQ(settings.GetHotKey("miCheckStockList"), 0u);
    f.HotKey1.HandleKeysPressed(MakeHotKey(kCtrlAlt, 'Q'));
    EXPECT_EQ(settings.GetHotKey("miCheckStockList"), MakeHotKey(kCtrlAlt, 'Q'));
    EXPECT_EQ(bar.hotKeyChanges, 1);
    EXPECT_EQ(f.cbHotKeyCommand.Items()[CommandIndex("miCheckStockList")], "查询持仓　Ctrl+Alt+Q");
    EXPECT_EQ(f.Label12.Text(), "“查询持仓”的热键现在是 Ctrl+Alt+Q，在任何程序里都有效。");
    EXPECT_EQ(f.Label12.GetFont().color, ui::colors::kBlack);

    struct Refused {
        HotKey pressed;
        std::string why;
    };
    // Makes the bar report just this combination as not free, which is how a key registered by
    // another program appears to the dialog.
    bar.heldElsewhere = {MakeHotKey(kCtrlAlt, 'P')};
    // One case for each kind of holder: another command of the bar, a menu shortcut, and another
    // program. The first two are known from the bar's own lists, the third only by asking the bar.
    const Refused refusals[] = {
        {MakeHotKey(hotkey_mod::kControl, 0x7B), "Ctrl+F12 已是“卖出”的热键"},
        {MakeHotKey(hotkey_mod::kControl, 0x76), "Ctrl+F7 是菜单里“一键卖出”的快捷键"},
        {MakeHotKey(kCtrlAlt, 'P'), "Ctrl+Alt+P 已被另一个程序占用"},
    };
    for (const Refused& r : refusals) {
        SCOPED_TRACE(r.why);
        f.HotKey1.HandleKeysPressed(r.pressed);
        EXPECT_EQ(settings.GetHotKey("miCheckStockList"), MakeHotKey(kCtrlAlt, 'Q'));
        // The box must drop the refused keys and show the hotkey still in force, or it would
        // disagree with the model.
        EXPECT_EQ(f.HotKey1.Value(), MakeHotKey(kCtrlAlt, 'Q'));
        EXPECT_EQ(f.Label12.Text(), r.why + "，“查询持仓”的热键没有改。");
        EXPECT_EQ(f.Label12.GetFont().color, ui::colors::kRed);
    }
    // Still the one change from Ctrl+Alt+Q: a refusal must not tell the bar that its hotkeys
    // changed.
    EXPECT_EQ(bar.hotKeyChanges, 1);

    // Leaving the box half pressed keeps the hotkey; the bar gets its keys back.
    f.HotKey1.HandleKeysPressed(MakeHotKey(hotkey_mod::kShift, 0));
    f.HotKey1.HandleFocus(false);
    EXPECT_EQ(bar.holds, (std::vector<bool>{true, false}));
    EXPECT_EQ(f.HotKey1.Value(), MakeHotKey(kCtrlAlt, 'Q'));

    // Clearing is a change like any other, so the bar is told and the count goes to 2. It also
    // works after the box has lost the focus.
    f.btClearHotKey.Click();
    EXPECT_EQ(settings.GetHotKey("miCheckStockList"), 0u);
    EXPECT_EQ(f.HotKey1.Value(), 0u);
    EXPECT_EQ(bar.hotKeyChanges, 2);
    EXPECT_EQ(f.Label12.Text(), "“查询持仓”现在没有热键。");
}

TEST_F(Dialog, AHotkeyTheStoreLoads_ShowsInTheListAndTheBox) {
    Make();
    // btBuy is the selected command, so one change in the model has to renew both its row in the
    // list and the box.
    settings.SetHotKey("btBuy", MakeHotKey(hotkey_mod::kAlt, 'B'));
    EXPECT_EQ(form->cbHotKeyCommand.Items()[0], "买入　Alt+B");
    // Rewriting the row's text must not lose the selection, because the box and the clear button
    // act on the selected command.
    EXPECT_EQ(form->cbHotKeyCommand.ItemIndex(), 0);
    EXPECT_EQ(form->HotKey1.Value(), MakeHotKey(hotkey_mod::kAlt, 'B'));
}

}  // namespace
}  // namespace kb::settings
