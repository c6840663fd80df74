#include "driver/buy_sell.h"

#include <gtest/gtest.h>

#include "core/error.h"
#include "order_page_fixture.h"
#include "sim/client/trading_client.h"

namespace kb::driver {
namespace {

using testing::OrderPageTest;
namespace name = settings::name;

// Turns a weekday, 1 for Monday to 7 for Sunday, into a date in one fixed week, so date and
// dayOfWeek agree: At(kWed, ...) gives day 20 + 3 = 23. A value outside 1 to 7 would break that
// agreement.
platform::LocalTime At(int dayOfWeek, int hour, int minute, int second, int millisecond = 0) {
    // 2026-12-21 is a Monday.
    return {2026, 12, 20 + dayOfWeek, hour, minute, second, millisecond, dayOfWeek};
}

constexpr int kMon = 1, kWed = 3, kFri = 5, kSat = 6, kSun = 7;

// With cbJHJJ on, a weekday time from 9:15:00 to 9:25:00 gives item 0, the limit order, for both
// markets, and 14:57:00 to 15:00:00 gives it only for codes that do not start with 6. Both ends
// count, to the whole second: 9:25:00.999 is still inside, 9:25:01 is not. xianJia gives item 0 at
// any time, even on a Saturday evening; otherwise the market's own setting decides.
TEST(ChooseOrderType, LimitOrderInTheAuctionsOnWeekdaysAndWhenTheBarSaysSo) {
    struct Case {
        platform::LocalTime now;
        const char* code;
        bool jhjj;
        bool xianJia;
        int expected;
    };
    // wtSH at item 2, wtSZ at item 4 (the defaults).
    const Case cases[] = {
        {At(kWed, 9, 20, 0), "600000", true, false, 0},
        {At(kWed, 9, 25, 0), "600000", true, false, 0},
        {At(kWed, 9, 25, 0, 999), "600000", true, false, 0},  // cut to whole seconds
        {At(kWed, 9, 25, 1), "600000", true, false, 2},
        {At(kWed, 9, 15, 0), "600000", true, false, 0},
        {At(kWed, 9, 14, 59, 999), "600000", true, false, 2},
        {At(kWed, 9, 20, 0), "000001", true, false, 0},
        {At(kFri, 14, 58, 30), "000001", true, false, 0},
        {At(kFri, 14, 58, 30), "600000", true, false, 2},
        {At(kFri, 14, 57, 0), "300750", true, false, 0},
        {At(kFri, 15, 0, 0), "000001", true, false, 0},
        {At(kFri, 15, 0, 1), "000001", true, false, 4},
        {At(kFri, 14, 56, 59), "000001", true, false, 4},
        {At(kMon, 9, 20, 0), "000001", true, false, 0},
        {At(kSat, 9, 20, 0), "600000", true, false, 2},
        {At(kSun, 14, 58, 0), "000001", true, false, 4},
        {At(kWed, 9, 20, 0), "600000", false, false, 2},
        {At(kSat, 20, 0, 0), "600000", false, true, 0},
        {At(kWed, 13, 0, 0), "000001", false, true, 0},
        // The first character decides, before the code is padded to 000006.
        {At(kFri, 14, 58, 30), "6", true, false, 2},
        {At(kFri, 14, 58, 30), " 6", true, false, 2},
        {At(kWed, 13, 0, 0), "6", false, false, 2},
        {At(kWed, 13, 0, 0), "", false, false, 4},
    };
    settings::Settings s;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " day " + std::to_string(c.now.dayOfWeek) + " " +
                     std::to_string(c.now.hour) + ":" + std::to_string(c.now.minute) + ":" +
                     std::to_string(c.now.second) + (c.jhjj ? " cbJHJJ" : "") + (c.xianJia ? " cbXianJia" : ""));
        // The settings object is shared by the cases, so each one has to set the box itself or it
        // would inherit the previous case's value.
        s.SetChecked(name::cbJHJJ, c.jhjj);
        EXPECT_EQ(ChooseOrderType(c.code, c.now, s, c.xianJia), c.expected);
    }
}

