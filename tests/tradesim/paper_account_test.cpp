/*
 * Tests the simulated broker's account without any window: orders go straight to PaperAccount and
 * the results are read from its cash, holdings, orders and journal. The fixture owns the quotes
 * that the accounts price against and the journal that their log callback fills. Some tests build
 * a fresh account for each table row, so that order numbers and cash start over, while the others
 * carry one account through several steps. Money is counted in Fen, hundredths of the currency
 * unit, so 10.51 is 1051.
 */
#include "sim/client/paper_account.h"

#include <algorithm>
#include <gtest/gtest.h>

#include "sim/client/trading_client.h"

namespace kb::sim {
namespace {

constexpr Fen kCash = 10'000'000;  // 100,000.00

// Members are initialised in the order they are declared, not in the order of the constructor's
// list. The quotes must therefore stay above the account that is built from them, and the journal
// above the account whose log callback writes to it.
class AccountTest : public ::testing::Test {
protected:
    AccountTest()
        : quotes(ClientConfig::Example().quotes), account(kCash, ClientConfig::Example().holdings, quotes, Log()) {}

    // The callback captures the fixture, so the fresh accounts that tests build with it write to
    // the same journal as the account member.
    std::function<void(const std::string&)> Log() {
        return [this](const std::string& line) { journal.push_back(line); };
    }
    // Type 0 is a limit order. The final 7 is the order's time in milliseconds, an arbitrary value
    // for these tests.
    Placement Place(Side side, std::string code, std::string price, std::string quantity, int type = 0) {
        return account.Place({side, std::move(code), std::move(price), std::move(quantity), type}, 7);
    }
    // A stock that is not held counts as 0 available, so callers need no null check.
    std::int64_t Available(const std::string& code) {
        const Holding* h = account.FindHolding(code);
        return h == nullptr ? 0 : h->available;
    }

