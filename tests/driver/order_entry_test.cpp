/*
 * Checks how an order is typed into the client's order page and when its button is clicked. An
 * entry writes the stock code at 0 ms, the order type at 200, and at 400 the price and the
 * quantity, followed by the click if it was asked for and no needed field failed. The price is
 * copied from a quote label and the quantity is capped by the maximum label. The fixture's `roles`
 * gives the window of each control, and Messages() gives the journal as text, with times counted
 * from the start passed to it.
 */
#include "driver/order_entry.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "order_page_fixture.h"

namespace kb::driver {
namespace {

using testing::OrderPageTest;

// Length is counted in characters, not bytes: "中" gets five zeros although it takes three bytes in
// UTF-8. A code of more than six characters gives an empty result instead of being cut, and blanks
// alone give an empty one, not "000000".
TEST(NormaliseStockCode, TrimsUpperCasesAndPadsToSix) {
    const std::pair<const char*, const char*> cases[] = {
        {"1", "000001"},
        {"12345", "012345"},
        {"600000", "600000"},
        {" \t600000\r\n", "600000"},
        {"sh600", "0SH600"},
        {"abcdef", "ABCDEF"},
        {"1234567", ""},
        {"6000001", ""},
        {"", ""},
        {" \t ", ""},
        {"中", "00000中"},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(NormaliseStockCode(code), expected) << '"' << code << '"';
}

using OrderEntryTest = OrderPageTest;

// Levels 0 to 4 pick one of five quotes, the ask side for a buy and the bid side for a sell, so
// level 1 buys at 10.02 and sells at 9.98. Level 5 gives both sides the same price, and any other
// level tried here empties the box.
TEST_F(OrderEntryTest, LimitOrderCopiesTheLabelOfThePriceLevel) {
    struct Case {
        int level;
        const char* buyPrice;
        const char* sellPrice;
    };
    const Case cases[] = {
        {0, "10.01", "9.99"},  {1, "10.02", "9.98"}, {2, "10.03", "9.97"}, {3, "10.04", "9.96"}, {4, "10.05", "9.95"},
        {5, "10.00", "10.00"}, {6, "", ""},          {7, "", ""},          {-1, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // The old text tells a box that was emptied from one that was never written.
        desktop.SetOwnText(roles[Role::BuyPriceEdit], "old");
        desktop.SetOwnText(roles[Role::SellPriceEdit], "old");
        EnterBuyOrder(driver, "600000", 0, c.level, "", false);
        EXPECT_EQ(TextOf(Role::BuyPriceEdit), c.buyPrice);
        EXPECT_EQ(TextOf(Role::SellPriceEdit), "old");
        EnterSellOrder(driver, "600000", 0, c.level, "", false);
        EXPECT_EQ(TextOf(Role::SellPriceEdit), c.sellPrice);
    }
}

TEST_F(OrderEntryTest, PriceBoxIsLeftAloneForMarketOrdersAndForADash) {
    desktop.SetOwnText(roles[Role::BuyPriceEdit], "12.34");
    EnterBuyOrder(driver, "600000", 2, 0, "", false);
    EXPECT_EQ(TextOf(Role::BuyPriceEdit), "12.34");
    for (const std::string& line : Messages())
        EXPECT_EQ(line.find("AskPrice"), std::string::npos) << line;  // no label read either

    // A label showing a dash leaves the price as it was, while a label missing from the page
    // empties the box, as the next test shows.
    SetLabel(Role::AskPrice1Label, "-");
    EnterBuyOrder(driver, "600000", 0, 0, "", false);
    EXPECT_EQ(TextOf(Role::BuyPriceEdit), "12.34");
}

TEST_F(OrderEntryTest, AMissingQuoteLabelEmptiesThePriceBox) {
    desktop.DestroyHostWindow(roles[Role::BidPrice2Label]);
    desktop.SetOwnText(roles[Role::SellPriceEdit], "9.00");
    // Level 1 of a sell reads BidPrice2Label, the one just destroyed. The entry still goes on to
    // the quantity.
    EnterSellOrder(driver, "000001", 0, 1, "100", false);
    EXPECT_EQ(TextOf(Role::SellPriceEdit), "");
    EXPECT_EQ(TextOf(Role::SellQuantityEdit), "100");
}

// A quantity that is no positive whole number leaves the box alone and is not submitted. The
// maximum loses its fraction, so 5000 against "3200.9" becomes 3200, while a maximum that is
// empty, a dash or 1e30 sets no cap. A maximum of "0" is written as a quantity but not clicked.
TEST_F(OrderEntryTest, QuantityIsCappedAtTheMaximumAndOnlyAWrittenPositiveOneIsSubmitted) {
    struct Case {
        const char* quantity;
        const char* max;
        const char* written;  // nullptr: the box is not touched
        bool clicked;
    };
    const Case cases[] = {
        {"5000", "3200", "3200", true},    {"5000", "0", "0", false},        {"1000", "3200", "1000", true},
        {" 2000\t", "3200", "2000", true}, {"+300", "3200", "300", true},    {"5000", "", "5000", true},
        {"5000", "3200.00", "3200", true}, {"5000", "-", "5000", true},      {"1.5", "3200", nullptr, false},
        {"", "3200", nullptr, false},      {"abc", "3200", nullptr, false},  {"0", "3200", nullptr, false},
        {"-100", "3200", nullptr, false},  {"5000", "3200.9", "3200", true}, {"5000", "1e30", "5000", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("quantity \"") + c.quantity + "\" max \"" + c.max + "\"");
        SetLabel(Role::BuyMaxLabel, c.max);
        desktop.SetOwnText(roles[Role::BuyQuantityEdit], "untouched");
        const std::uint64_t start = desktop.Elapsed();
        desktop.ClearJournal();
        EnterBuyOrder(driver, "600000", 0, 0, c.quantity, true);
        EXPECT_EQ(TextOf(Role::BuyQuantityEdit), c.written ? c.written : "untouched");
        const auto lines = Messages(start);
        // The button going up must be the very last message, 400 ms after this entry's own start,
        // however many cases ran before.
        const bool clicked = !lines.empty() && lines.back() == "400 post BuyButton WM_LBUTTONUP 0 0";
        EXPECT_EQ(clicked, c.clicked);
    }
}

TEST_F(OrderEntryTest, SellSideSendsOnlyToSellRolesInStepOrder) {
    EnterSellOrder(driver, " 1 ", 0, 0, "5000", true);
    // CB_SETCURSEL raises no CBN_SELCHANGE of its own, so the entry sends the notification itself:
    // 65536 is 1 << 16, code 1 in the high word, with the combo's handle as the last parameter.
    // Further down, the quantity of 5000 is written as 800 once the maximum label has been read.
    const std::string combo = std::to_string(roles[Role::SellTypeCombo]);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "0 sent SellCodeEdit WM_SETTEXT \"000001\"",
                              "200 sent SellTypeCombo CB_SETCURSEL 0",
                              "200 sent SellTypeCombo WM_COMMAND 65536 " + combo,
                              "400 sent BidPrice1Label WM_GETTEXTLENGTH",
                              "400 sent BidPrice1Label WM_GETTEXT",
                              "400 sent SellPriceEdit WM_SETTEXT \"9.99\"",
                              "400 sent SellMaxLabel WM_GETTEXTLENGTH",
                              "400 sent SellMaxLabel WM_GETTEXT",
                              "400 sent SellQuantityEdit WM_SETTEXT \"800\"",
                              "400 post SellButton WM_LBUTTONDOWN 0 0",
                              "400 post SellButton WM_LBUTTONUP 0 0",
                          }));
}

// A control that no longer takes its text or selection after the page was
// mapped (gone, or a hung client that would act on the posted click later):
// the page may hold a stale field, so the order is not sent.
TEST_F(OrderEntryTest, NoClickWhenAFieldDidNotReachItsControl) {
    for (const Role lost : {Role::BuyTypeCombo, Role::BuyPriceEdit, Role::BuyQuantityEdit}) {
        const RoleSpec& spec = SpecOf(lost);
        SCOPED_TRACE(spec.name);
        const std::uint64_t start = desktop.Elapsed();
        desktop.ClearJournal();
        const Hwnd window = roles[lost];
        // At 100 ms the code has been typed and the type is due at 200. The control was therefore
        // there when the entry mapped the page and is gone when it is to be written.
        desktop.ScheduleAt(start + 100, [this, window] { desktop.DestroyHostWindow(window); });
        EnterBuyOrder(driver, "600000", 0, 0, "1000", true);
        for (const std::string& line : Messages(start))
            EXPECT_EQ(line.find("BuyButton"), std::string::npos) << line;
        // A new control in its place for the next case.
        roles[lost] = desktop.AddWindow(page, spec.className, spec.id, "");
        Name(roles[lost], std::string(spec.name));
        // A new combo is empty and a selection in it would fail, so the later entries would miss
        // their click for the wrong reason.
        if (lost == Role::BuyTypeCombo)
            desktop.SetComboItems(roles[lost], {"限价委托", "a", "b"});
    }
    // The same entry with every control in place is sent.
    const std::uint64_t start = desktop.Elapsed();
    EnterBuyOrder(driver, "600000", 0, 0, "1000", true);
    EXPECT_EQ(Messages(start).back(), "400 post BuyButton WM_LBUTTONUP 0 0");
}

// A box of the order missing from the page keeps the client's own stock,
// type, price or amount there: an order pressed then would not be the
// trader's. A market order needs no price box.
TEST_F(OrderEntryTest, NoClickWhenThePageLacksABoxOfTheOrder) {
    struct Case {
        Role missing;
        int orderType;
        const char* why;  // empty: pressed
    };
    const Case cases[] = {
        {Role::BuyCodeEdit, 0, "委托页面上没有证券代码框"},     {Role::BuyTypeCombo, 2, "委托页面上没有报价方式框"},
        {Role::BuyPriceEdit, 0, "委托页面上没有委托价格框"},    {Role::BuyPriceEdit, 2, ""},
        {Role::BuyQuantityEdit, 0, "委托页面上没有委托数量框"},
    };
    for (const Case& c : cases) {
        const RoleSpec& spec = SpecOf(c.missing);
        SCOPED_TRACE(std::string(spec.name) + " type " + std::to_string(c.orderType));
        desktop.DestroyHostWindow(roles[c.missing]);
        desktop.ClearJournal();
        // Taken before FillOrder, so the clicks of both calls are counted. FillOrder fills the
        // page without pressing, which leaves one click, from EnterBuyOrder, when nothing needed
        // is missing.
        const std::uint64_t start = desktop.Elapsed();
        const OrderEntry entry = FillOrder(driver, main, OrderSide::Buy, "600000", c.orderType, 0, "1000");
        EXPECT_EQ(entry.notPressable, c.why);
        EXPECT_EQ(entry.boxMissing, *c.why != '\0');
        EnterBuyOrder(driver, "600000", c.orderType, 0, "1000", true);
        int clicks = 0;
        for (const std::string& line : Messages(start))
            clicks += line.find("BuyButton WM_LBUTTONUP") != std::string::npos;
        EXPECT_EQ(clicks, *c.why == '\0' ? 1 : 0);
        roles[c.missing] = desktop.AddWindow(page, spec.className, spec.id, "");
        Name(roles[c.missing], std::string(spec.name));
        if (c.missing == Role::BuyTypeCombo)
            desktop.SetComboItems(roles[c.missing], {"限价委托", "a", "b", "c", "d"});
    }
}

TEST_F(OrderEntryTest, SubmitOffFillsEverythingAndClicksNothing) {
    EnterBuyOrder(driver, "600000", 1, 0, "1000", false);
    EXPECT_EQ(TextOf(Role::BuyCodeEdit), "600000");
    // The order type is used directly as the index in the combo's list.
    EXPECT_EQ(desktop.GetComboSelection(roles[Role::BuyTypeCombo]), 1);
    EXPECT_EQ(TextOf(Role::BuyQuantityEdit), "1000");
    EXPECT_EQ(Messages().back(), "400 sent BuyQuantityEdit WM_SETTEXT \"1000\"");
}

// The box is emptied rather than left alone, so the stock from an earlier entry does not stay
// there as if it had been asked for.
TEST_F(OrderEntryTest, ATooLongCodeEmptiesTheCodeBox) {
    desktop.SetOwnText(roles[Role::BuyCodeEdit], "600000");
    EnterBuyOrder(driver, "6000001", 0, 0, "", false);
    EXPECT_EQ(TextOf(Role::BuyCodeEdit), "");
}

TEST_F(OrderEntryTest, AVanishedOrderPageEndsWithAnErrorBeforeAnythingIsTyped) {
    desktop.DestroyHostWindow(page);
    EXPECT_THROW(EnterBuyOrder(driver, "600000", 0, 0, "100", true), CommandError);
    for (const std::string& line : Messages())
        EXPECT_EQ(line.find("sent"), std::string::npos) << line;
    // The error comes before the first pause, not after some of the fields have been tried.
    EXPECT_EQ(desktop.Elapsed(), 0u);
}

// The order page changes inside a wait (another command, the client itself):
// entry goes on with the controls it resolved at its start.
TEST_F(OrderEntryTest, GoesOnWithItsOwnControlsWhenThePageChangesInAWait) {
    const Hwnd oldQuantity = roles[Role::BuyQuantityEdit];
    // Runs in the pause after the code. The driver's own map then points to the page as changed,
    // but the entry under way does not read it again. The new box gets no name here, so
    // "BuyQuantityEdit" in the expected line is the old window.
    desktop.ScheduleAt(100, [&] {
        desktop.DestroyHostWindow(oldQuantity);
        desktop.AddWindow(page, "Edit", 1034, "");
        driver.MapOrderPanelControls();
    });
    EnterBuyOrder(driver, "600000", 0, 0, "100", false);
    EXPECT_EQ(Messages().back(), "400 sent BuyQuantityEdit WM_SETTEXT \"100\"");
}

}  // namespace
}  // namespace kb::driver