TEST(ChooseOrderType, AnUnselectedOrderTypeIsPassedOn) {
    settings::Settings s;
    // Index 9 selects nothing, and the resulting -1 is returned as it is, not replaced by a
    // default. At 9:16 the auction rule answers 0 before that setting matters.
    s.SetItemIndex(name::wtSZ, 9);
    EXPECT_EQ(ChooseOrderType("000001", At(kWed, 13, 0, 0), s, false), -1);
    EXPECT_EQ(ChooseOrderType("000001", At(kWed, 9, 16, 0), s, false), 0);
}

class BuySellTest : public OrderPageTest {
protected:
    BuySellTest() {
        bar.code = "600000";
        bar.count = "1000";
    }
    // The combo's handle as decimal text, the form in which the journal shows the last WM_COMMAND
    // parameter. Handles are given out at run time, so the expected lines can't spell them out.
    std::string Handle(Role role) { return std::to_string(roles[role]); }
};

// The number before each line is the virtual time in ms. Waits of 200 follow F6, the code and the
// type, so the entry ends at 600. CB_SETCURSEL by itself does not notify the parent, hence the
// WM_COMMAND after it. The maximum label is read before the quantity is set because the quantity
// is capped by it.
TEST_F(BuySellTest, OneBuyReachesTheClientInOrderWithItsWaits) {
    bar.limitOrder = true;  // a limit order, so the price is copied
    PlaceBuy(driver, bar, settings, true);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "0 post main WM_KEYDOWN F6",
                              "0 post main WM_KEYUP F6",
                              "200 post page WM_KEYDOWN F1",
                              "200 post page WM_KEYUP F1",
                              "200 sent BuyCodeEdit WM_SETTEXT \"600000\"",
                              "400 sent BuyTypeCombo CB_SETCURSEL 0",
                              "400 sent BuyTypeCombo WM_COMMAND 65536 " + Handle(Role::BuyTypeCombo),
                              "600 sent AskPrice4Label WM_GETTEXTLENGTH",
                              "600 sent AskPrice4Label WM_GETTEXT",
                              "600 sent BuyPriceEdit WM_SETTEXT \"10.04\"",
                              "600 sent BuyMaxLabel WM_GETTEXTLENGTH",
                              "600 sent BuyMaxLabel WM_GETTEXT",
                              "600 sent BuyQuantityEdit WM_SETTEXT \"1000\"",
                              "600 post BuyButton WM_LBUTTONDOWN 0 0",
                              "600 post BuyButton WM_LBUTTONUP 0 0",
                              "600 input main switch to",
                          }));
    EXPECT_EQ(desktop.Foreground(), main);
}

// A sell also waits 200 ms between F2 and the code, so each later step comes 200 ms after its
// place in a buy and the entry ends at 800. Type 3 is not the limit order, so no price is read or
// set and xjSell has no effect here. Without submit the button is left alone, yet the switch to
// the client still happens.
TEST_F(BuySellTest, OneSellWaitsAfterF2AndUsesTheSellSettings) {
    bar.code = "000001";
    bar.count = "500";
    settings.SetItemIndex(name::wtSZ, 3);
    settings.SetItemIndex(name::xjSell, 0);
    PlaceSell(driver, bar, settings, false);
    EXPECT_EQ(Messages(), (std::vector<std::string>{
                              "0 post main WM_KEYDOWN F6",
                              "0 post main WM_KEYUP F6",
                              "200 post page WM_KEYDOWN F2",
                              "200 post page WM_KEYUP F2",
                              "400 sent SellCodeEdit WM_SETTEXT \"000001\"",
                              "600 sent SellTypeCombo CB_SETCURSEL 3",
                              "600 sent SellTypeCombo WM_COMMAND 65536 " + Handle(Role::SellTypeCombo),
                              "800 sent SellMaxLabel WM_GETTEXTLENGTH",
                              "800 sent SellMaxLabel WM_GETTEXT",
                              "800 sent SellQuantityEdit WM_SETTEXT \"500\"",
                              "800 input main switch to",
                          }));
}