    Quotes quotes;
    std::vector<std::string> journal;
    PaperAccount account;
};

// Example: 600000 asks 10.51 bids 10.50 and 5000 are held; 000002 bids 8.01
// and 2300 are held; 300750 has no ask; nothing of 000001 is held.
TEST_F(AccountTest, EachRuleRefusesInTheClientsWordsAndChangesNothing) {
    // shown is the exact refusal the trader sees; logged is a piece of the journal line, which
    // carries the numbers behind the refusal.
    struct Case {
        Side side;
        const char *code, *price, *quantity;
        int type;
        const char *shown, *logged;
    } cases[] = {
        {Side::Buy, " 999999 ", "1.00", "100", 0, "证券代码不存在", "reject buy \"999999\": unknown stock code"},
        {Side::Buy, "600000", "10.51", "1.5", 0, "委托数量不正确", "quantity \"1.5\" is not a positive whole number"},
        {Side::Sell, "600000", "10.51", "-100", 0, "委托数量不正确", "not a positive whole number"},
        {Side::Buy, "600000", "-", "100", 0, "委托价格不正确", "price \"-\" is not a valid price"},
        {Side::Buy, "300750", "", "100", 1, "没有对手方报价，市价委托失败", "no ask for a market order"},
        {Side::Buy, "600000", "10.51", "150", 0, "买入数量必须是100股的整数倍", "150 is not a multiple of 100"},
        // Cash is held at the fill price, the ask: 9600 at 10.51 is 100,896.00.
        {Side::Buy, "600000", "11.00", "9600", 0, "可用资金不足", "needs 100896.00, cash is 100000.00"},
        {Side::Sell, "000001", "12.34", "100", 0, "可用股份不足", "exceeds available 0"},
        {Side::Sell, "600000", "10.50", "5100", 0, "可用股份不足", "exceeds available 5000"},
        {Side::Sell, "600000", "10.50", "150", 0, "零股须一次全部卖出", "odd lot 150 only when selling all available"},
    };
    // All rows share one account. This works because a refusal changes nothing, so each row still
    // meets the full cash and holdings.
    for (const Case& c : cases) {
        const Placement placed = Place(c.side, c.code, c.price, c.quantity, c.type);
        // Order numbers start at 1, which leaves 0 to mean refused.
        EXPECT_EQ(placed.number, 0) << c.logged;
        EXPECT_EQ(placed.refusal, c.shown) << c.logged;
        EXPECT_NE(journal.back().find(c.logged), std::string::npos) << journal.back();
    }
    EXPECT_TRUE(account.Orders().empty());
    EXPECT_EQ(account.Cash(), kCash);
    EXPECT_EQ(Available("600000"), 5000);
}

TEST_F(AccountTest, AnOrderThatMeetsTheBestCounterPriceFillsThereOthersWaitHoldingCashOrShares) {
    // orderPrice is the fill price of a filled order and the limit of an open one. A buy limited
    // to 10.60 meets the ask of 10.51, so it is booked at 1051 and 100 shares take 105100 from the
    // cash.
    struct Case {
        Side side;
        const char *code, *price, *quantity;
        int type;
        OrderStatus status;
        Fen orderPrice, cashChange;
        std::int64_t availableChange;  // of the code
        const char* typeName;
    } cases[] = {
        {Side::Buy, "600000", "10.60", "100", 0, OrderStatus::Filled, 1051, -105100, 0, "限价委托"},
        {Side::Buy, "600000", "10.40", "100", 0, OrderStatus::Open, 1040, -104000, 0, "限价委托"},
        {Side::Buy, "600000", "", "100", 1, OrderStatus::Filled, 1051, -105100, 0, "1-最优五档成交剩余撤销"},
        {Side::Sell, "600000", "10.50", "300", 0, OrderStatus::Filled, 1050, Fen{300} * 1050, -300, "限价委托"},
        {Side::Sell, "600000", "10.90", "300", 0, OrderStatus::Open, 1090, 0, -300, "限价委托"},
        // An odd lot goes when it is everything available; a market order
        // takes the bid.
        {Side::Sell, "000002", "", "2300", 4, OrderStatus::Filled, 801, Fen{2300} * 801, -2300,
         "4-最优五档即时成交剩余撤销"},
        // A type the exchange's list lacks reads as a limit order.
        {Side::Buy, "600000", "10.40", "100", 9, OrderStatus::Open, 1040, -104000, 0, "限价委托"},
    };
    for (const Case& c : cases) {
        // A fresh account for each row makes the order number 1 and lets the cash change be
        // measured from kCash.
        PaperAccount fresh(kCash, ClientConfig::Example().holdings, quotes, Log());
        // MaxSellable gives 0 for a stock not held, so it serves as the starting point for bought
        // stocks as well.
        const std::int64_t before = fresh.MaxSellable(c.code);
        const Placement placed = fresh.Place({c.side, c.code, c.price, c.quantity, c.type}, 7);
        ASSERT_EQ(placed.number, 1) << c.code << " " << c.price << ": " << placed.refusal;
        const Order& o = fresh.Orders().at(0);
        EXPECT_EQ(o.status, c.status) << c.price;
        EXPECT_EQ(o.price, c.orderPrice) << c.price;
        EXPECT_EQ(o.typeName, c.typeName) << c.price;
        EXPECT_EQ(o.millis, 7u);
        EXPECT_EQ(fresh.Cash() - kCash, c.cashChange) << c.price;
        // Selling all 2300 of 000002 removes the holding. The null pointer then counts as 0, and 0
        // - 2300 gives the expected change.
        const Holding* h = fresh.FindHolding(c.code);
        EXPECT_EQ((h == nullptr ? 0 : h->available) - before, c.availableChange) << c.price;
    }
}

TEST_F(AccountTest, BoughtSharesAverageTheCostAndAreNotAvailableWhileASoldOutHoldingGoes) {
    ASSERT_EQ(Place(Side::Buy, "600000", "10.51", "5000").number, 1);
    const Holding* h = account.FindHolding("600000");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->balance, 10000);
    EXPECT_EQ(h->available, 5000);
    // The average is weighted by shares and cut to a whole fen: 10,155,000 / 10,000 is 1015.5 and
    // becomes 1015, which HoldingsText shows as 10.15.
    EXPECT_EQ(h->cost, (980 * 5000 + 1051 * 5000) / 10000);
    // 5000 shares at 10.51 cost 52,550.00, which leaves 47,450.00 of the 100,000.00.
    EXPECT_EQ(journal.back(), "fill #1 buy 600000 qty 5000 at 10.51; cash 47450.00");

