/*
 * Checks the preset part of the bar's quantity menu on headless widgets and a simulated desktop. A
 * rebuild turns the number list in the settings into menu items above N2, and a click on one of
 * them writes its number into the count box. The tests change the list, call Rebuild and compare
 * captions; comparing the item count with fixedItems also catches items left over from an earlier
 * build.
 */
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "settings/presets.h"
#include "sim/desktop/sim_desktop.h"
#include "ui/headless/headless_backend.h"

namespace kb::app {
namespace {

using ui::headless::HeadlessBackend;
namespace name = settings::name;
using Texts = std::vector<std::string>;

struct PresetBar : ::testing::Test {
    // The captions of the quantity menu above its first fixed item N2.
    Texts Presets() const {
        Texts out;
        // Items are told apart by address, so the walk stops at N2 whatever its caption is.
        for (std::size_t i = 0; i < bar.pop.Count() && &bar.pop.Item(i) != &bar.N2; ++i)
            out.push_back(bar.pop.Item(i).Caption());
        return out;
    }
    void Rebuild() {
        bar.ClearPresetMenu();
        bar.BuildPresetMenu();
    }

    sim::SimDesktop desktop;
    HeadlessBackend backend;
    ui::Application app{backend};
    std::unique_ptr<TfrmMain> owned = std::make_unique<TfrmMain>(app, Seams{desktop, desktop, desktop, desktop});
    TfrmMain& bar = *owned;
    settings::Settings& settings = bar.GetSettings();
    // Members initialise in declaration order, so this counts the new bar's menu before a show or
    // rebuild adds presets.
    const std::size_t fixedItems = bar.pop.Count();
};

TEST_F(PresetBar, EveryShowLeavesOneItemPerPreset_InListOrder_AboveN2) {
    bar.Show();
    // The first call hides the bar, the second shows it again.
    bar.MIMinClick();
    bar.MIMinClick();
    ASSERT_TRUE(bar.Visible());
    const Texts defaults = {"1000", "2000", "3000", "4000", "5000", "6000", "8000", "10000"};
    EXPECT_EQ(Presets(), defaults);
    EXPECT_EQ(bar.pop.Count(), fixedItems + defaults.size());
    EXPECT_EQ(bar.pop.IndexOf(bar.N2), 8);
    EXPECT_EQ(bar.pop.Item(bar.pop.Count() - 1).Caption(), "清空");
    for (std::size_t i = 0; i < defaults.size(); ++i)
        EXPECT_EQ(bar.pop.Item(i).GetShortCut(), 0);
}

TEST_F(PresetBar, AClickFillsCountWithThePlainNumber_AlsoWhenTheMenuMarkedTheCaption) {
    bar.Show();
    bar.count.SetText("7");
    bar.pop.Item(2).Click();
    EXPECT_EQ(bar.count.Text(), "3000");
    // A menu that adds accelerator markers: the click and the next rebuild
    // still read the number.
    bar.pop.Item(7).SetCaption("1&0000");
    bar.pop.Item(7).Click();
    EXPECT_EQ(bar.count.Text(), "10000");
    settings.SetItems(name::cbNumber, {"500", "1500"});
    Rebuild();
    EXPECT_EQ(Presets(), (Texts{"500", "1500"}));
    EXPECT_EQ(bar.pop.Count(), fixedItems + 2);
    bar.pop.Item(1).Click();
    EXPECT_EQ(bar.count.Text(), "1500");
}

TEST_F(PresetBar, APresetThatIsNotANumberGetsNoItem_SoRebuildsNeverPileItUp) {
    // Two of the four entries are numbers, so two items remain, after the second rebuild too.
    settings.SetItems(name::cbNumber, {"1000", "abc", "", "2000"});
    Rebuild();
    Rebuild();
    EXPECT_EQ(Presets(), (Texts{"1000", "2000"}));
    EXPECT_EQ(bar.pop.Count(), fixedItems + 2);
}

TEST_F(PresetBar, ListChangesShowInTheMenuAfterTheRebuild) {
    settings.SetText(name::cbNumber, "1500");
    ASSERT_TRUE(settings::AddPreset(settings));
    // False sorts from high to low, which puts the added 1500 between 2000 and 1000.
    ASSERT_TRUE(settings::SortPresets(settings, false));
    Rebuild();
    EXPECT_EQ(Presets(), (Texts{"10000", "8000", "6000", "5000", "4000", "3000", "2000", "1500", "1000"}));
}

}  // namespace
}  // namespace kb::app