// A buy without submit moves the clock by 600 ms, so the three commands start at 9:24:59.9,
// 9:25:00.5 and 9:25:01.1. Only the last start, cut to whole seconds, lies past 9:25:00 and gets
// the market's configured type.
TEST_F(BuySellTest, TheAuctionRuleUsesTheClockAtTheCommandsStart) {
    desktop.SetLocalTime(At(kWed, 9, 24, 59, 900));
    // A marker that only a limit order replaces: the price is copied for item 0 and left alone for
    // the other types.
    desktop.SetOwnText(roles[Role::BuyPriceEdit], "old");
    PlaceBuy(driver, bar, settings, false);
    EXPECT_EQ(desktop.GetComboSelection(roles[Role::BuyTypeCombo]), 0);
    EXPECT_EQ(TextOf(Role::BuyPriceEdit), "10.04");
    // 09:25:00.5 when this one starts: still inside.
    PlaceBuy(driver, bar, settings, false);
    EXPECT_EQ(desktop.GetComboSelection(roles[Role::BuyTypeCombo]), 0);
    PlaceBuy(driver, bar, settings, false);  // 09:25:01.1
    EXPECT_EQ(desktop.GetComboSelection(roles[Role::BuyTypeCombo]), 2);
}

// Three points at which a command stops quietly. A code of blanks ends it before the first key; a
// missing order page ends it after F6, which needs only the main window; a missing main window
// means that nothing is sent.
TEST_F(BuySellTest, NothingWithoutTradingWindowOrCodeAndNoEntryWithoutOrderPage) {
    bar.code = " \t ";
    PlaceBuy(driver, bar, settings, true);
    EXPECT_TRUE(Messages().empty());

    bar.code = "600000";
    desktop.DestroyHostWindow(page);
    PlaceSell(driver, bar, settings, true);
    EXPECT_EQ(Messages(), (std::vector<std::string>{"0 post main WM_KEYDOWN F6", "0 post main WM_KEYUP F6"}));

    desktop.DestroyHostWindow(main);
    // Messages() returns all that was recorded so far, so the F6 lines of the step before have to
    // go first.
    desktop.ClearJournal();
    PlaceBuy(driver, bar, settings, true);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(BuySellTest, AnOrderPageGoneDuringTheWaitAfterF2EndsTheSellWithAnError) {
    // At 300 the sell is between F2 at 200 and its code, due at 400. A page that is missing right
    // after F6 ends the command silently, but one lost after it was found is reported as
    // CommandError.
    desktop.ScheduleAt(300, [&] { desktop.DestroyHostWindow(page); });
    EXPECT_THROW(PlaceSell(driver, bar, settings, true), CommandError);
    EXPECT_EQ(Messages().back(), "200 post page WM_KEYUP F2");  // no text, no click, no switch
}

TEST_F(BuySellTest, BuyButtonWithSubmitWatchesForTheAnswerThenReadsTheHoldings) {
    settings.SetChecked(name::cbSubmit, true);
    btBuyClick(driver, bar, settings);
    const auto lines = Messages();
    ASSERT_GE(lines.size(), 3u);
    // After the click and the switch at 600, nothing: the client says
    // nothing in the whole watch, and the holdings refresh switches it to the
    // order page when the watch ends, past the 1000 ms the order is given.
    auto it = std::find(lines.begin(), lines.end(), "600 input main switch to");
    ASSERT_NE(it, lines.end());
    ASSERT_NE(it + 1, lines.end());
    EXPECT_EQ(*(it + 1), std::to_string(600 + kAnswerWatchMs) + " post main WM_KEYDOWN F6");
}

TEST_F(BuySellTest, WithSubmitTheButtonsWaitAndRefreshEvenWhenNothingWasEntered) {
    settings.SetChecked(name::cbSubmit, true);
    desktop.DestroyHostWindow(main);
    btBuyClick(driver, bar, settings);
    EXPECT_EQ(desktop.Elapsed(), 1000u);
    bar.code = "";
    btSellClick(driver, bar, settings);
    EXPECT_EQ(desktop.Elapsed(), 2000u);
    EXPECT_TRUE(Messages().empty());
    EXPECT_TRUE(bar.Messages().empty());  // the refresh reports nothing
}

// cbSubmit is off by default, so the command ends with the switch at 800, with neither the wait
// nor the refresh. The bar asks for 1000, but the page's maximum is 800.
TEST_F(BuySellTest, SellButtonWithoutSubmitFillsAndReturnsAtOnce) {
    btSellClick(driver, bar, settings);
    EXPECT_EQ(TextOf(Role::SellQuantityEdit), "800");  // capped at the sell maximum
    EXPECT_EQ(Messages().back(), "800 input main switch to");
    EXPECT_EQ(desktop.Elapsed(), 800u);
}

// The one-key buy checks the quantity before it touches the client, so text that is not a whole
// number, such as 1.5 or 1 000, sends nothing. The final time also shows that the refused tries
// took no time: 600 for one entry plus the watch.
TEST_F(BuySellTest, OneKeyBuyNeedsAWholeQuantity) {
    for (const char* count : {"", "1.5", "abc", "1 000"}) {
        bar.count = count;
        miBuyAtOnceClick(driver, bar, settings);
        EXPECT_TRUE(Messages().empty()) << count;
    }
    bar.count = "1000";
    miBuyAtOnceClick(driver, bar, settings);  // always submits, cbSubmit is off
    const auto lines = Messages();
    EXPECT_EQ(lines[lines.size() - 2], "600 post BuyButton WM_LBUTTONUP 0 0");
    EXPECT_EQ(lines.back(), "600 input main switch to");
    EXPECT_EQ(desktop.Elapsed(), 600u + kAnswerWatchMs);  // the watch, and no refresh
}

// Unlike the one-key buy, the one-key sell goes ahead with a quantity that is not whole: it enters
// the code but leaves the quantity box and the button alone. Nothing was pressed, so there is no
// watch, and the refresh starts 1000 ms after the switch, at 800 + 1000 = 1800.
TEST_F(BuySellTest, OneKeySellWithAFractionFillsClicksNothingAndRefreshesAfter1000Ms) {
    bar.count = "1.5";
    desktop.SetOwnText(roles[Role::SellQuantityEdit], "untouched");
    miSellAtOnceClick(driver, bar, settings);
    EXPECT_EQ(TextOf(Role::SellCodeEdit), "600000");
    EXPECT_EQ(TextOf(Role::SellQuantityEdit), "untouched");
    const auto lines = Messages();
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("SellButton"), std::string::npos) << line;
    auto it = std::find(lines.begin(), lines.end(), "800 input main switch to");
    ASSERT_NE(it, lines.end());
    ASSERT_NE(it + 1, lines.end());
    EXPECT_EQ(*(it + 1), "1800 post main WM_KEYDOWN F6");
}