    // The limit of 8.00 is below the bid of 8.01, so the whole holding sells at once.
    ASSERT_EQ(Place(Side::Sell, "000002", "8.00", "2300").number, 2);
    EXPECT_EQ(account.FindHolding("000002"), nullptr);
    // The last column is the profit on the whole balance from the cut cost: (10.50 - 10.15) x
    // 10,000 = 3500.00.
    EXPECT_NE(account.HoldingsText().find("600000\t浦发银行\t10000\t5000\t5000\t10.15\t10.50\t3500.00"),
              std::string::npos)
        << account.HoldingsText();
}

TEST_F(AccountTest, EachCancelScopeCancelsItsOpenOrdersAndGivesBackWhatTheyHeld) {
    struct Case {
        CancelScope scope;
        std::vector<int> cancelled;  // order numbers
    } cases[] = {
        {CancelScope::All, {1, 2, 3}},
        {CancelScope::Buys, {1, 3}},
        {CancelScope::Sells, {2}},
        {CancelScope::Last, {3}},
    };
    for (const Case& c : cases) {
        PaperAccount fresh(kCash, ClientConfig::Example().holdings, quotes, Log());
        // The first three prices miss the counter price and stay open as #1 to #3. The fourth
        // meets the ask of 12.35, so the last open order is #3 and not #4.
        fresh.Place({Side::Buy, "600000", "10.00", "100", 0}, 0);
        fresh.Place({Side::Sell, "600000", "11.00", "300", 0}, 0);
        fresh.Place({Side::Buy, "000001", "12.00", "200", 0}, 0);
        fresh.Place({Side::Buy, "000001", "12.40", "100", 0}, 0);  // fills: never cancelled
        // The two open buys hold 1,000.00 and 2,400.00. The open sell holds shares, not cash.
        const Fen cashHeld = 100 * 1000 + 200 * 1200;
        ASSERT_EQ(fresh.OpenOrders().size(), 3u);
        EXPECT_EQ(fresh.Cancel(c.scope), static_cast<int>(c.cancelled.size())) << CancelScopeName(c.scope);
        Fen cashBack = 0;
        for (const Order& o : fresh.Orders()) {
            const bool cancelled = std::find(c.cancelled.begin(), c.cancelled.end(), o.number) != c.cancelled.end();
            EXPECT_EQ(o.status == OrderStatus::Cancelled, cancelled) << CancelScopeName(c.scope) << " #" << o.number;
            // Only a cancelled buy returns cash; a cancelled sell gives back shares, which
            // MaxSellable checks below.
            if (cancelled && o.side == Side::Buy)
                cashBack += o.quantity * o.price;
        }
        // The filled buy of 100 at 12.35 stays paid in every scope. For Last, 10,000,000 - 340,000
        // - 123,500 + 240,000 = 9,776,500.
        EXPECT_EQ(fresh.Cash(), kCash - cashHeld - Fen{100} * 1235 + cashBack) << CancelScopeName(c.scope);
        const bool sellCancelled = fresh.Orders()[1].status == OrderStatus::Cancelled;
        EXPECT_EQ(fresh.MaxSellable("600000"), sellCancelled ? 5000 : 4700) << CancelScopeName(c.scope);
    }
    // Nothing left to cancel says so.
    account.Cancel(CancelScope::Last);
    // This account has had no orders at all, yet the cancel still writes a journal line.
    EXPECT_EQ(journal.back(), "cancel last: nothing to cancel");
}

TEST_F(AccountTest, TheMaximumToBuyIsWholeLotsAtTheAskOrTheLastPriceWithoutOne) {
    // 10,000,000 / 1051 is 9514 shares, cut down to whole lots of 100.
    EXPECT_EQ(account.MaxBuyable("600000"), 9500);  // 100,000 / 10.51
    EXPECT_EQ(account.MaxBuyable("300750"), 400);   // no ask: 100,000 / 220.00
    EXPECT_EQ(account.MaxBuyable("999999"), 0);
    EXPECT_EQ(account.MaxSellable("000002"), 2300);
    EXPECT_EQ(account.MaxSellable("000001"), 0);
    // The account reads the fixture's quotes rather than a copy, so the change counts at once.
    // With neither an ask nor a last price there is nothing to divide by, and the maximum is 0.
    quotes["300750"].last = "-";
    EXPECT_EQ(account.MaxBuyable("300750"), 0);
}

}  // namespace
}  // namespace kb::sim
