/*
 * Drives the main form without a real desktop: a simulated one stands behind its seams, and a
 * headless backend records the calls, popups, messages and timers meant for the system. Input goes
 * in as clicks, hotkeys, key downs and window messages; results are read from the controls, the
 * backend's records and a trace of handler names. The trace is attached once the form is made, so
 * creation itself is checked through the backend. Records add up within a test, so many tests
 * clear the trace or note a count before the step they check.
 */
#include "app/main_form.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

#include "kitebar_version.h"
#include "platform/system_numbers.h"
#include "sim/desktop/sim_desktop.h"
#include "ui/headless/headless_backend.h"

namespace kb::app {
namespace {

namespace msg = platform::msg;
namespace vk = platform::vk;
using ui::headless::HeadlessBackend;

// The order of the members matters: the form uses the desktop, the backend and the application, so
// it is declared last and destroyed first. The trace callback holds this object's address, so a
// Bar must stay where it was made.
struct Bar {
    sim::SimDesktop sim;
    HeadlessBackend backend;
    ui::Application app{backend};
    std::vector<std::string> trace;
    std::unique_ptr<TfrmMain> bar;

    // The tray setting must reach the backend before the form is made, because the form adds its
    // icon while it is being created.
    explicit Bar(bool trayAvailable = true) {
        app.SetTitle("Kitebar");
        backend.SetTrayAvailable(trayAvailable);
        bar = std::make_unique<TfrmMain>(app, Seams{sim, sim, sim, sim});
        bar->SetTrace([this](const std::string& name) { trace.push_back(name); });
    }
    // Tells only that the name occurred, not when or how often; tests that care about order
    // compare the whole trace.
    bool Traced(const std::string& name) const { return std::find(trace.begin(), trace.end(), name) != trace.end(); }
};

// Each test gets a new bar. The two references are shorthands into b and must stay declared after
// it, since members are initialised in the order of declaration.
struct MainForm : ::testing::Test {
    Bar b;
    TfrmMain& bar = *b.bar;
    HeadlessBackend& backend = b.backend;
};

TEST_F(MainForm, WindowIsAPopupToolWindowOnTop_OwnedByTheDesktop_AndStartsHidden) {
    EXPECT_EQ(bar.Params().style, 0x80800000u);
    EXPECT_EQ(bar.Params().exStyle, 0x88u);
    EXPECT_TRUE(bar.Params().ownerIsDesktop);
    // The window is 2 pixels larger each way, 450 x 28, and that is the size the clamping while
    // moving works with.
    EXPECT_EQ(bar.ClientSize(), (ui::Size{448, 26}));
    EXPECT_EQ(bar.Left(), 828);
    EXPECT_EQ(bar.Top(), 32);
    EXPECT_EQ(bar.GetColor(), 540621881u);
    EXPECT_TRUE(bar.ShowHint());
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(b.app.MainForm(), &bar);
}

// One expected control; the position of a row in the table is the control's place in the tab
// order.
struct ControlRow {
    const char* name;
    ui::Rect bounds;
    const char* caption;
    const char* face;
    int height;
    ui::Color color;
    bool bold;
    const char* hint;
};

TEST_F(MainForm, ControlsInTabOrder_WithPlaceCaptionFontAndHint) {
    const ControlRow rows[] = {
        {"moveit", {0, 0, 31, 26}, "", "MS Sans Serif", 11, ui::colors::kWhite, false, "移动位置"},
        {"btBuy", {31, 0, 92, 26}, "买", "宋体", 20, ui::colors::kRed, false, "买入，全局热键Ctrl+F11"},
        {"code", {95, 0, 176, 26}, "", "宋体", 21, ui::colors::kAqua, true, "代码"},
        {"btSell", {179, 0, 240, 26}, "卖", "宋体", 20, ui::colors::kLime, true, "卖出，全局热键Ctrl+F12"},
        {"count",
         {242, 0, 330, 26},
         "",
         "宋体",
         19,
         ui::colors::kWhite,
         true,
         "委托数量，双击自动填充全仓数量。按空格键或鼠标右键快捷输入预设数量"},
        {"cbMMC",
         {336, 5, 390, 22},
         "买仓",
         "MS Sans Serif",
         13,
         ui::colors::kFuchsia,
         false,
         "按仓位计算数量时是可买仓位还是可卖仓位"},
        {"cbXianJia", {396, 5, 448, 22}, "限价", "MS Sans Serif", 13, ui::colors::kRed, false, "是否限价委托"},
    };
    const auto controls = bar.AllControls();
    // This has to stop the test on a mismatch, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(controls.size(), std::size(rows));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ui::Control& c = *controls[i];
        const ControlRow& row = rows[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(c.Name(), row.name);
        EXPECT_EQ(c.Bounds(), row.bounds);
        EXPECT_EQ(c.Text(), row.caption);
        EXPECT_EQ(c.GetFont().face, row.face);
        EXPECT_EQ(c.GetFont().height, row.height);
        EXPECT_EQ(c.GetFont().color, row.color);
        EXPECT_EQ(c.GetFont().bold, row.bold);
        EXPECT_EQ(c.Hint(), row.hint);
        EXPECT_TRUE(c.TabStop());
    }
    EXPECT_EQ(bar.btBuy.GetFont().charset, ui::kCharsetGb2312);
    EXPECT_TRUE(bar.btBuy.Default());
    EXPECT_FALSE(bar.btSell.Default());
    for (const ui::Control* c : {static_cast<ui::Control*>(&bar.btBuy), static_cast<ui::Control*>(&bar.btSell),
                                 static_cast<ui::Control*>(&bar.code), static_cast<ui::Control*>(&bar.count)})
        EXPECT_EQ(c->GetColor(), 540621881u) << c->Name();
    EXPECT_EQ(bar.moveit.GetCursor(), ui::Cursor::SizeAll);
    EXPECT_FALSE(bar.moveit.Picture().empty());
    EXPECT_FALSE(bar.cbMMC.Checked());
    EXPECT_FALSE(bar.cbXianJia.Checked());
    // The timer already runs before the bar is shown for the first time.
    EXPECT_EQ(bar.Timer1.Interval(), 1000u);
    EXPECT_TRUE(bar.Timer1.Enabled());
    EXPECT_EQ(bar.moveit.GetPopupMenu(), &bar.popmain);
    EXPECT_EQ(bar.btBuy.GetPopupMenu(), &bar.popmain);
    EXPECT_EQ(bar.btSell.GetPopupMenu(), &bar.popmain);
    EXPECT_EQ(bar.count.GetPopupMenu(), &bar.pop);
    EXPECT_EQ(bar.code.GetPopupMenu(), nullptr);  // keeps the edit's own menu
}

// One expected menu item, in menu order. The handler is the name the click must trace first.
struct ItemRow {
    const char* name;
    const char* caption;
    ui::ShortCut shortCut;
    const char* handler;  // traced when clicked; nullptr for separators
};

// Compares a menu with its table and clicks each item that has a handler. The clicks run what is
// attached to the item, so an earlier row can change the state a later row is checked in. A failed
// ASSERT leaves only this function, and the calling test goes on after it.
void ExpectMenu(Bar& b, ui::PopupMenu& menu, const std::vector<ItemRow>& rows) {
    ASSERT_EQ(menu.Count(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ui::MenuItem& item = menu.Item(i);
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(item.Name(), rows[i].name);
        EXPECT_EQ(item.Caption(), rows[i].caption);
        EXPECT_EQ(item.GetShortCut(), rows[i].shortCut);
        EXPECT_TRUE(item.Visible());
        if (!rows[i].handler)
            continue;
        b.trace.clear();
        item.Click();
        ASSERT_FALSE(b.trace.empty());
        // Only the first name is compared, as a handler may go on to call others that trace
        // themselves too.
        EXPECT_EQ(b.trace.front(), rows[i].handler);
    }
}

TEST_F(MainForm, QuantityMenu_EveryItemCaptionShortCutAndHandler) {
    ExpectMenu(b, bar.pop,
               {
                   {"N2", "-", 0, nullptr},
                   {"miDouble", "加倍", 0, "miDoubleClick"},
                   {"N6", "-", 0, nullptr},
                   {"mi1to2", "1/2  仓", 16449, "mi1to2Click"},
                   {"mi1to3", "1/3  仓", 16450, "mi1to3Click"},
                   {"mi1to4", "1/4  仓", 16451, "mi1to4Click"},
                   {"mi1to5", "1/5  仓", 16452, "mi1to5Click"},
                   {"mi1to8", "1/8  仓", 16453, "mi1to8Click"},
                   {"N1101", "1/10 仓", 16454, "N1101Click"},
                   {"mi2to3", "2/3  仓", 16455, "mi2to3Click"},
                   {"mi3to4", "3/4  仓", 16456, "mi3to4Click"},
                   {"mi1to1", "1/1  全仓", 16457, "mi1to1Click"},
                   {"N4", "-", 0, nullptr},
                   {"miClear", "清空", 16465, "miClearClick"},
               });
}

TEST_F(MainForm, MainMenu_EveryItemCaptionShortCutStateAndHandler) {
    EXPECT_TRUE(bar.MIMin.Default());
    // Checked before the table is run, because the clicks there go to the items' own handlers and
    // may change these marks.
    EXPECT_TRUE(bar.miMonitorDZH.Checked());
    EXPECT_FALSE(bar.miMonitorJYS.Checked());
    EXPECT_EQ(bar.miCheckStockList.Hint(), "刷新股票持仓情况");
    EXPECT_FALSE(bar.miSet.Picture().empty());
    // Hiding and closing are checked on their own below; here they would
    // change the bar under the table.
    bar.MIMin.OnClick = [&] { b.trace.push_back("MIMinClick"); };
    // The replacement pushes the same name the table expects, so the row still proves that a click
    // reaches the item's handler.
    bar.N3.OnClick = [&] { b.trace.push_back("N3Click"); };
    ExpectMenu(b, bar.popmain,
               {
                   {"MIMin", "最小化", 0, "MIMinClick"},
                   {"miMonitorDZH", "监控大智慧", 0, "miMonitorDZHClick"},
                   {"miMonitorJYS", "监控交易师(KingTrader)", 0, "miMonitorJYSClick"},
                   {"N5", "-", 0, nullptr},
                   {"miSellPercent", "一键减仓", 16499, "miSellPercentClick"},
                   {"miSellOne", "一键清仓", 16501, "miSellOneClick"},
                   {"miSellAtOnce", "一键卖出", 16502, "miSellAtOnceClick"},
                   {"miSellALLPercent", "全部减仓", 16503, "miSellALLPercentClick"},
                   {"miSellAll", "全部清仓", 16504, "miSellAllClick"},
                   {"miBuyAtOnce", "一键买入", 16505, "miBuyAtOnceClick"},
                   {"N1", "-", 0, nullptr},
                   {"miCQC", "全部撤单", 0, "miCQCClick"},
                   {"miCCBuy", "撤买", 0, "miCCBuyClick"},
                   {"miCCSell", "撤卖", 0, "miCCSellClick"},
                   {"miCCZH", "撤最后一笔", 0, "miCCZHClick"},
                   {"N7", "-", 0, nullptr},
                   {"miCheckStockList", "查询持仓", 16500, "miCheckStockListClick"},
                   {"miOrderJournal", "委托日志", 0, "miOrderJournalClick"},
                   {"miOpenXD", "打开交易系统", 0, "miOpenXDClick"},
                   {"n9", "-", 0, nullptr},
                   {"miSet", "设置", 16467, "miSetClick"},
                   {"miAbout", "关于", 0, "miAboutClick"},
                   {"N3", "退出", 0, "N3Click"},
               });
}

TEST_F(MainForm, FormCreate_SetsHintsRegistersCtrlF11F12WithNoRepeat_AndAddsTheIcon) {
    // The hint settings belong to the application, not to the form, yet making the form is enough
    // to set them.
    EXPECT_EQ(b.app.HintHidePause(), 3000u);
    EXPECT_EQ(b.app.HintFontSize(), 10);
    const std::uint16_t start = bar.BuyHotKey();
    const std::uint16_t stop = bar.SellHotKey();
    // The atoms serve as the hotkey ids: the same two numbers come back in the RegisterHotKey
    // calls below.
    EXPECT_EQ(backend.Atoms().at(start), "Start hot key");
    EXPECT_EQ(backend.Atoms().at(stop), "Stop hot key");
    // The full list in order, so an additional or swapped call fails as well. 16386 is 16384 for
    // no repeat plus 2 for Ctrl; 122 and 123 are F11 and F12.
    const std::vector<std::string> calls = {
        "AddAtom Start hot key",
        "AddAtom Stop hot key",
        "RegisterHotKey " + std::to_string(start) + " 16386 122",
        "RegisterHotKey " + std::to_string(stop) + " 16386 123",
        "AddTrayIcon 1",
    };
    EXPECT_EQ(backend.Calls(), calls);
    ASSERT_TRUE(backend.TrayIcon());
    EXPECT_EQ(backend.TrayIcon()->tip, "Kitebar");
    EXPECT_EQ(backend.TrayIcon()->callbackMessage, 1124u);
    EXPECT_EQ(backend.TrayIcon()->form, &bar);
    EXPECT_TRUE(backend.Messages().empty());
}

TEST(MainFormStart, TrayIconThatCannotBeAdded_IsReported_AndEndsTheProgramAfterOneShow) {
    Bar b(false);
    EXPECT_EQ(b.backend.Messages(), (std::vector<std::string>{"创建托盘图标出错！"}));
    EXPECT_EQ(b.backend.MessageCaptions(), (std::vector<std::string>{"Kitebar"}));
    // The end is already requested while the form is being made, before the loop has started.
    EXPECT_TRUE(b.backend.Terminated());
    // The loop still shows the bar once; the program then ends without
    // closing it, so nothing is saved.
    b.app.Run();
    EXPECT_TRUE(b.Traced("FormShow"));
    EXPECT_FALSE(b.Traced("SaveSettings"));
}

// A hotkey another program holds stays unregistered; the trader is told once,
// in a balloon that names it, and no message box holds up the start.
TEST(MainFormStart, HotkeysHeldElsewhere_AreNamedOnceInABalloon) {
    // The keys held elsewhere and the start of the balloon text they lead to.
    struct Case {
        std::vector<std::uint32_t> taken;
        std::string text;  // empty: no balloon
    };
    const std::vector<Case> cases = {
        {{}, ""},
        {{122}, "Ctrl+F11（买入）已被"},
        {{123}, "Ctrl+F12（卖出）已被"},
        {{122, 123}, "Ctrl+F11（买入）和Ctrl+F12（卖出）已被"},
    };
    // Bar cannot be used here: it makes the form in its constructor, and the keys have to be taken
    // before that. Each case has its own backend, so balloons do not carry over.
    for (const Case& c : cases) {
        sim::SimDesktop sim;
        HeadlessBackend backend;
        // 2 is Ctrl alone, without the no-repeat bit that the bar adds when it registers.
        for (const std::uint32_t key : c.taken)
            backend.SetHotKeyTaken(2, key);
        ui::Application app{backend};
        TfrmMain bar(app, Seams{sim, sim, sim, sim});
        EXPECT_TRUE(backend.Messages().empty());
        // One held key must not cost the other: with 122 taken, 2 - 1 = 1 hotkey is still
        // registered.
        EXPECT_EQ(backend.HotKeys().size(), 2u - c.taken.size());
        if (c.text.empty()) {
            EXPECT_TRUE(backend.Balloons().empty());
            continue;
        }
        ASSERT_EQ(backend.Balloons().size(), 1u) << c.text;
        EXPECT_EQ(backend.Balloons()[0].title, "热键被占用");
        // rfind with position 0 can match only at the very start, so this is a test for a prefix
        // and the rest of the sentence may change freely.
        EXPECT_EQ(backend.Balloons()[0].text.rfind(c.text, 0), 0u) << backend.Balloons()[0].text;
    }
}

TEST_F(MainForm, EveryShow_LoadsSettingsRebuildsPresetsAndLaunchesTheClient_InOrder) {
    // The settings come before the presets and the launch comes last. The launch waits while
    // messages are dispatched, so by then the bar must be ready for use.
    const std::vector<std::string> once = {"FormShow", "LoadSettings", "ClearPresetMenu", "BuildPresetMenu",
                                           "LaunchTradingClient 2000"};
    b.app.Run();
    EXPECT_EQ(b.trace, once);
    EXPECT_TRUE(bar.Visible());
    b.trace.clear();
    // The bar is visible after Run, so this click hides it and nothing of the show sequence may
    // run.
    bar.MIMinClick();
    EXPECT_EQ(b.trace, (std::vector<std::string>{"MIMinClick"}));
    b.trace.clear();
    // Now it is hidden, so the same handler shows it, and the whole sequence follows the handler's
    // own name.
    bar.MIMinClick();
    std::vector<std::string> again = {"MIMinClick"};
    again.insert(again.end(), once.begin(), once.end());
    EXPECT_EQ(b.trace, again);
}

// The same item hides and shows, so its caption has to follow the visibility, also when the bar is
// shown by another way such as showMainClick.
TEST_F(MainForm, HideAndShow_ToggleVisibilityAndTheCaptionOfMIMin) {
    bar.Show();
    bar.MIMin.Click();
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(bar.MIMin.Caption(), "显示");
    bar.showMainClick();
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(bar.MIMin.Caption(), "最小化");
    // Hidden, the icon and the hotkeys stay.
    bar.MIMinClick();
    EXPECT_TRUE(backend.TrayIcon());
    EXPECT_EQ(backend.HotKeys().size(), 2u);
}

TEST_F(MainForm, PopupComponentDecidesTheOneKeyAndReductionItems) {
    // One opening of the main menu and the items then visible. The steps build on each other: what
    // a step leaves behind is part of what the next one expects, so they cannot be reordered.
    struct Step {
        ui::Control* openedOn;  // nullptr: from the tray icon
        bool buyAtOnce, sellAtOnce, reductions;
    };
    // The buy button leaves only the buying item, the sell button swaps that for selling and the
    // reductions. The grip brings the reductions back but leaves both one-key items alone, hence
    // true, false, true in the last step.
    const Step steps[] = {
        {nullptr, true, true, true},                                         // before any right click
        {&bar.btBuy, true, false, false}, {nullptr, true, false, false},     // the tray keeps btBuy as component
        {&bar.btSell, false, true, true}, {&bar.moveit, false, true, true},  // keeps what btSell left
        {&bar.btBuy, true, false, false}, {&bar.moveit, true, false, true},
    };
    backend.SetCursorPos({700, 500});
    int i = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(i++);
        if (step.openedOn) {
            backend.RightClick(*step.openedOn);
        } else {
            bar.TrayCallback(516);
            // i was already raised by the SCOPED_TRACE line, so 1 means the first step. Only then
            // has no control been clicked; in the third step the menu still remembers btBuy.
            EXPECT_EQ(bar.popmain.PopupComponent() == nullptr, i == 1);
        }
        EXPECT_EQ(bar.miBuyAtOnce.Visible(), step.buyAtOnce);
        EXPECT_EQ(bar.miSellAtOnce.Visible(), step.sellAtOnce);
        for (ui::MenuItem* item : {&bar.miSellPercent, &bar.miSellOne, &bar.miSellALLPercent, &bar.miSellAll})
            EXPECT_EQ(item->Visible(), step.reductions) << item->Name();
        ASSERT_FALSE(backend.Popups().empty());
        EXPECT_EQ(backend.Popups().back().menu, &bar.popmain);
    }
}

// Both boxes are clicked but one popup is recorded, since the code box has no menu of the bar's.
TEST_F(MainForm, CountOpensTheQuantityMenuOnRightClick_CodeKeepsItsOwn) {
    backend.RightClick(bar.count);
    backend.RightClick(bar.code);
    ASSERT_EQ(backend.Popups().size(), 1u);
    EXPECT_EQ(backend.Popups()[0].menu, &bar.pop);
}

TEST_F(MainForm, CodeBox_TypesDigitsDotAndBackspaceOnly) {
    struct Case {
        const char* typed;
        const char* text;
    };
    // Characters that are not allowed are dropped one by one without ending the input: of 6a0-0b5
    // the box keeps 6, 0, 0 and 5. The backspace is let through and acts, so 123 becomes 12.
    const Case cases[] = {
        {"600519", "600519"}, {"6a0-0b5", "6005"},  {"12.5", "12.5"},
        {"123\b", "12"},      {"\x03\x18\x16", ""},  // Ctrl+C, Ctrl+X, Ctrl+V: their characters are discarded
        {" 买+", ""},
    };
    for (const Case& c : cases) {
        // One box serves all cases, so it has to be emptied or the texts would run together.
        bar.code.SetText("");
        HeadlessBackend::Type(bar.code, c.typed);
        EXPECT_EQ(bar.code.Text(), c.text) << c.typed;
    }
}

TEST_F(MainForm, HotKey_NeedsCtrlAlone_TheNoRepeatBitDoesNotCount) {
    // One hotkey message, given by its modifier bits and key, and the single handler it may run.
    struct Case {
        std::uint32_t modifiers;
        std::uint32_t key;
        const char* handler;  // nullptr: nothing runs
    };
    constexpr std::uint32_t kCtrl = ui::hotkey::kControl;
    constexpr std::uint32_t kNoRepeat = ui::hotkey::kNoRepeat;
    const Case cases[] = {
        {kCtrl, vk::kF11, "btBuyClick"},
        {kNoRepeat | kCtrl, vk::kF11, "btBuyClick"},
        {kCtrl, vk::kF12, "btSellClick"},
        {kNoRepeat | kCtrl, vk::kF12, "btSellClick"},
        {kCtrl | ui::hotkey::kShift, vk::kF11, nullptr},
        {kCtrl | ui::hotkey::kAlt, vk::kF11, nullptr},
        {kNoRepeat | ui::hotkey::kWin | kCtrl, vk::kF12, nullptr},
        {0, vk::kF11, nullptr},
        {kNoRepeat, vk::kF12, nullptr},
        {kCtrl, vk::kF10, nullptr},
    };
    for (const Case& c : cases) {
        b.trace.clear();
        // The buy id is passed in every case, also where btSellClick is expected. The choice
        // between the buttons therefore rests on the key, not on the id.
        bar.HandleHotKey(bar.BuyHotKey(), c.modifiers, c.key);
        const std::vector<std::string> expected =
            c.handler ? std::vector<std::string>{c.handler} : std::vector<std::string>{};
        // The whole trace is compared, so a case with no handler must leave it empty.
        EXPECT_EQ(b.trace, expected) << std::hex << c.modifiers << " " << std::dec << c.key;
    }
}

// Trading by hotkey must not depend on the window being visible, as hiding the bar leaves the
// hotkeys registered.
TEST_F(MainForm, HotKeyReachesTheButtons_AlsoWhileTheBarIsHidden) {
    bar.Show();
    bar.MIMinClick();
    b.trace.clear();
    bar.HandleHotKey(bar.SellHotKey(), ui::hotkey::kNoRepeat | ui::hotkey::kControl, vk::kF12);
    EXPECT_EQ(b.trace, (std::vector<std::string>{"btSellClick"}));
}

TEST_F(MainForm, TrayCallback_DoubleClickShows_ButtonDownOpensTheMainMenuAtTheCursor) {
    bar.Show();
    bar.MIMinClick();
    b.trace.clear();
    // 1 is the id the icon was added with, and the last argument carries the mouse message, as the
    // shell reports it.
    bar.HandleMessage(bar::kTrayCallbackMessage, 1, msg::kLButtonDblClk);
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(bar.MIMin.Caption(), "最小化");
    EXPECT_TRUE(b.Traced("LoadSettings"));
    EXPECT_TRUE(backend.Popups().empty());

    backend.SetCursorPos({1200, 780});
    for (std::int64_t message : {msg::kLButtonDown, msg::kRButtonDown}) {
        b.trace.clear();
        // Windows closes a menu opened from a tray icon on a click elsewhere only if its window is
        // in the foreground, so each opening must ask for that first.
        const int before = backend.ForegroundRequests();
        bar.HandleMessage(bar::kTrayCallbackMessage, 1, message);
        EXPECT_EQ(backend.ForegroundRequests(), before + 1);
        EXPECT_EQ(b.trace, (std::vector<std::string>{"popmainPopup"}));
        EXPECT_EQ(backend.Popups().back().at, (ui::Point{1200, 780}));
    }
    const std::size_t popups = backend.Popups().size();
    // The menu opens on the press, so the release has to be ignored or a single click would open
    // it twice.
    for (std::int64_t message :
         {msg::kMouseMove, msg::kLButtonUp, msg::kRButtonUp, msg::kRButtonDblClk, msg::kMButtonDown}) {
        bar.HandleMessage(bar::kTrayCallbackMessage, 1, message);
        EXPECT_EQ(backend.Popups().size(), popups) << message;
    }
    // Another user message is not the tray's.
    bar.HandleMessage(bar::kShowBarMessage + 1, 1, msg::kLButtonDown);
    EXPECT_EQ(backend.Popups().size(), popups);
}

// The message that shows the bar takes the same path as a normal show, with FormShow and the
// caption, and asks for the foreground in addition.
TEST_F(MainForm, ASecondStartOfTheProgram_ShowsTheHiddenBarInFront) {
    bar.Show();
    bar.MIMinClick();
    ASSERT_FALSE(bar.Visible());
    b.trace.clear();
    const int before = backend.ForegroundRequests();
    bar.HandleMessage(bar::kShowBarMessage, 0, 0);
    EXPECT_TRUE(bar.Visible());
    EXPECT_EQ(bar.MIMin.Caption(), "最小化");
    EXPECT_TRUE(b.Traced("FormShow"));
    EXPECT_EQ(backend.ForegroundRequests(), before + 1);
    // A visible bar only comes to the front.
    b.trace.clear();
    // FormShow must not run a second time here, since it would load the settings and launch the
    // client again.
    bar.HandleMessage(bar::kShowBarMessage, 0, 0);
    EXPECT_FALSE(b.Traced("FormShow"));
    EXPECT_EQ(backend.ForegroundRequests(), before + 2);
}

TEST_F(MainForm, DoubleClickOnTheIconOfAVisibleBar_DoesNotRunFormShowAgain) {
    bar.Show();
    b.trace.clear();
    // 515 is the double click of the left button. On a visible bar it has nothing to show, so the
    // show sequence stays out.
    bar.TrayCallback(515);
    EXPECT_FALSE(b.Traced("FormShow"));
}

// Covers re-entry: a show or hide that arrives while an earlier show is still inside FormShow. The
// trace callback is used as the way in, because it is called at the moment the launch begins.
TEST_F(MainForm, ShowingOrHidingFromTheIconOrMenuDuringTheLaunchWaitOfFormShow) {
    // The launch waits by dispatching messages: the icon and the menu can be
    // used before FormShow ends.
    std::function<void()> inWait;
    bar.SetTrace([&](const std::string& name) {
        b.trace.push_back(name);
        // The action is taken out of inWait before it is run, so it happens once, even if it leads
        // to another launch that traces the same name.
        if (name == "LaunchTradingClient 2000" && inWait)
            std::exchange(inWait, nullptr)();
    });
    inWait = [&] { bar.TrayCallback(515); };
    b.app.Run();
    // The double click came in the middle of the first show. The bar already counted as visible,
    // so no second FormShow was started.
    EXPECT_EQ(std::count(b.trace.begin(), b.trace.end(), "FormShow"), 1);
    EXPECT_TRUE(bar.Visible());

    // Inside the wait the bar counts as shown and the item says so: the
    // trader's pick hides the bar, and the hide sticks.
    bar.MIMinClick();
    std::string inWaitCaption;
    // The caption is copied inside the wait, because the click right after it changes the caption.
    inWait = [&] {
        inWaitCaption = bar.MIMin.Caption();
        bar.MIMin.Click();
    };
    bar.MIMinClick();
    EXPECT_EQ(inWaitCaption, "最小化");
    // The outer show still has to finish after the inner hide, and it must not make the bar
    // visible again or put the old caption back.
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(bar.MIMin.Caption(), "显示");

    inWait = [&] {
        inWaitCaption = bar.MIMin.Caption();
        bar.MIMin.Click();
    };
    // The same pick during a show that was started from the icon, which is another path into the
    // wait.
    bar.TrayCallback(515);
    EXPECT_EQ(inWaitCaption, "最小化");
    EXPECT_FALSE(bar.Visible());
    EXPECT_EQ(bar.MIMin.Caption(), "显示");
}

TEST_F(MainForm, FormKeyDown_CtrlWithF11OrF12ClicksTheButton_OtherModifiersDoNotMatter) {
    // 122 and 123 are F11 and F12. Unlike the global hotkeys, keys pressed in the form itself need
    // Ctrl but tolerate Shift and Alt beside it.
    struct Case {
        std::uint16_t key;
        ui::ShiftState shift;
        const char* handler;
    };
    const Case cases[] = {
        {122, {.ctrl = true}, "btBuyClick"},
        {123, {.ctrl = true}, "btSellClick"},
        {122, {.shift = true, .ctrl = true, .alt = true}, "btBuyClick"},
        {122, {}, nullptr},
        {123, {.shift = true}, nullptr},
        {'C', {.ctrl = true}, nullptr},
    };
    for (const Case& c : cases) {
        b.trace.clear();
        bar.HandleKeyDown(c.key, c.shift);
        const std::vector<std::string> expected =
            c.handler ? std::vector<std::string>{c.handler} : std::vector<std::string>{};
        EXPECT_EQ(b.trace, expected) << c.key;
    }
}

TEST_F(MainForm, Grip_LeftButtonStartsTheSystemMove_OtherButtonsDoNothing) {
    // The right button goes first because the recorded commands add up; after the left one the
    // list would no longer be empty.
    bar.moveit.HandleMouseDown(ui::MouseButton::Right, {}, 3, 3);
    EXPECT_TRUE(backend.SysCommands().empty());
    bar.moveit.HandleMouseDown(ui::MouseButton::Left, {}, 3, 3);
    // The mouse press leaves the capture with the grip. It has to be released, or the system's
    // move loop would not get the mouse.
    EXPECT_EQ(backend.CaptureReleases(), 1);
    EXPECT_EQ(backend.SysCommands(), (std::vector<std::uint32_t>{platform::sc::kDragMove}));
}

TEST_F(MainForm, Moving_ClampsToTheBackendsWorkArea) {
    backend.SetWorkArea({0, 0, 1280, 770});
    // The proposal is too far right and too high: 1450 is past 1280, so left becomes 1280 - 450 =
    // 830, and top goes from -10 to 0. The rectangle is changed in place, with right and bottom
    // left as they were.
    ui::Rect r{1000, -10, 1450, 18};
    bar.HandleMoving(r);
    EXPECT_EQ(r, (ui::Rect{830, 0, 1450, 18}));
}

TEST_F(MainForm, Exit_SavesTheSettingsAndEndsTheProgram) {
    bar.Show();
    // Leaves through the form's close, which is where the settings are saved, before the program
    // is ended.
    bar.N3Click();
    EXPECT_TRUE(b.Traced("FormClose"));
    EXPECT_TRUE(b.Traced("SaveSettings"));
    EXPECT_TRUE(backend.Terminated());
    b.trace.clear();
    // The other exit item must save on its own account, so the trace was cleared of the first
    // save.
    bar.menuExitClick();
    EXPECT_TRUE(b.Traced("SaveSettings"));
}

TEST_F(MainForm, About_ShowsTheBarsOwnBoxModally_WithVersionAndBuild) {
    bar.miAboutClick();
    // The box is read after the click that shows it. The headless modal call returns at once, so
    // the test can look at the open box and press its button.
    TfrmAbout* about = bar.AboutBox();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(backend.ModalForms(), (std::vector<ui::Form*>{about}));
    EXPECT_EQ(about->Params().owner, &bar);
    EXPECT_EQ(about->Text(), "关于 Kitebar");
    EXPECT_EQ(about->lbName.Text(), "Kitebar " KB_VERSION_TEXT);
    const std::string build = KB_VERSION_BUILD;
    // The build part, brackets included, appears only if the version header names a build.
    // Comparing with the same macros keeps the test valid when the version changes.
    EXPECT_EQ(about->lbVersion.Text(), "版本 " KB_VERSION_TEXT + (build.empty() ? "" : "（构建 " + build + "）"));
    EXPECT_FALSE(about->lbProfile.Visible());  // no client profile yet
    EXPECT_NE(about->lbLicence.Text().find("MIT"), std::string::npos);
    EXPECT_NE(about->lbRisk.Text().find("投资有风险"), std::string::npos);
    EXPECT_TRUE(about->btOK.Default());
    EXPECT_EQ(about->AllControls().front(), &about->lbName);
    about->btOK.Click();
    EXPECT_FALSE(about->Visible());
    bar.miAboutClick();
    // A second opening must reuse the first box rather than make another one.
    EXPECT_EQ(bar.AboutBox(), about);
}

TEST_F(MainForm, Settings_ShowsTheDialogModallyOnceThereIsOne) {
    // Without a dialog the click must simply do nothing.
    bar.miSetClick();
    EXPECT_TRUE(backend.ModalForms().empty());
    ui::Form dialog{b.app, "frmSetting"};
    // The bar only borrows the dialog. It is a local of this test and is gone before the bar is,
    // so the bar must not delete it.
    bar.SetSettingsDialog(&dialog);
    bar.miSetClick();
    EXPECT_EQ(backend.ModalForms(), (std::vector<ui::Form*>{&dialog}));
}

TEST_F(MainForm, TaskbarCreated_AddsTheIconAgain) {
    EXPECT_EQ(backend.TrayAddCount(), 1);
    // Explorer sends this message after it has made a new task bar, which starts without the icons
    // of running programs; the bar has to add its own again.
    bar.HandleTaskbarCreated();
    EXPECT_EQ(backend.TrayAddCount(), 2);
    EXPECT_TRUE(backend.Messages().empty());
}

// Makes its own Bar so that the form can be destroyed in the middle of the test while the backend
// lives on to be read.
TEST(MainFormEnd, Destroy_UnregistersBothHotkeysDeletesTheAtomsThenRemovesTheIcon) {
    Bar b;
    const std::uint16_t start = b.bar->BuyHotKey();
    const std::uint16_t stop = b.bar->SellHotKey();
    // Marks where the calls of the start end, so that only those made by the destruction are
    // compared.
    const std::size_t before = b.backend.Calls().size();
    b.bar.reset();
    const std::vector<std::string> tail(b.backend.Calls().begin() + static_cast<std::ptrdiff_t>(before),
                                        b.backend.Calls().end());
    const std::vector<std::string> expected = {"UnregisterHotKey " + std::to_string(start),
                                               "UnregisterHotKey " + std::to_string(stop), "RemoveTrayIcon 1"};
    EXPECT_EQ(tail, expected);
    // Deleting an atom leaves no entry in the call list above, so it is checked through the table
    // of atoms instead.
    EXPECT_TRUE(b.backend.Atoms().empty());
    EXPECT_FALSE(b.backend.TrayIcon());
    EXPECT_TRUE(b.backend.HotKeys().empty());
    // A timer left running would call into a form that no longer exists.
    EXPECT_TRUE(b.backend.RunningTimers().empty());
}

TEST_F(MainForm, OrderBarReadsTheBoxesAndTheLimitBox) {
    bar.code.SetText("600519");
    bar.count.SetText("300");
    bar.cbXianJia.Click();
    // Read through the interface that the order code sees, not through the form's own members.
    driver::OrderBar& orderBar = bar;
    EXPECT_EQ(orderBar.CodeText(), "600519");
    EXPECT_EQ(orderBar.CountText(), "300");
    EXPECT_TRUE(orderBar.LimitOrderChecked());
    orderBar.ShowMessage("请打开交易系统并切换到 双向委托并选择持仓页面！");
    // The message box carries the application's title, which Bar set before it made the form.
    EXPECT_EQ(backend.MessageCaptions().back(), "Kitebar");
}

TEST_F(MainForm, TimerTicksRunTimer1Timer) {
    ASSERT_EQ(backend.RunningTimers().size(), 1u);
    // Fired by hand, so the test does not wait for the interval of one second. The single running
    // timer is Timer1, as the trace then shows.
    backend.RunningTimers()[0]->Fire();
    EXPECT_TRUE(b.Traced("Timer1Timer"));
}

}  // namespace
}  // namespace kb::app