// The fraction is cut, not rounded, so 99.99 gives 99. A label without a usable number gives empty
// text instead of 0, which lets a caller tell an unknown maximum from a maximum of zero.
TEST_F(BuySellTest, MaximumQuantityIsTheLabelsIntegerPart) {
    const std::pair<const char*, const char*> cases[] = {
        {"1200.00", "1200"}, {"3200", "3200"}, {"99.99", "99"}, {"-", ""}, {"", ""}, {"1e30", ""}, {"abc", ""},
    };
    for (const auto& [label, expected] : cases) {
        SetLabel(Role::BuyMaxLabel, label);
        SetLabel(Role::SellMaxLabel, label);
        EXPECT_EQ(QueryMaxQuantity(driver, bar, settings, "600000", true), expected) << label;
        EXPECT_EQ(QueryMaxQuantity(driver, bar, settings, "600000", false), expected) << label;
    }
}

// Type 0 makes this a limit order, so a price is entered and shows which level was used: xjBuy's 0
// gives 9.99 on the sell side, and xjSell's 4 is ignored. The code 1 is padded to 000001. The
// query's waits are shorter than an order's: the side key goes out at 100 and the maximum is read
// at 550.
TEST_F(BuySellTest, MaximumQueryUsesTheBuyPriceLevelOnBothSidesAndNeverSubmits) {
    settings.SetItemIndex(name::wtSZ, 0);
    settings.SetItemIndex(name::xjBuy, 0);
    settings.SetItemIndex(name::xjSell, 4);
    desktop.SetOwnText(roles[Role::SellQuantityEdit], "untouched");
    EXPECT_EQ(QueryMaxQuantity(driver, bar, settings, "1", false), "800");
    EXPECT_EQ(TextOf(Role::SellCodeEdit), "000001");
    EXPECT_EQ(TextOf(Role::SellPriceEdit), "9.99");  // level 0 of the bid side
    EXPECT_EQ(TextOf(Role::SellQuantityEdit), "untouched");
    const auto lines = Messages();
    EXPECT_EQ(lines[2], "100 post page WM_KEYDOWN F2");
    EXPECT_EQ(lines[lines.size() - 2], "550 sent SellMaxLabel WM_GETTEXTLENGTH");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("Button"), std::string::npos) << line;
        EXPECT_EQ(line.find("switch"), std::string::npos) << line;
    }
}

