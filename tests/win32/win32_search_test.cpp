/*
 * Builds a small tree of real windows and runs the driver's window search over it, comparing what
 * comes back with the handles kept at creation. The base fixture makes the tree; the derived one
 * adds a control for each remaining role and maps once, so its test starts with a map already
 * held. That test then destroys, moves and renumbers controls and maps again, checking two of the
 * results against a second driver that starts with nothing. The expected order of equal matches is
 * the order of creation.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "driver/window_search.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_desktop.h"
#include "test_windows.h"

namespace kb::win32::test {
namespace {

// The search against a small real window tree with the trading client's
// shape: a title fragment, a container, the order page with its marker text
// and two "Static" 1018 with other controls between them.
// The search never touches the clipboard (NoClipboard).
class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        trading = MakeTopLevel("xx网上股票交易系统5.0 - 模拟");
        ASSERT_TRUE(trading);
        const HWND frame = MakeChild(trading.get(), TestClass(), "", 59648, 0);
        MakeChild(frame, L"Static", "资金股份", 100, 0);
        page = MakeChild(frame, TestClass(), "", 0xE900, 0);
        MakeChild(page, L"Static", "买入股票[F1]", 0, 0);
        codeEdit = MakeChild(page, L"Edit", "", 1032, 0);
        firstMax = MakeChild(page, L"Static", "1000", 1018, 0);
        // Shares the id 1018 with the labels but not their class, so a search by id alone would
        // count it as the second match.
        MakeChild(page, L"Edit", "", 1018, 0);
        // The second label sits one level below the page, so a search of direct children alone
        // would miss it.
        const HWND group = MakeChild(page, TestClass(), "", 1, 0);
        secondBid = MakeChild(group, L"Static", "10.01", 1018, 0);
        buyButton = MakeChild(page, L"Button", "买入[B]", 1006, BS_PUSHBUTTON);
    }

    Win32Desktop desktop;
    Win32MessagePump pump;
    Win32Clock clock;
    NoClipboard clipboard;
    // Declared after the four objects it is built from, since members are initialised in the order
    // of declaration.
    driver::Driver driver{desktop, pump, clock, clipboard};
    UniqueHwnd trading;
    HWND page = nullptr;
    HWND codeEdit = nullptr;
    HWND firstMax = nullptr;
    HWND secondBid = nullptr;
    HWND buyButton = nullptr;
};

TEST_F(SearchTest, FindsTheTradingWindowTheOrderPageAndItsControls) {
    EXPECT_EQ(driver.FindTradingWindow(), H(trading.get()));
    // The title was made with a small "xx"; the recorded one comes back in capitals.
    EXPECT_EQ(FoundTitles(driver.found()).front(), "XX网上股票交易系统5.0 - 模拟");
    EXPECT_EQ(driver.FindOrderPanel(), H(page));
    EXPECT_EQ(driver.FindPanelControl("Edit", 1032, 1), H(codeEdit));
    EXPECT_EQ(driver.FindPanelControl("Static", 1018, 1), H(firstMax));
    EXPECT_EQ(driver.FindPanelControl("Static", 1018, 2), H(secondBid));
    // Two labels match; the "Edit" with the same id does not pass for a third.
    EXPECT_EQ(driver.FindPanelControl("Static", 1018, 3), 0u);
    EXPECT_EQ(driver.FindPanelControl("Button", 1006, 1), H(buyButton));

    driver.MapOrderPanelControls();
    EXPECT_EQ(driver.controls()[driver::Role::BuyCodeEdit], H(codeEdit));
    EXPECT_EQ(driver.controls()[driver::Role::BuyMaxLabel], H(firstMax));
    EXPECT_EQ(driver.controls()[driver::Role::BidPrice1Label], H(secondBid));
    EXPECT_EQ(driver.controls()[driver::Role::BuyButton], H(buyButton));
    // No such button was made, and a role without a control maps to 0.
    EXPECT_EQ(driver.controls()[driver::Role::SellButton], 0u);
    EXPECT_EQ(driver.ReadControlText(driver.controls()[driver::Role::BidPrice1Label]), "10.01");
}

TEST_F(SearchTest, NothingIsFoundOnceTheTradingWindowIsGone) {
    trading.reset();
    EXPECT_EQ(driver.FindTradingWindow(), 0u);
    EXPECT_EQ(driver.FindOrderPanel(), 0u);
    EXPECT_EQ(driver.FindPanelControl("Edit", 1032, 1), 0u);
}

// A page with every role, so the driver keeps its map between calls.
class KeptMapTest : public SearchTest {
protected:
    void SetUp() override {
        SearchTest::SetUp();
        // The role table names this class, and a window class must be registered before the loop
        // below can create a window of it.
        RegisterTestClass(L"CVirtualGridCtrl");
        for (const driver::RoleSpec& spec : driver::kRoles) {
            if (spec.role == driver::Role::BuyCodeEdit || spec.role == driver::Role::BuyMaxLabel ||
                spec.role == driver::Role::BidPrice1Label || spec.role == driver::Role::BuyButton)
                continue;  // already there
            MakeChild(page, Widen(spec.className).c_str(), "", spec.id, 0);
        }
        driver.MapOrderPanelControls();
        ASSERT_NE(driver.controls()[driver::Role::HoldingsGrid], 0u);
    }
    // The map a driver that has kept nothing finds now.
    driver::ControlMap Fresh() {
        driver::Driver fresh{desktop, pump, clock, clipboard};
        fresh.MapOrderPanelControls();
        return fresh.controls();
    }
};

TEST_F(KeptMapTest, ADestroyedMovedOrRenumberedControlIsSearchedForAgain) {
    ::DestroyWindow(codeEdit);
    // Same class, id and parent as the destroyed edit, so the handle alone tells them apart.
    const HWND again = MakeChild(page, L"Edit", "", 1032, 0);
    driver.MapOrderPanelControls();
    EXPECT_EQ(driver.controls()[driver::Role::BuyCodeEdit], H(again));

    ::SetParent(buyButton, trading.get());
    // The button is still alive with its class and id, but it is no longer under the page.
    driver.MapOrderPanelControls();
    EXPECT_EQ(driver.controls()[driver::Role::BuyButton], 0u);
    EXPECT_EQ(driver.controls(), Fresh());

    ::SetParent(buyButton, page);
    // Maps once with the button back, so that the renumbering below meets a held map.
    driver.MapOrderPanelControls();
    ::SetWindowLongPtrW(firstMax, GWLP_ID, 1099);
    // With the first label now 1099, the first "Static" 1018 is the one that used to be second.
    driver.MapOrderPanelControls();
    EXPECT_EQ(driver.controls()[driver::Role::BuyMaxLabel], H(secondBid));
    EXPECT_EQ(driver.controls(), Fresh());
}

}  // namespace
}  // namespace kb::win32::test
