/*
 * Runs the driver's window searches against a simulated desktop and checks the handles, ids,
 * titles and number of reads they produce. A top-level window added later lies in front of the
 * earlier ones, so the order of the AddWindow calls decides which match is front-most. A search
 * replaces what found() holds, so its results are checked before the next search. The panel tests
 * build a small order page on the same fixture and look up its controls by class, id and position.
 */
#include "driver/window_search.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "sim/desktop/sim_desktop.h"

namespace kb::driver {
namespace {

using sim::SimDesktop;

class WindowSearchTest : public ::testing::Test {
protected:
    SimDesktop desktop;
    // One simulated desktop fills all four of the driver's parameters. It is declared first
    // because members are constructed in order and the driver is built from it.
    Driver driver{desktop, desktop, desktop, desktop};
};

TEST_F(WindowSearchTest, WindowTestMatchesFragmentAnywhereIgnoringAsciiCaseOnly) {
    const Hwnd a = desktop.AddWindow(0, "W", 7, "xx网上股票交易系统abc yy");
    desktop.AddWindow(0, "W", 0, "other");
    EXPECT_TRUE(driver.FindTopWindows("交易系统ABC"));
    ASSERT_EQ(FoundHandles(driver.found()).size(), 1u);
    EXPECT_EQ(FoundHandles(driver.found())[0], a);
    EXPECT_EQ(FoundIds(driver.found())[0], 7);
    // Titles come back with their ASCII letters in upper case, not as the window spells them.
    EXPECT_EQ(FoundTitles(driver.found())[0], "XX网上股票交易系统ABC YY");
    EXPECT_FALSE(driver.FindTopWindows(""));  // an empty fragment matches nothing
    EXPECT_TRUE(FoundHandles(driver.found()).empty());
    desktop.AddWindow(0, "W", 0, "Ａbc");
    EXPECT_FALSE(driver.FindTopWindows("ａBC"));  // full-width letters are not folded
}

TEST_F(WindowSearchTest, TextsAreMatchedOnTheirFirst1022Bytes) {
    std::string title(1020, 'x');
    title += "AB";  // bytes 1021 and 1022
    title += "CD";
    desktop.AddWindow(0, "W", 0, title);
    // The fragment ends exactly on byte 1022, the last one compared; "ABC" below needs byte 1023
    // and so fails although the full title contains it.
    EXPECT_TRUE(driver.FindTopWindows("xAB"));
    EXPECT_FALSE(driver.FindTopWindows("ABC"));
}

TEST_F(WindowSearchTest, ChildSearchWithoutFilterListsEveryDescendant) {
    const Hwnd top = desktop.AddWindow(0, "W", 0, "top");
    const Hwnd c = desktop.AddWindow(top, "X", 1, "");
    const Hwnd g = desktop.AddWindow(c, "Y", 2, "");
    // With false the fragment is not used: neither descendant has "ignored" in its title, yet both
    // are listed, parent before child and without top itself.
    EXPECT_TRUE(driver.FindChildWindows(top, false, "ignored"));
    EXPECT_EQ(FoundHandles(driver.found()), (std::vector<Hwnd>{c, g}));
    EXPECT_FALSE(driver.FindChildWindows(g, false, ""));
}

TEST_F(WindowSearchTest, SeveralTradingWindowsGiveTheFrontMostOne) {
    desktop.AddWindow(0, "W", 0, "网上股票交易系统5.0");
    const Hwnd front = desktop.AddWindow(0, "W", 0, "网上股票交易系统5.0");
    EXPECT_EQ(driver.FindTradingWindow(), front);
}

TEST_F(WindowSearchTest, FrontWindowsComeFromOnePassThatStopsOnceEachFragmentHasItsWindow) {
    desktop.AddWindow(0, "W", 0, "behind all");
    const Hwnd dzh = desktop.AddWindow(0, "TChart", 0, "大智慧 - [平安银行]");
    desktop.AddWindow(0, "W", 0, "大智慧 - [万科A]x");
    const Hwnd king = desktop.AddWindow(0, "TChart", 0, "交易师[平安银行-000001-x]");
    desktop.AddWindow(0, "W", 0, "front");
    desktop.ResetCounters();
    // The empty fragment can never get a window, so it must not keep the pass going; otherwise all
    // five titles would be read.
    const std::string_view fragments[] = {"大智慧 - [", "交易师[", ""};
    const std::vector<FrontWindow> front = driver.FindFrontWindows(fragments);
    ASSERT_EQ(front.size(), 3u);
    EXPECT_EQ(front[0].window, desktop.TopLevelWindows()[2]);  // the front-most of the two
    EXPECT_EQ(front[0].title, "大智慧 - [万科A]X");
    EXPECT_EQ(front[1].window, king);
    EXPECT_EQ(front[1].title, "交易师[平安银行-000001-X]");
    EXPECT_EQ(front[2].window, 0u);  // an empty fragment matches nothing
    EXPECT_NE(front[0].window, dzh);
    // From the front the pass reads "front", the 交易师 window and the 万科A window, then stops before
    // the two behind them.
    EXPECT_EQ(desktop.Counters().textReads, 3u);  // nothing behind the last window needed
}

TEST_F(WindowSearchTest, DropDownListsMenusTooltipsAndImeWindowsAreNotRead_AndAClassIsReadOnce) {
    const Hwnd trading = desktop.AddWindow(0, "Afx", 0, "网上股票交易系统5.0");
    // Each helper lies in front of the trading window and its title contains the fragment, so only
    // its class can rule it out.
    for (const char* helper : {"ComboLBox", "#32768", "tooltips_class32", "IME", "MSCTFIME UI", "SysShadow"})
        desktop.AddWindow(0, helper, 0, "网上股票交易系统 (not a program's title)");
    desktop.ResetCounters();
    EXPECT_EQ(driver.FindTradingWindow(), trading);
    EXPECT_EQ(desktop.Counters().textReads, 1u);
    // Six helpers and the trading window make seven class reads, but only the last has its title
    // read.
    EXPECT_EQ(desktop.Counters().classReads, 7u);
    desktop.ResetCounters();
    EXPECT_EQ(driver.FindTradingWindow(), trading);
    // The classes are remembered from the first search, so the second asks for none.
    EXPECT_EQ(desktop.Counters().classReads, 0u);
    EXPECT_EQ(FoundTitles(driver.found()), std::vector<std::string>{"网上股票交易系统5.0"});
}

// A small order page: the marker text, two "Static" 1018, a look-alike class.
class PanelTest : public WindowSearchTest {
protected:
    void SetUp() override {
        main = desktop.AddWindow(0, "Afx", 0, "网上股票交易系统");
        page = desktop.AddWindow(main, "#32770", 0, "");
        desktop.AddWindow(page, "Static", 0, "买入股票[F1]");
        const Hwnd buy = desktop.AddWindow(page, "#32770", 0, "");
        firstStatic = desktop.AddWindow(buy, "Static", 1018, "3200");
        // Same letters in another case and an id of its own, so a search for "Static" 1019 finds
        // nothing unless class names were compared without case.
        desktop.AddWindow(buy, "static", 1019, "");
        for (int i = 0; i < 50; ++i)
            desktop.AddWindow(buy, "Static", 2000 + i, "noise");
        const Hwnd quotes = desktop.AddWindow(page, "#32770", 0, "");
        // This shares class and id with firstStatic but sits in another sub-dialog, so ordinals
        // must count across the whole page.
        secondStatic = desktop.AddWindow(quotes, "Static", 1018, "10.50");
    }
    Hwnd main = 0, page = 0, firstStatic = 0, secondStatic = 0;
};

TEST_F(PanelTest, FindsTheOrderPageAndControlsByClassIdAndOrdinal) {
    EXPECT_EQ(driver.FindOrderPanel(), page);
    EXPECT_EQ(driver.FindPanelControl("Static", 1018, 1), firstStatic);
    EXPECT_EQ(driver.FindPanelControl("Static", 1018, 2), secondStatic);
    EXPECT_EQ(driver.FindPanelControl("Static", 1018, 3), 0u);
    EXPECT_EQ(driver.FindPanelControl("Static", 1019, 1), 0u);  // "static" differs in case
}

TEST_F(PanelTest, NothingIsFoundWithoutTheTradingWindow) {
    desktop.DestroyHostWindow(main);
    EXPECT_EQ(driver.FindTradingWindow(), 0u);
    EXPECT_EQ(driver.FindOrderPanel(), 0u);
    EXPECT_EQ(driver.FindPanelControl("Static", 1018, 1), 0u);
    // Mapping needs the page and throws without it, while the single lookups above return 0.
    EXPECT_THROW(driver.MapOrderPanelControls(), CommandError);
    EXPECT_EQ(driver.ReadControlText(0), "");
}

TEST_F(PanelTest, MapResolvesRolesPresentAndLeavesTheRestZero) {
    driver.MapOrderPanelControls();
    // Both labels are "Static" 1018; only their order on the page tells the two roles apart.
    EXPECT_EQ(driver.controls()[Role::BuyMaxLabel], firstStatic);
    EXPECT_EQ(driver.controls()[Role::BidPrice1Label], secondStatic);
    EXPECT_EQ(driver.controls()[Role::SellMaxLabel], 0u);
    EXPECT_EQ(driver.controls()[Role::HoldingsGrid], 0u);
}

}  // namespace
}  // namespace kb::driver