TEST_F(BuySellTest, MaximumQueryGivesEmptyTextWithoutCodeOrClient) {
    EXPECT_EQ(QueryMaxQuantity(driver, bar, settings, "", true), "");
    EXPECT_TRUE(Messages().empty());
    desktop.DestroyHostWindow(main);
    EXPECT_EQ(QueryMaxQuantity(driver, bar, settings, "600000", true), "");
}

// Ctrl+F11 pressed again 100 ms into a buy: the second buy, with the bar's
// new boxes, runs to its end inside the first one's wait; the first then
// goes on with the code and quantity it started with.
TEST_F(BuySellTest, ASecondBuyInsideAWaitRunsToItsEndAndTheFirstGoesOn) {
    // The outer buy sent F6 at 0 and waits until 200. The inner one starts at 100 and puts its
    // code in at 300 and its quantity at 700. Only then does the outer wait return, already
    // overdue, so the outer code follows at 700 and its quantity at 1100. The bar now holds the
    // inner values, so the outer buy must use the copies it took at its start.
    desktop.ScheduleAt(100, [&] {
        bar.code = "000002";
        bar.count = "300";
        btBuyClick(driver, bar, settings);
    });
    btBuyClick(driver, bar, settings);
    std::vector<std::string> sets;
    for (const std::string& line : Messages()) {
        if (line.find("WM_SETTEXT") != std::string::npos || line.find("switch") != std::string::npos)
            sets.push_back(line);
    }
    EXPECT_EQ(sets, (std::vector<std::string>{
                        "300 sent BuyCodeEdit WM_SETTEXT \"000002\"",
                        "700 sent BuyQuantityEdit WM_SETTEXT \"300\"",
                        "700 input main switch to",
                        "700 sent BuyCodeEdit WM_SETTEXT \"600000\"",
                        "1100 sent BuyQuantityEdit WM_SETTEXT \"1000\"",
                        "1100 input main switch to",
                    }));
}

