/*
 * Checks how an order quantity is worked out, first in the text functions and then in SetCount,
 * which fills the quantity box. The functions take and give text, with an empty or missing result
 * for what they cannot compute. SetCount runs against a simulated client whose journal shows which
 * questions it was asked. A sale is answered from the holdings when the code is held and by the
 * client otherwise; a purchase goes to the client. The fixture keeps a box that was emptied apart
 * from one that was left alone.
 */
#include "quantity/order_quantity.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "tests/driver/recording_bar.h"
#include "tests/quantity/quantity_fixture.h"

namespace kb::quantity {
namespace {

// The share is taken first and then raised to the next multiple of 100: 1/2 of 700 is 350 and
// gives 400, while 1/3 of 300 is exactly 100 and stays.
TEST(FractionQuantity, RoundsUpToWholeLots_ExceptTheWholeAmount) {
    struct Case {
        const char* fraction;
        std::int32_t total;
        const char* expected;
    };
    const Case cases[] = {
        {"1/2", 700, "400"},
        {"1/3", 1000, "400"},
        {"3/4", 1000, "800"},
        {"1/2", 50, "100"},  // more than the amount: lots only go up
        {"1/2", 0, "0"},
        {"3/4", 0, "0"},
        {"2/2", 150, "200"},
        {"1/1", 150, "150"},
        {"1/1", 0, "0"},
        {"1/3", 300, "100"},  // an exact lot is not rounded up
        {"1/10", 1000, "100"},
        {"1/10", 1001, "200"},
        {"2/3", 2300, "1600"},
        {"1/8", 2300, "300"},
        // Only the text "1/1" is the whole amount.
        {"01/1", 150, "200"},
        {"1/01", 150, "200"},
        {"+1/1", 150, "200"},
        // Up is toward zero for a negative amount.
        {"1/2", -700, "-300"},
        {"1/2", -50, "0"},
        // Products beyond 32 bits are not wrapped.
        {"3/4", 2147483647, "1610612800"},
        {"2/1", 2000000000, "4000000000"},
        {"1/2", 2147483647, "1073741900"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FractionQuantity(c.fraction, c.total), c.expected) << c.fraction << " of " << c.total;
}

// Empty text, not "0", marks a fraction that cannot be read, so it stays distinct from a share of
// nothing. Blanks, full-width signs, a zero or negative denominator and a number too large are all
// refused.
TEST(FractionQuantity, MalformedFractionGivesEmptyText) {
    for (const char* fraction :
         {"",     "1",    "12",   "1/",    "/2",   "/12", "12/",  "1/0",   "1/-2",  "a/2",          "1/b",
          " 1/2", "1/2 ", "1 /2", "1/2/3", "1//2", "½",   "1／2", "1/2.5", "0.5/1", "1/99999999999"})
        EXPECT_EQ(FractionQuantity(fraction, 700), "") << '"' << fraction << '"';
}

TEST(AvailableFor, TheFirstExactMatchOfTheCode) {
    // 600000 appears twice, and the first row's 800 must win over 999.
    const driver::Holdings h = {
        {"600000", "", "", "800"}, {"00000A", "", "", "5"}, {"600000", "", "", "999"}, {"000002", "", "", "1.5"}};
    // The shorter and longer codes catch a match by prefix, and " 600000" shows that this function
    // does not trim. The balance comes back as the grid's text, so "1.5" is returned unjudged.
    const std::pair<const char*, const char*> cases[] = {
        {"600000", "800"}, {"000002", "1.5"}, {"00000A", "5"}, {"00000a", ""},
        {" 600000", ""},   {"60000", ""},     {"6000000", ""}, {"", ""},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(AvailableFor(h, code), expected) << '"' << code << '"';
    EXPECT_EQ(AvailableFor(driver::Holdings{}, "600000"), "");
}

// The limit applies to the result: 1073741823 doubles to 2147483646, which fits, while 1073741824
// gives 2147483648, one above the largest 32-bit value.
TEST(DoubledQuantity, TwiceAWholeNumber_NothingForOtherTextOrBeyond32Bits) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"300", "600"},
        {" 300 ", "600"},
        {"0", "0"},
        {"-5", "-10"},
        {"1073741823", "2147483646"},
        {"1073741824", std::nullopt},
        {"-1073741825", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"abc", std::nullopt},
        {"1.5", std::nullopt},
        {"300股", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(DoubledQuantity(text), expected) << '"' << text << '"';
}

class SetCountTest : public ::testing::Test {
protected:
    explicit SetCountTest(sim::ClientConfig config = testing::Holdings()) : sim(std::move(config)) {}

    // What the box was set to, or nullopt when it was left alone.
    std::optional<std::string> Run(const std::string& code, const std::string& fraction, bool buySide) {
        // Each run starts with no recorded events and notes where the client's journal stands, so
        // Journal() shows this run alone. The holdings kept by the driver carry over from run to
        // run, which some tests rely on.
        bar.code = code;
        bar.events.clear();
        since = sim.client.Journal().size();
        driver::ClientCommand command(driver, bar, fraction + " 仓");
        const bool set = SetCount(
            driver, bar, settings, fraction, buySide, [&](const std::string& text) { bar.WriteCount(text); }, command);
        const std::vector<std::string> writes = bar.Texts("count");
        // The returned flag must agree with the box: true exactly when something was written, even
        // if that was empty text.
        EXPECT_EQ(set, !writes.empty());
        why = command.report.notSent;
        EXPECT_LE(writes.size(), 1u);
        EXPECT_TRUE(bar.Messages().empty());
        if (writes.empty())
            return std::nullopt;
        return writes.front();
    }
    std::vector<std::string> Journal(const std::string& fragment) const { return sim.JournalSince(since, fragment); }

    testing::ClientDesktop sim;
    // Built from sim.desktop, so `sim` has to stay declared before it.
    driver::Driver driver{sim.desktop, sim.desktop, sim.desktop, sim.desktop};
    settings::Settings settings;
    driver::testing::RecordingBar bar;
    std::size_t since = 0;
    std::string why;  // why the last run left the box, or why its read stopped
};

TEST_F(SetCountTest, SellSide_HeldCode_TakesTheFractionOfTheAvailableBalance_WithoutAskingTheClient) {
    // Half of 2300 is 1150, raised to 1200. Below, a third of 5000 is 1666.7 and gives 1700.
    EXPECT_EQ(Run("000002", "1/2", false), "1200");
    EXPECT_EQ(Journal("copy holdings").size(), 1u);
    EXPECT_TRUE(Journal("CodeEdit").empty());
    // The blanks around the code are removed before the lookup, since AvailableFor itself matches
    // exactly.
    EXPECT_EQ(Run(" 600000 ", "1/3", false), "1700");
    EXPECT_EQ(Run("600000", "1/1", false), "5000");
    EXPECT_EQ(bar.codeReads, 3);
}

TEST_F(SetCountTest, SellSide_CodeNotHeld_AsksTheClientsSellSide) {
    // The "0" is the client's answer for a code without a position, and it is written to the box
    // like any other amount.
    EXPECT_EQ(Run("000001", "1/2", false), "0");
    EXPECT_EQ(Journal("copy holdings").size(), 1u);
    EXPECT_EQ(Journal("text SellCodeEdit \"000001\"").size(), 1u);
    EXPECT_EQ(Journal("quote sell 000001").size(), 1u);
    EXPECT_TRUE(Journal("BuyCodeEdit").empty());
}

TEST_F(SetCountTest, BuySide_AsksTheClientsBuySide_AndDoesNotReadTheHoldings) {
    sim.ToOrderPage();
    // Half of 9500 is 4750, raised to 4800; the 5000 held would have given 2500.
    EXPECT_EQ(Run("600000", "1/2", true), "4800");  // held, but 9500 buyable
    EXPECT_TRUE(Journal("copy holdings").empty());
    EXPECT_EQ(Journal("text BuyCodeEdit \"600000\"").size(), 1u);
    EXPECT_TRUE(Journal("SellCodeEdit").empty());
    EXPECT_EQ(Run("000001", "1/1", true), "8000");
    EXPECT_TRUE(sim.client.OpenOrders().empty());
}

TEST_F(SetCountTest, MalformedFractionEmptiesTheBox_OnceAnAmountIsFound) {
    sim.ToOrderPage();
    // The amount comes from the holdings here and from the client in the next line, and both paths
    // must write the empty text.
    EXPECT_EQ(Run("600000", "1/0", false), "");
    EXPECT_EQ(Run("000001", "x", true), "");
}

TEST_F(SetCountTest, EmptyCode_DoesNothingAtAll) {
    for (const char* code : {"", "   "}) {
        // The fraction is malformed as well, so a run that got past the empty code would show up
        // as an emptied box.
        EXPECT_EQ(Run(code, "1/0", false), std::nullopt);
        EXPECT_TRUE(sim.desktop.Journal().empty());
    }
}

TEST_F(SetCountTest, TheCodeIsReadOnce_ACodeArrivingDuringTheWaitsIsNotUsed) {
    // Fires on the virtual clock while the command waits. Reading the code again would find
    // 000002, which is held, and give 2300 in place of 0.
    sim.desktop.ScheduleAfter(10, [&] { bar.code = "000002"; });
    EXPECT_EQ(Run("000001", "1/1", false), "0");
    EXPECT_EQ(bar.codeReads, 1);
    EXPECT_EQ(Journal("text SellCodeEdit \"000001\"").size(), 1u);
    EXPECT_TRUE(Journal("000002").empty());
}

TEST_F(SetCountTest, ClientGone_SellSideAnswersFromTheLastHoldingsRead_OrLeavesTheBox) {
    // This run fills the driver's holdings, which the later answers without the client depend on.
    ASSERT_EQ(Run("000002", "1/2", false), "1200");
    sim.client.Stop();
    EXPECT_EQ(Run("000002", "1/1", false), "2300");
    EXPECT_EQ(Run("000001", "1/1", false), std::nullopt);
    EXPECT_EQ(why, "交易系统没有运行");
    // 600000 is in the kept holdings, but they say nothing about what can be bought, so the box is
    // left.
    EXPECT_EQ(Run("600000", "1/2", true), std::nullopt);
    EXPECT_EQ(why, "交易系统没有运行");
}

TEST_F(SetCountTest, ADialogInTheWay_AnswersFromTheLastHoldingsRead_AndAsksTheClientNothing) {
    ASSERT_EQ(Run("000002", "1/2", false), "1200");
    sim.client.ShowNotice("提示", {"系统维护"});
    // Cleared after the dialog is up, so the journal checked at the end covers just the two runs
    // that follow.
    sim.desktop.ClearJournal();
    EXPECT_EQ(Run("000002", "1/1", false), "2300");
    EXPECT_EQ(Run("000001", "1/1", false), std::nullopt);
    EXPECT_EQ(why, "交易系统有对话框没有关闭：【提示】系统维护");
    EXPECT_TRUE(sim.desktop.Journal().empty());
}

sim::ClientConfig OddBalances() {
    sim::ClientConfig config = testing::Holdings();
    config.holdings = {{"600000", "浦发银行", 3000000000, 3000000000, 980},
                       // The grid's cells are whatever the client writes: TABs in
                       // the name move "800.5" into the available column.
                       {"000002", "万科A\t1000\t800.5", 1000, 1000, 1020}};
    return config;
}

class SetCountOddHoldingsTest : public SetCountTest {
protected:
    // The client is started while the base class is constructed, so the odd balances must be
    // handed over here and cannot be set in a test body.
    SetCountOddHoldingsTest() : SetCountTest(OddBalances()) {}
};

// A held code with an unusable balance is not treated as one that is not held: there is no
// fallback to the client. 3000000000 is above 2147483647, and 800.5 is not whole.
TEST_F(SetCountOddHoldingsTest, HeldCodeWhoseBalanceIsNotA32BitWholeNumber_LeavesTheBox_AndDoesNotAskTheClient) {
    for (const char* code : {"600000", "000002"}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(Run(code, "1/2", false), std::nullopt);
        EXPECT_EQ(Journal("copy holdings").size(), 1u);
        EXPECT_TRUE(Journal("CodeEdit").empty());
    }
    // Confirms that both texts reached the driver, so the runs above stopped at the balances and
    // not at missing rows.
    ASSERT_EQ(HoldingAvailable(driver.holdings()), (std::vector<std::string>{"3000000000", "800.5"}));
}

}  // namespace
}  // namespace kb::quantity
