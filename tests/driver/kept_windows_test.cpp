/*
 * Checks that a driver which has kept its order page and control map answers just as a new driver
 * would, and searches again only when a kept window no longer fits. The fixture opens the page,
 * maps it once and clears the desktop's counters. A test then changes the client, or leaves it
 * alone, maps again and compares the map and the number of enumerations. The counters are cleared
 * between the change and the mapping under test, so that the change adds nothing to the count.
 */
#include "driver/kept_windows.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>

#include "client_fixture.h"
#include "core/error.h"
#include "driver/cancel.h"
#include "driver/window_search.h"
#include "platform/system_numbers.h"

namespace kb::driver {
namespace {

// The trading client model on its order page, with one map taken: what the
// next command finds is checked against what a driver that has kept nothing
// would find.
class KeptWindowsTest : public testing::ClientFixture {
protected:
    // The page must be open first, since mapping without one throws. The reset comes last, so the
    // search made by this first mapping is not counted in the tests.
    KeptWindowsTest() {
        ToOrderPage(client.MainWindow());
        driver.MapOrderPanelControls();
        desktop.ResetCounters();
    }

    // The key is only posted: the client acts on it while the simulated clock runs, so the page
    // cannot be expected before RunFor returns.
    void ToOrderPage(Hwnd main) {
        desktop.PostKey(main, platform::vk::kF6);
        desktop.RunFor(300);
    }

    // The map now, or nothing when there is no order page.
    static std::optional<ControlMap> MapOf(Driver& d) {
        try {
            d.MapOrderPanelControls();
        } catch (const CommandError&) {
            return std::nullopt;
        }
        return d.controls();
    }
    std::optional<ControlMap> FreshMap() {
        // A driver made on the spot has no kept windows and has to search in full. That search
        // counts too, so Searches() is read before this is called.
        Driver fresh{desktop, desktop, desktop, desktop};
        return MapOf(fresh);
    }
    // Enumerations besides the one listing of the top-level windows.
    std::uint64_t Searches() const { return desktop.Counters().enumerations - 1; }

    Hwnd Marker() {
        for (Hwnd window : desktop.DescendantWindows(client.OrderPage())) {
            if (desktop.GetText(window) == client_text::kOrderPageMarker)
                return window;
        }
        return 0;
    }
};

TEST_F(KeptWindowsTest, ACommandChecksTheKeptPageAndMapWithoutSearchingTheClient) {
    const ControlMap first = driver.controls();
    EXPECT_EQ(MapOf(driver), first);
    // One enumeration, the top-level listing, gives 1 - 1 = 0. Without that listing the
    // subtraction would wrap to a huge number.
    EXPECT_EQ(Searches(), 0u);

    desktop.ResetCounters();
    CancelOrders(driver, bar, std::string(cancel_kind::kLast), false);
    EXPECT_EQ(Searches(), 0u);
    // The click is posted, so the client journals it only after its messages have been handled.
    desktop.Settle();
    EXPECT_EQ(client.JournalWith("click CancelLastButton").size(), 1u);
    EXPECT_EQ(FreshMap(), first);
}

TEST_F(KeptWindowsTest, EachFailedCheckFallsBackToTheFullSearch) {
    // Lives outside the case's lambda, so that the second client is still running when the driver
    // maps.
    std::optional<sim::TradingClient> second;
    struct Case {
        const char* change;
        std::function<void()> apply;
        // Whether a map is expected at all; which controls it holds is judged against FreshMap().
        bool pageFound;
    };
    const Case cases[] = {
        {"the page destroyed and built again",
         [&] {
             ToQueryPage();
             ToOrderPage(client.MainWindow());
         },
         true},
        {"the page moved out of the trading window",
         [&] { desktop.Reparent(client.OrderPage(), desktop.AddWindow(0, "#32770", 0, "")); }, false},
        {"a control moved out of the page",
         [&] { desktop.Reparent(client.ControlWindow("BuyCodeEdit"), client.MainWindow()); }, true},
        {"a control's ID changed", [&] { desktop.SetControlId(client.ControlWindow("BuyMaxLabel"), 1099); }, true},
        {"a control's class changed", [&] { desktop.SetClassOf(client.ControlWindow("BuyCodeEdit"), "RichEdit20W"); },
         true},
        {"the marker text gone", [&] { desktop.SetOwnText(Marker(), ""); }, false},
        {"the marker moved to another window", [&] { desktop.Reparent(Marker(), client.MainWindow()); }, true},
        {"a second trading window in front",
         [&] {
             second.emplace(desktop, testing::ThreeHoldings());
             desktop.SetProgram(&*second);
             second->Start();
             ToOrderPage(second->MainWindow());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        ASSERT_NO_FATAL_FAILURE(c.apply());
        desktop.ResetCounters();
        const std::optional<ControlMap> map = MapOf(driver);
        EXPECT_GE(Searches(), 1u);
        EXPECT_EQ(map.has_value(), c.pageFound);
        EXPECT_EQ(map, FreshMap());
        EXPECT_EQ(driver.FindOrderPanel(), Driver(desktop, desktop, desktop, desktop).FindOrderPanel());

        // Back to the client as it was, and to a map the driver has seen.
        if (second) {
            second->Stop();
            second.reset();
        }
        desktop.SetProgram(&client);
        client.Stop();
        client.Start();
        ToOrderPage(client.MainWindow());
        // Gives the next case a valid kept map to break. Otherwise the driver would still hold
        // windows of the stopped client and search for that reason, not because of the case's
        // change.
        driver.MapOrderPanelControls();
    }
}

TEST_F(KeptWindowsTest, AMapWithARoleMissingIsNotKept_TheRoleMayAppearLater) {
    desktop.DestroyHostWindow(client.ControlWindow("HoldingsGrid"));
    driver.MapOrderPanelControls();
    EXPECT_EQ(driver.controls()[Role::HoldingsGrid], 0u);
    desktop.ResetCounters();
    driver.MapOrderPanelControls();
    EXPECT_EQ(Searches(), 1u);  // the page is kept, its controls are searched again
}

}  // namespace
}  // namespace kb::driver