// The client's list has no item at the order type's index: the combo then
// selects nothing, and the order is not pressed with whatever type it had.
TEST_F(BuySellTest, AnOrderTypeTheClientsListDoesNotHave_IsNotPressed) {
    desktop.SetComboItems(roles[Role::SellTypeCombo], {"限价委托", "a", "b"});  // 深圳's type is item 4
    bar.code = "000001";
    PlaceSell(driver, bar, settings, true);
    // This journal is not cleared before the second sell, so the single click counted at the end
    // belongs to that sell alone.
    for (const std::string& line : Messages())
        EXPECT_EQ(line.find("SellButton"), std::string::npos) << line;
    bar.limitOrder = true;  // item 0: pressed
    PlaceSell(driver, bar, settings, true);
    int clicks = 0;
    for (const std::string& line : Messages())
        clicks += line.find("SellButton WM_LBUTTONUP") != std::string::npos;
    EXPECT_EQ(clicks, 1);
}

TEST_F(BuySellTest, ASellInsideABuysCodeWaitDoesNotChangeTheBuy) {
    settings.SetChecked(name::cbSubmit, true);
    // The buy entered its code at 200 and waits until 400, so the sell starts in the middle. It
    // overwrites the bar the buy was started from, but the two sides have their own boxes on the
    // page.
    desktop.ScheduleAt(250, [&] {
        bar.code = "000001";
        bar.count = "200";
        btSellClick(driver, bar, settings);
    });
    btBuyClick(driver, bar, settings);
    EXPECT_EQ(TextOf(Role::SellCodeEdit), "000001");
    EXPECT_EQ(TextOf(Role::SellQuantityEdit), "200");
    EXPECT_EQ(TextOf(Role::BuyCodeEdit), "600000");
    EXPECT_EQ(TextOf(Role::BuyQuantityEdit), "1000");
    // Counting the button-up messages shows that neither order is lost and neither is pressed
    // twice.
    int buyClicks = 0, sellClicks = 0;
    for (const std::string& line : Messages()) {
        buyClicks += line.find("BuyButton WM_LBUTTONUP") != std::string::npos;
        sellClicks += line.find("SellButton WM_LBUTTONUP") != std::string::npos;
    }
    EXPECT_EQ(buyClicks, 1);
    EXPECT_EQ(sellClicks, 1);
}

// The same commands against the trading client model, which switches pages,
// fills its quote and maximum labels after a delay and books what it is sent.
class ClientBuySellTest : public ::testing::Test {
protected:
    ClientBuySellTest() : client(desktop, sim::ClientConfig::Example()) {
        desktop.SetProgram(&client);
        client.Start();
        bar.code = "600000";
        bar.count = "1000";
    }
    std::string Text(std::string_view role) { return desktop.GetText(client.ControlWindow(role)); }

    sim::SimDesktop desktop;
    Driver driver{desktop, desktop, desktop, desktop};
    sim::TradingClient client;
    settings::Settings settings;
    testing::RecordingBar bar;
};

TEST_F(ClientBuySellTest, AuctionBuyIsBookedAtTheConfiguredLevelAndTheHoldingsAreReadAfterwards) {
    desktop.SetLocalTime(At(kWed, 9, 20, 0));
    settings.SetChecked(name::cbSubmit, true);
    btBuyClick(driver, bar, settings);
    ASSERT_EQ(client.Orders().size(), 1u);
    const sim::Order& order = client.Orders()[0];
    EXPECT_EQ(order.side, sim::Side::Buy);
    EXPECT_EQ(order.code, "600000");
    EXPECT_EQ(order.type, 0);  // the limit order during the auction
    EXPECT_EQ(order.quantity, 1000);
    EXPECT_EQ(sim::FormatFen(order.price), "10.51");  // priced at 卖四价 10.54, filled at the ask
    EXPECT_EQ(desktop.Foreground(), client.MainWindow());
    const std::vector<std::string> codes = HoldingCodes(driver.holdings());
    EXPECT_NE(std::find(codes.begin(), codes.end(), "600000"), codes.end());
}

