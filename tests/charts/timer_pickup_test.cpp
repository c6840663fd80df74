#include <gtest/gtest.h>
#include <utility>

#include "app/main_form.h"
#include "charts/code_pickup.h"
#include "sim/desktop/sim_desktop.h"
#include "ui/headless/headless_backend.h"

namespace kb::app {
namespace {

// The bar's once-a-second pickup on the headless widgets, with chart windows
// on the simulated desktop.
struct TimerPickup : ::testing::Test {
    // The order of these members matters: app is built on backend, and bar on app and sim, so bar
    // is constructed last and destroyed first.
    sim::SimDesktop sim;
    ui::headless::HeadlessBackend backend;
    ui::Application app{backend};
    TfrmMain bar{app, Seams{sim, sim, sim, sim}};

    platform::Hwnd Open(std::string_view title) { return sim.AddWindow(0, "TChart", 0, title); }
    void Tick() {
        // Exactly one timer must be running, or index 0 could be another one. A failed ASSERT
        // leaves only Tick, not the test that called it.
        ASSERT_EQ(backend.RunningTimers().size(), 1u);
        backend.RunningTimers()[0]->Fire();
    }
};

TEST_F(TimerPickup, StartsWatchingDzhOnly_AndTheMenuItemsFlipTheirOwnChecks) {
    EXPECT_TRUE(bar.miMonitorDZH.Checked());
    EXPECT_FALSE(bar.miMonitorJYS.Checked());
    bar.miMonitorJYS.Click();
    EXPECT_TRUE(bar.miMonitorDZH.Checked());
    EXPECT_TRUE(bar.miMonitorJYS.Checked());
    bar.miMonitorDZH.Click();
    bar.miMonitorJYS.Click();
    EXPECT_FALSE(bar.miMonitorDZH.Checked());
    EXPECT_FALSE(bar.miMonitorJYS.Checked());
}

TEST_F(TimerPickup, DzhStockFillsTheCodeBoxAndItsHint) {
    EXPECT_EQ(bar.code.Hint(), "代码");
    Open("大智慧 - [平安银行]");
    Tick();
    EXPECT_EQ(bar.code.Text(), "000001");
    EXPECT_EQ(bar.code.Hint(), "平安银行");
}

TEST_F(TimerPickup, UnknownNameOrNoChartLeavesWhatTheTraderTyped) {
    bar.code.SetText("600036");
    Tick();
    const platform::Hwnd chart = Open("大智慧 - [不存在股]");
    Tick();
    // The blank after the bracket belongs to the name, and names must match exactly, so this title
    // is as unknown as the one before.
    sim.SetOwnText(chart, "大智慧 - [ 平安银行]");
    Tick();
    EXPECT_EQ(bar.code.Text(), "600036");
    EXPECT_EQ(bar.code.Hint(), "代码");
}

TEST_F(TimerPickup, TwoDzhWindows_TheFrontMostDecides) {
    const platform::Hwnd pingAn = Open("大智慧 - [平安银行]");
    Open("大智慧 - [万 科Ａ]");
    Tick();
    EXPECT_EQ(bar.code.Text(), "000002");
    // No title changes here; raising the window is enough for the next tick to pick another stock.
    sim.BringToFront(pingAn);
    Tick();
    EXPECT_EQ(bar.code.Text(), "000001");
}

TEST_F(TimerPickup, BothWatched_DzhWins_KingTraderWhenDzhShowsNothing) {
    bar.miMonitorJYS.Click();
    Open("交易师[万 科Ａ-000002-X]");
    Tick();
    EXPECT_EQ(bar.code.Text(), "000002");
    EXPECT_EQ(bar.code.Hint(), "万 科Ａ");
    const platform::Hwnd dzh = Open("大智慧 - [平安银行]");
    Tick();
    EXPECT_EQ(bar.code.Text(), "000001");
    // With the 大智慧 window gone the 交易师 title decides again. Its 000002 differs from the 000001
    // picked up last, so the box is rewritten.
    sim.DestroyHostWindow(dzh);
    Tick();
    EXPECT_EQ(bar.code.Text(), "000002");
}

TEST_F(TimerPickup, KingTraderTitleWithTwoFieldsChangesNothing) {
    bar.miMonitorDZH.Click();
    bar.miMonitorJYS.Click();
    const platform::Hwnd chart = Open("交易师[平安银行-000001]");
    Tick();
    EXPECT_EQ(bar.code.Text(), "");
    sim.SetOwnText(chart, "交易师[平安银行-000001-X]");
    Tick();
    EXPECT_EQ(bar.code.Text(), "000001");
}

TEST_F(TimerPickup, NeitherWatched_OrDzhSwitchedOff_TheBoxKeepsItsCode) {
    Open("大智慧 - [平安银行]");
    Tick();
    // This click switches 大智慧 off, and 交易师 is unwatched from the start, so neither new window may
    // reach the box.
    bar.miMonitorDZH.Click();
    Open("大智慧 - [万 科Ａ]");
    Open("交易师[万 科Ａ-000002-X]");
    Tick();
    EXPECT_EQ(bar.code.Text(), "000001");
    EXPECT_EQ(bar.code.Hint(), "平安银行");
}

// Counts the texts written to the real control (where a write moves the caret).
struct TextWrites final : ui::ControlPeer {
    int texts = 0;
    // The comparison adds 1 for a text change and 0 for a change of another property, such as the
    // hint.
    void Changed(ui::Property what) override { texts += what == ui::Property::Text; }
    void SetFocus() override {}
    bool Focused() override { return false; }
    void Invalidate(bool) override {}
};

TEST_F(TimerPickup, AnUnchangedStockDoesNotRewriteTheBox) {
    TextWrites writes;
    bar.code.AttachPeer(&writes);
    Open("大智慧 - [平安银行]");
    Tick();
    Tick();
    Tick();
    // Three ticks on one stock write once. Typing 0000 below is the second write, and the tick
    // after it adds none because the chart still shows 平安银行.
    EXPECT_EQ(writes.texts, 1);
    bar.code.SetText("0000");
    Tick();
    EXPECT_EQ(bar.code.Text(), "0000");
    EXPECT_EQ(writes.texts, 2);
    // writes ends with this test body while bar lives on in the fixture, so the box must let go of
    // the pointer first.
    bar.code.AttachPeer(nullptr);
}

// Steps: "dzh TITLE" opens or retitles the 大智慧 window ("dzh" alone closes
// it), "type CODE" is the trader typing into the box, "tick" one pickup.
struct PickupCase {
    const char* what;
    std::vector<std::string> steps;
    std::string code;                  // in the box at the end
    // In the order they were told; a name shown again later appears once.
    std::vector<std::string> unknown;  // names the trader was told about
};

TEST_F(TimerPickup, TheBoxFollowsTheChartOnlyWhenItMovesToAnotherStock) {
    // The reopened chart shows that the last stock outlives its window: 000001 is picked up, the
    // chart closes, 600036 is typed, and 平安银行 coming back is no move to another stock, so 600036
    // stays.
    const std::vector<PickupCase> cases = {
        {"a typed code stays while the chart shows the same stock",
         {"dzh 大智慧 - [平安银行]", "tick", "type 600036", "tick", "tick"},
         "600036",
         {}},
        {"the chart moving to another stock replaces it",
         {"dzh 大智慧 - [平安银行]", "tick", "type 600036", "tick", "dzh 大智慧 - [万科A]", "tick"},
         "000002",
         {}},
        {"and so does moving back",
         {"dzh 大智慧 - [平安银行]", "tick", "dzh 大智慧 - [万科A]", "tick", "type 600036", "dzh 大智慧 - [平安银行]",
          "tick"},
         "000001",
         {}},
        {"a chart closed and opened again on the same stock does not",
         {"dzh 大智慧 - [平安银行]", "tick", "dzh", "type 600036", "tick", "dzh 大智慧 - [平安银行]", "tick"},
         "600036",
         {}},
        {"a name of the current listing", {"dzh 大智慧 - [宁德时代]", "tick"}, "300750", {}},
        {"an unknown name leaves the box and is told once",
         {"type 600036", "dzh 大智慧 - [某某科技]", "tick", "tick", "dzh 大智慧 - [平安银行]", "tick",
          "dzh 大智慧 - [某某科技]", "tick", "type 600036", "tick"},
         "600036",
         {"某某科技"}},
        {"each unknown name is told",
         {"dzh 大智慧 - [某某科技]", "tick", "dzh 大智慧 - [ 平安银行]", "tick", "dzh 大智慧 - []", "tick"},
         "",
         {"某某科技", " 平安银行"}},
    };
    for (const PickupCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh desktop and form, since a remembered stock or told name from an
        // earlier case would change the outcome.
        sim::SimDesktop desktop;
        ui::headless::HeadlessBackend headless;
        ui::Application application{headless};
        TfrmMain frm{application, Seams{desktop, desktop, desktop, desktop}};
        platform::Hwnd chart = 0;
        for (const std::string& step : c.steps) {
            if (step == "tick") {
                headless.RunningTimers()[0]->Fire();
            } else if (step == "dzh") {
                // The exchange sets chart back to 0 while handing over the old handle, so the next
                // step with a title opens a new window instead of retitling a closed one.
                desktop.DestroyHostWindow(std::exchange(chart, 0));
            } else if (step.starts_with("dzh ")) {
                if (chart == 0)
                    chart = desktop.AddWindow(0, "TChart", 0, step.substr(4));
                else
                    desktop.SetOwnText(chart, step.substr(4));
            } else if (step.starts_with("type ")) {
                frm.code.SetText(step.substr(5));
            }
        }
        EXPECT_EQ(frm.code.Text(), c.code);
        std::vector<ui::headless::HeadlessBackend::Balloon> told;
        for (const std::string& name : c.unknown)
            told.push_back({charts::UnknownNameTitle(), charts::UnknownNameText(name)});
        // The whole list is compared, so a repeated balloon fails too. Empty brackets are expected
        // to raise none.
        EXPECT_EQ(headless.Balloons(), told);
    }
}

// The title stays the same between the two ticks. A name that was not found must be looked up
// again each time, or the edited table would go unnoticed until the chart moved.
TEST_F(TimerPickup, AnEditOfTheCodeTableCountsAtTheNextTick) {
    Open("大智慧 - [新股票]");
    Tick();
    EXPECT_EQ(bar.code.Text(), "");
    bar.GetCodeTable().Edit("688001\t新股票");
    Tick();
    EXPECT_EQ(bar.code.Text(), "688001");
}

}  // namespace
}  // namespace kb::app
