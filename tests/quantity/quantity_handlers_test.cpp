/*
 * Drives the quantity tools of the bar through their widgets: the fraction items, the double click
 * and typing in the count box, the menu opened by the space key, and doubling and clearing. The
 * amounts come from a simulated trading client running beside the bar, and the results are read
 * from the count box. The journals of the client and the desktop show whether a tool touched the
 * client at all, and the backend records popups and messages.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "tests/quantity/quantity_fixture.h"
#include "ui/headless/headless_backend.h"

namespace kb::app {
namespace {

using ui::headless::HeadlessBackend;

// The bar on the headless widgets beside the simulated trading client.
struct QuantityBar : ::testing::Test {
    // The order of these members matters: the form uses the desktop, the backend and the
    // application, so it is built after them and destroyed before them.
    quantity::testing::ClientDesktop sim;
    HeadlessBackend backend;
    ui::Application app{backend};
    std::unique_ptr<TfrmMain> owned = [this] {
        app.SetTitle("Kitebar");
        return std::make_unique<TfrmMain>(app, Seams{sim.desktop, sim.desktop, sim.desktop, sim.desktop});
    }();
    TfrmMain& bar = *owned;
};

// 600000: 5000 available, 9500 buyable; every item's share of either amount
// is its own, so an item wired to another fraction or side shows.
struct FractionCase {
    ui::MenuItem* item;
    const char* ofSellable;
    const char* ofBuyable;
};

// Shares are rounded up to whole lots of 100: a third of 5000 is 1666.7 and gives 1700, an eighth
// of 9500 is 1187.5 and gives 1200.
std::vector<FractionCase> FractionCases(TfrmMain& bar) {
    return {
        {&bar.mi1to2, "2500", "4800"}, {&bar.mi1to3, "1700", "3200"}, {&bar.mi1to4, "1300", "2400"},
        {&bar.mi1to5, "1000", "1900"}, {&bar.mi1to8, "700", "1200"},  {&bar.N1101, "500", "1000"},
        {&bar.mi2to3, "3400", "6400"}, {&bar.mi3to4, "3800", "7200"}, {&bar.mi1to1, "5000", "9500"},
    };
}

TEST_F(QuantityBar, FractionItems_FillTheBoxWithTheirShareOfTheSellableAmount) {
    bar.code.SetText("600000");
    for (const FractionCase& c : FractionCases(bar)) {
        // 7 is no expected result, so an item that leaves the box alone fails.
        bar.count.SetText("7");
        c.item->Click();
        EXPECT_EQ(bar.count.Text(), c.ofSellable) << c.item->Caption();
    }
    bar.count.SetText("");
    bar.count.HandleDblClick();
    EXPECT_EQ(bar.count.Text(), "5000");
    EXPECT_TRUE(backend.Messages().empty());
}

TEST_F(QuantityBar, BuyPositionTicked_FractionsAndDoubleClickTakeTheBuyableAmount) {
    sim.ToOrderPage();
    bar.code.SetText("600000");
    bar.cbMMC.Click();
    ASSERT_TRUE(bar.cbMMC.Checked());
    const std::size_t since = sim.client.Journal().size();
    for (const FractionCase& c : FractionCases(bar)) {
        bar.count.SetText("7");
        c.item->Click();
        EXPECT_EQ(bar.count.Text(), c.ofBuyable) << c.item->Caption();  // not of the 5000 held
    }
    bar.count.HandleDblClick();
    EXPECT_EQ(bar.count.Text(), "9500");
    // The buyable amount is found without reading the holdings; the count starts after the tick,
    // so only the items and the double click are covered.
    EXPECT_TRUE(sim.JournalSince(since, "copy holdings").empty());
}

TEST_F(QuantityBar, WithoutACodeOrAClient_TheBoxStays) {
    bar.count.SetText("500");
    bar.mi1to2.Click();
    EXPECT_EQ(bar.count.Text(), "500");
    // With no code the desktop sees no input at all.
    EXPECT_TRUE(sim.desktop.Journal().empty());
    sim.client.Stop();
    bar.code.SetText("600000");
    bar.mi1to1.Click();
    EXPECT_EQ(bar.count.Text(), "500");
    EXPECT_TRUE(backend.Messages().empty());
}

TEST_F(QuantityBar, SpaceInCount_OpensTheQuantityMenuBelowTheBox_AndTypesNothing) {
    HeadlessBackend::Type(bar.count, "12");
    HeadlessBackend::Type(bar.count, " ");
    ASSERT_EQ(backend.Popups().size(), 1u);
    EXPECT_EQ(backend.Popups()[0].menu, &bar.pop);
    // 828 and 32 are where the bar starts, which puts the menu at (1060, 58); after the move
    // below, the same offsets from 100 and 600 give (332, 626).
    EXPECT_EQ(backend.Popups()[0].at, (ui::Point{828 + 242 - 10, 32 + 0 + 26}));
    EXPECT_EQ(bar.count.Text(), "12");

    // From wherever the bar is now.
    bar.SetBounds(100, 600, bar.Width(), bar.Height());
    HeadlessBackend::Type(bar.count, " ");
    ASSERT_EQ(backend.Popups().size(), 2u);
    EXPECT_EQ(backend.Popups()[1].at, (ui::Point{100 + 242 - 10, 600 + 26}));
    EXPECT_EQ(bar.count.Text(), "12");
}

TEST_F(QuantityBar, CountTypesDigitsDotAndBackspaceOnly) {
    HeadlessBackend::Type(bar.count, "1a2-B.5x,+量\t");
    EXPECT_EQ(bar.count.Text(), "12.5");
    // The two backspaces take "5" and then the dot, leaving "12" for the 3 to follow.
    HeadlessBackend::Type(bar.count, "\b\b3");
    EXPECT_EQ(bar.count.Text(), "123");
    EXPECT_TRUE(backend.Popups().empty());
    // Ctrl+C arrives as character 3 when no shortcut took it: not typed.
    HeadlessBackend::Type(bar.count, "\x03\x16");
    EXPECT_EQ(bar.count.Text(), "123");
}

TEST_F(QuantityBar, DoubleAndClear) {
    struct Case {
        const char* before;
        const char* after;
    };
    // Surrounding spaces are accepted, a fraction is not. 2000000000 stays because its double,
    // 4000000000, is beyond a signed 32-bit number.
    for (const Case& c : {Case{"", ""}, Case{"abc", "abc"}, Case{"12.5", "12.5"}, Case{"300", "600"},
                          Case{" 300 ", "600"}, Case{"2000000000", "2000000000"}}) {
        bar.count.SetText(c.before);
        bar.miDouble.Click();
        EXPECT_EQ(bar.count.Text(), c.after) << '"' << c.before << '"';
    }
    bar.miClear.Click();
    EXPECT_EQ(bar.count.Text(), "");
    EXPECT_TRUE(sim.desktop.Journal().empty());
}

}  // namespace
}  // namespace kb::app