TEST_F(ClientBuySellTest, ShenzhenSellUsesTheMarketOrderTypeAndSubmitOffBooksNothing) {
    bar.code = "000002";
    bar.count = "2300";
    PlaceSell(driver, bar, settings, false);
    EXPECT_EQ(Text("SellCodeEdit"), "000002");
    EXPECT_EQ(desktop.GetComboSelection(client.ControlWindow("SellTypeCombo")), 4);
    EXPECT_EQ(Text("SellQuantityEdit"), "2300");
    EXPECT_TRUE(client.Orders().empty());

    PlaceSell(driver, bar, settings, true);
    // The button messages are posted, not sent, so the client has to run before the order can be
    // found among its orders.
    desktop.Settle();
    ASSERT_EQ(client.Orders().size(), 1u);
    EXPECT_EQ(client.Orders()[0].side, sim::Side::Sell);
    EXPECT_EQ(client.Orders()[0].type, 4);
    EXPECT_EQ(client.Orders()[0].quantity, 2300);
}

// A command inside a buy's code or type wait that enters its own code (an
// order on the other side, a quantity tool's query on this one) changes the
// page's code, quotes and maximum: the buy starts again from its code, so
// it goes out with its own stock, price and quantity.
struct NestedEntry {
    const char* what;
    std::uint64_t at;  // the buy: F6 at 0, its code at 200, its type at 400
    bool sell;         // else the buy side's maximum query for 000001
    // What the client booked, in booking order, each as side, code, quantity and fill price. A
    // nested sell comes first because it finishes inside the buy's wait.
    std::vector<std::string> orders;
};

// GoogleTest finds this by argument lookup and uses it to show the parameter; without it, a
// failure would print the struct's raw bytes.
void PrintTo(const NestedEntry& c, std::ostream* os) {
    *os << c.what;
}

class NestedEntryTest : public ClientBuySellTest, public ::testing::WithParamInterface<NestedEntry> {};

TEST_P(NestedEntryTest, TheOuterEntryStartsAgainFromItsCode) {
    settings.SetChecked(name::cbSubmit, true);
    bar.limitOrder = true;
    // ScheduleAt takes a time on the desktop's clock, so the offset is added to Elapsed() to count
    // from the start of the buy.
    desktop.ScheduleAt(desktop.Elapsed() + GetParam().at, [&] {
        if (!GetParam().sell) {
            // The 8000 belongs to 000001, so the query really did put another stock on the page in
            // the middle of the buy.
            EXPECT_EQ(QueryMaxQuantity(driver, bar, settings, "000001", true), "8000");
            return;
        }
        bar.code = "000002";
        bar.count = "300";
        btSellClick(driver, bar, settings);
    });
    btBuyClick(driver, bar, settings);
    std::vector<std::string> orders;
    for (const sim::Order& o : client.Orders())
        orders.push_back(std::string(o.side == sim::Side::Buy ? "buy " : "sell ") + o.code + " " +
                         std::to_string(o.quantity) + " " + sim::FormatFen(o.price));
    // Limit orders at 卖四价 and 买四价, filled at the best price.
    EXPECT_EQ(orders, GetParam().orders);
}

// The generated names are Case0 to Case3, because test names may not contain the spaces found in
// what.
INSTANTIATE_TEST_SUITE_P(
    Cases, NestedEntryTest,
    ::testing::Values(
        NestedEntry{"a sell in the type wait", 450, true, {"sell 000002 300 8.01", "buy 600000 1000 10.51"}},
        NestedEntry{"a sell in the code wait", 250, true, {"sell 000002 300 8.01", "buy 600000 1000 10.51"}},
        NestedEntry{"the maximum query in the code wait", 250, false, {"buy 600000 1000 10.51"}},
        NestedEntry{"the maximum query in the type wait", 450, false, {"buy 600000 1000 10.51"}}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(ClientBuySellTest, MaximumQuantitiesComeFromTheClientsLabels) {
    // The query gives the client 100 ms after F6; this client takes 150 ms to
    // leave another page, so the first query finds no order page yet.
    EXPECT_EQ(QueryMaxQuantity(driver, bar, settings, "600000", true), "");
    // The first query gave up 100 ms after F6. Another 100 ms takes the client past its 150 ms, so
    // the next query finds the page.
    desktop.RunFor(100);
    ASSERT_EQ(client.Page(), "order");
    // 100,000.00 / 10.51 is about 9514 shares, cut down to whole hundreds: 9500.
    EXPECT_EQ(QueryMaxQuantity(driver, bar, settings, "600000", true), "9500");  // 100,000.00 at 10.51
    EXPECT_EQ(QueryMaxQuantity(driver, bar, settings, "000002", false), "2300");
    EXPECT_EQ(QueryMaxQuantity(driver, bar, settings, "600519", false), "0");
    EXPECT_TRUE(client.Orders().empty());
    // A query enters the code to make the client work out the maximum, but never fills in a
    // quantity.
    EXPECT_EQ(Text("BuyQuantityEdit"), "");
}

// F6 is posted at 0 but handled only at 400, when the client is free. The 200 ms wait counts from
// there, so F1 and the code arrive at 600 and the quantity at 1000. Counted from the posting, the
// wait would be over while the client was still busy.
TEST_F(ClientBuySellTest, ABusyClientTakesTheKeysBeforeTheTextsSentAfterThem_AndTheWaitRunsFromTheClient) {
    PlaceBuy(driver, bar, settings, false);  // the client is on its order page from here on
    desktop.RunFor(1000);
    // Remembers where the first buy's entries end, so that only those of the second are compared.
    const std::size_t from = client.Journal().size();
    const std::uint32_t start = desktop.TickCount();
    // A text is sent, so a busy client would handle it as soon as it is
    // free, ahead of the keys posted before it.
    desktop.KeepProgramBusy(400);
    bar.code = "000002";
    PlaceBuy(driver, bar, settings, false);

    std::vector<std::string> inputs;
    for (std::size_t i = from; i < client.Journal().size(); ++i) {
        const std::string& line = client.Journal()[i];
        // A journal line starts with its time and a space. The time is made relative to start, and
        // only key and text entries are kept; rfind with position 0 tests for a prefix.
        const std::size_t space = line.find(' ');
        const std::string what = line.substr(space + 1);
        if (what.rfind("key ", 0) == 0 || what.rfind("text ", 0) == 0)
            inputs.push_back(std::to_string(std::stoul(line.substr(0, space)) - start) + " " + what);
    }
    EXPECT_EQ(inputs, (std::vector<std::string>{
                          "400 key F6 MainWindow",
                          "600 key F1 OrderPage",
                          "600 text BuyCodeEdit \"000002\"",
                          "1000 text BuyQuantityEdit \"1000\"",
                      }));
}

TEST_F(ClientBuySellTest, AHotkeyBuyInsideABuysWaitIsBookedFirstAndTheFirstKeepsItsOwnOrder) {
    settings.SetChecked(name::cbSubmit, true);
    bar.limitOrder = true;
    // At 150 the first buy is still in its wait after F6 and has not entered a code, so there is
    // nothing of its own on the page for the second buy to overwrite.
    desktop.ScheduleAt(desktop.Elapsed() + 150, [&] {
        bar.code = "000002";
        bar.count = "300";
        btBuyClick(driver, bar, settings);
    });
    btBuyClick(driver, bar, settings);
    ASSERT_EQ(client.Orders().size(), 2u);
    EXPECT_EQ(client.Orders()[0].code, "000002");
    EXPECT_EQ(client.Orders()[0].quantity, 300);
    EXPECT_EQ(client.Orders()[1].code, "600000");
    EXPECT_EQ(client.Orders()[1].quantity, 1000);
}

}  // namespace
}  // namespace kb::driver
