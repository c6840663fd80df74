#include "quantity/reductions.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "driver/answer_watch.h"
#include "driver/holdings.h"
#include "quantity/order_quantity.h"
#include "tests/quantity/quantity_fixture.h"
#include "ui/headless/headless_backend.h"

namespace kb::app {
namespace {

using ui::headless::HeadlessBackend;
namespace name = settings::name;

// The bar on the headless widgets beside the simulated trading client.
struct Rig {
    explicit Rig(sim::ClientConfig config = quantity::testing::Holdings()) : sim(std::move(config)) {}

    // The orders the client booked, as "<code> <quantity>".
    std::vector<std::string> Sold() const {
        std::vector<std::string> out;
        for (const sim::Order& o : sim.client.Orders()) {
            EXPECT_EQ(o.side, sim::Side::Sell);
            out.push_back(o.code + " " + std::to_string(o.quantity));
        }
        return out;
    }

    // The virtual time of each journal line from `since` on that contains
    // fragment, counted from `start`.
    std::vector<std::uint64_t> TimesOf(std::size_t since, std::uint64_t start, const std::string& fragment) const {
        std::vector<std::uint64_t> out;
        for (const std::string& line : sim.JournalSince(since, fragment))
            out.push_back(std::stoull(line) - start);
        return out;
    }

    quantity::testing::ClientDesktop sim;
    HeadlessBackend backend;
    ui::Application app{backend};
    std::unique_ptr<TfrmMain> owned = [this] {
        app.SetTitle("Kitebar");
        return std::make_unique<TfrmMain>(app, Seams{sim.desktop, sim.desktop, sim.desktop, sim.desktop});
    }();
    TfrmMain& bar = *owned;
    settings::Settings& settings = bar.GetSettings();
};

struct ReduceBar : ::testing::Test, Rig {};

TEST_F(ReduceBar, OneKeyReduce_SellsTheRatioOfTheAvailableBalanceInWholeLots_AndSubmitsWithAutoSubmitOff) {
    struct Case {
        const char* ratio;
        const char* code;
        const char* quantity;
    };
    // 600000: 5000 available, 000002: 2300.
    const Case cases[] = {{"1/2", "600000", "2500"}, {"1/3", "000002", "800"}};
    ASSERT_FALSE(settings.Checked(name::cbSubmit));
    ASSERT_EQ(settings.SelectedItemText(name::cbCangWei), "1/2");
    for (const Case& c : cases) {
        settings.SetText(name::cbCangWei, c.ratio);
        bar.code.SetText(c.code);
        bar.count.SetText("");
        const std::size_t since = sim.client.Journal().size();
        const std::uint64_t start = sim.desktop.TickCount();
        bar.miSellPercent.Click();
        EXPECT_EQ(bar.count.Text(), c.quantity) << c.ratio;
        ASSERT_FALSE(sim.client.Orders().empty());
        EXPECT_EQ(sim.client.Orders().back().code, c.code);
        EXPECT_EQ(std::to_string(sim.client.Orders().back().quantity), c.quantity);
        // The holdings are read for the quantity, and again when the watch
        // for the client's answer ends (it says nothing here), past the
        // 1000 ms the sell is given.
        const auto copies = TimesOf(since, start, "copy holdings");
        const auto clicks = TimesOf(since, start, "click SellButton");
        ASSERT_EQ(copies.size(), 2u);
        ASSERT_EQ(clicks.size(), 1u);
        EXPECT_LT(copies[0], clicks[0]);
        EXPECT_EQ(TimesOf(since, start, "key F6 MainWindow").back(), clicks[0] + driver::kAnswerWatchMs);
    }
    EXPECT_EQ(Sold(), (std::vector<std::string>{"600000 2500", "000002 800"}));
    // The final read sees the reduced position.
    EXPECT_EQ(quantity::AvailableFor(bar.GetDriver().holdings(), "000002"), "1500");
    EXPECT_TRUE(backend.Messages().empty());
}

struct OddLotBar : ::testing::Test, Rig {
    static sim::ClientConfig Config() {
        sim::ClientConfig config = quantity::testing::Holdings();
        config.holdings.push_back({"000001", "平安银行", 150, 150, 1200});
        return config;
    }
    OddLotBar() : Rig(Config()) {}
};

TEST_F(OddLotBar, OneKeyClear_SellsTheWholeAvailableBalanceUnroundedWhateverTheRatio) {
    settings.SetText(name::cbCangWei, "1/4");
    bar.code.SetText("000001");
    bar.miSellOne.Click();
    EXPECT_EQ(bar.count.Text(), "150");
    EXPECT_EQ(Sold(), (std::vector<std::string>{"000001 150"}));
    EXPECT_EQ(quantity::AvailableFor(bar.GetDriver().holdings(), "000001"), "");
}

// Names the grid may well show: none at all (the cell is empty, and the
// client's next column is 冻结数量), and one with a quote.
struct OddNameBar : ::testing::Test, Rig {
    static sim::ClientConfig Config() {
        sim::ClientConfig config = quantity::testing::Holdings();
        config.holdings = {{"000001", "", 5000, 3000, 1200}, {"600036", "招商'银行", 1000, 1000, 3000}};
        return config;
    }
    OddNameBar() : Rig(Config()) {}
};

TEST_F(OddNameBar, OneKeyClearSellsTheAvailableAmountOfAHoldingWithoutAName) {
    bar.code.SetText("000001");
    bar.miSellOne.Click();
    EXPECT_EQ(Sold(), (std::vector<std::string>{"000001 3000"}));
}

TEST_F(OddNameBar, AllClearSellsAHoldingWhoseNameHasAQuote) {
    bar.miSellAll.Click();
    EXPECT_EQ(Sold(), (std::vector<std::string>{"000001 3000", "600036 1000"}));
}

TEST_F(ReduceBar, AllReduceAndAllClear_OneSellPerHoldingInGridOrder_500MsApart_Then1000MsToTheRead) {
    struct Case {
        ui::MenuItem* item;
        std::vector<std::string> sold;
        const char* lastCount;
    };
    // 300750 has nothing available: its quantity is 0 and nothing is
    // submitted for it.
    const Case cases[] = {
        {&bar.miSellALLPercent, {"600000 2500", "000002 1200"}, "0"},
        {&bar.miSellAll, {"600000 5000", "000002 2300"}, "0"},
    };
    for (const Case& c : cases) {
        Rig fresh;  // each command against the same three holdings
        fresh.bar.code.SetText("000001");
        const std::size_t since = fresh.sim.client.Journal().size();
        const std::uint64_t start = fresh.sim.desktop.TickCount();
        TfrmMain& b = fresh.bar;
        (c.item == &bar.miSellALLPercent ? b.miSellALLPercent : b.miSellAll).Click();
        EXPECT_EQ(fresh.Sold(), c.sold) << c.item->Caption();
        EXPECT_EQ(b.code.Text(), "300750");
        EXPECT_EQ(b.count.Text(), c.lastCount);

        // F6 opens every read and every order: read, 600000, 000002, 300750,
        // read. Each order's own waits end it 200 ms after its type.
        const auto f6 = fresh.TimesOf(since, start, "key F6 MainWindow");
        const auto clicks = fresh.TimesOf(since, start, "click SellButton");
        const auto types = fresh.TimesOf(since, start, "select SellTypeCombo");
        const auto copies = fresh.TimesOf(since, start, "copy holdings");
        ASSERT_EQ(f6.size(), 5u);
        ASSERT_EQ(clicks.size(), 2u);
        ASSERT_EQ(types.size(), 3u);
        ASSERT_EQ(copies.size(), 2u);
        EXPECT_EQ(f6[0], 0u);
        EXPECT_LT(copies[0], f6[1]);
        EXPECT_EQ(f6[2], clicks[0] + 500);
        EXPECT_EQ(f6[3], clicks[1] + 500);
        EXPECT_EQ(f6[4], types[2] + 200 + 500 + 1000);
        EXPECT_GT(copies[1], f6[4]);
        EXPECT_TRUE(fresh.backend.Messages().empty());
    }
}

TEST(NoHoldingsBar, AllReduceAndAllClear_SellNothing_ThenReadTheHoldingsAgain1000MsLater) {
    for (const bool reduce : {true, false}) {
        sim::ClientConfig empty = quantity::testing::Holdings();
        empty.holdings.clear();
        Rig rig(empty);
        const std::size_t since = rig.sim.client.Journal().size();
        const std::uint64_t start = rig.sim.desktop.TickCount();
        (reduce ? rig.bar.miSellALLPercent : rig.bar.miSellAll).Click();
        EXPECT_TRUE(rig.sim.client.Orders().empty());
        const auto f6 = rig.TimesOf(since, start, "key F6 MainWindow");
        const auto copies = rig.TimesOf(since, start, "copy holdings");
        ASSERT_EQ(f6.size(), 2u) << reduce;
        ASSERT_EQ(copies.size(), 2u) << reduce;
        EXPECT_GE(f6[1], copies[0] + 1000) << reduce;  // 1000 ms after the read ends
        EXPECT_GT(copies[1], f6[1]) << reduce;
    }
}

TEST_F(ReduceBar, AllReduce_UsesTheRatioOfTheMomentAndRoundsEachHoldingUpToLots) {
    settings.SetText(name::cbCangWei, "3/4");
    bar.miSellALLPercent.Click();
    EXPECT_EQ(Sold(), (std::vector<std::string>{"600000 3800", "000002 1800"}));
}

TEST_F(ReduceBar, WithoutTheClient_NoCommandOrdersOrShowsAnything) {
    driver::RefreshHoldings(bar.GetDriver(), bar, false);  // a read while the client ran
    sim.client.Stop();
    sim.desktop.ClearJournal();
    struct Case {
        ui::MenuItem* item;
        const char* code;
        const char* count;
    };
    const Case cases[] = {
        // The quantity of the last read, as the quantity tools give it.
        {&bar.miSellPercent, "600000", "2500"},
        {&bar.miSellOne, "600000", "5000"},
        {&bar.miSellALLPercent, "300750", "0"},  // the holdings of the last read
        {&bar.miSellAll, "300750", "0"},
    };
    for (const Case& c : cases) {
        bar.code.SetText("600000");
        bar.count.SetText("7");
        c.item->Click();
        EXPECT_EQ(bar.code.Text(), c.code) << c.item->Caption();
        EXPECT_EQ(bar.count.Text(), c.count) << c.item->Caption();
    }
    EXPECT_TRUE(sim.client.Orders().empty());
    EXPECT_TRUE(sim.desktop.Journal().empty());
    EXPECT_TRUE(backend.Messages().empty());
}

TEST_F(ReduceBar, OneKeyCommandsWithAnEmptyCodeBox_OrderNothingButStillReadTheHoldings) {
    for (ui::MenuItem* item : {&bar.miSellPercent, &bar.miSellOne}) {
        bar.count.SetText("500");
        const std::size_t since = sim.client.Journal().size();
        const std::uint64_t start = sim.desktop.TickCount();
        item->Click();
        EXPECT_EQ(bar.count.Text(), "500");
        EXPECT_EQ(TimesOf(since, start, "key F6 MainWindow"), (std::vector<std::uint64_t>{1000}));
    }
    EXPECT_TRUE(sim.client.Orders().empty());
}

TEST_F(ReduceBar, AHoldingsReadInsideAnAllClearWait_DoesNotChangeWhatItSells) {
    // 查询持仓 run 100 ms into the wait after the first order: 600000 is sold
    // out by then and gone from the new lists, which are one shorter.
    const std::uint64_t start = sim.desktop.Elapsed();
    sim.desktop.ScheduleAt(start + 1500, [this] { bar.miCheckStockList.Click(); });
    bar.miSellAll.Click();
    EXPECT_EQ(Sold(), (std::vector<std::string>{"600000 5000", "000002 2300"}));
    EXPECT_EQ(bar.code.Text(), "300750");
    ASSERT_EQ(backend.Messages().size(), 1u);  // the report of the nested read
    EXPECT_EQ(HoldingCodes(bar.GetDriver().holdings()), (std::vector<std::string>{"300750"}));
}

TEST_F(ReduceBar, TheCodePickedUpDuringAOneKeyReduce_DoesNotGetTheQuantityOfTheCodeItWasComputedFor) {
    bar.code.SetText("600000");
    const std::uint64_t start = sim.desktop.Elapsed();
    // Inside the holdings read of the quantity, as the pickup's timer would.
    sim.desktop.ScheduleAt(start + 150, [this] { bar.code.SetText("000002"); });
    bar.miSellPercent.Click();
    EXPECT_EQ(Sold(), (std::vector<std::string>{"600000 2500"}));
    EXPECT_EQ(bar.code.Text(), "600000");
}

struct HugeBalanceBar : ::testing::Test, Rig {
    static sim::ClientConfig Config() {
        sim::ClientConfig config = quantity::testing::Holdings();
        // Beyond 32 bits: not a whole number the quantity tools can take.
        config.holdings.insert(config.holdings.begin() + 1, {"000001", "平安银行", 3000000000, 3000000000, 1200});
        return config;
    }
    HugeBalanceBar() : Rig(Config()) {}
};

TEST_F(HugeBalanceBar, AllReduceStopsAtABalanceThatIsNotAWholeNumber_WithTheConversionMessage) {
    const std::size_t since = sim.client.Journal().size();
    bar.miSellALLPercent.Click();
    EXPECT_EQ(Sold(), (std::vector<std::string>{"600000 2500"}));
    EXPECT_EQ(backend.Messages(), (std::vector<std::string>{"'3000000000' is not a valid integer value"}));
    EXPECT_EQ(bar.code.Text(), "000001");
    // No final wait and read: one holdings copy, the first.
    EXPECT_EQ(sim.JournalSince(since, "copy holdings").size(), 1u);
}

TEST_F(HugeBalanceBar, OneKeyReduceOfSuchABalance_LeavesTheBoxAndPlacesNoOrderWithTheOldQuantity) {
    bar.code.SetText("000001");
    bar.count.SetText("5000");
    bar.miSellPercent.Click();
    EXPECT_EQ(bar.count.Text(), "5000");
    EXPECT_TRUE(sim.client.Orders().empty());
    EXPECT_TRUE(sim.JournalSince(0, "SellCodeEdit").empty());
}

// With the confirmation ticked, the clearing commands ask before their first
// sell, naming what each holding sells as the holdings just read give it;
// 取消 sends nothing, and the journal keeps the row.
TEST_F(ReduceBar, TheConfirmationNamesWhatWillBeSold_AndCancelSendsNothing) {
    settings.SetChecked(name::cbConfirmSell, true);
    struct Case {
        ui::MenuItem* item;
        std::vector<std::string> sold;  // on 确定
        std::string question;
    };
    const std::string walk = "：按持仓表的顺序逐只卖出以下 3 只股票，确定吗？\r\n\r\n";
    const Case cases[] = {
        {&bar.miSellAll,
         {"600000 5000", "000002 2300"},
         "全部清仓" + walk + "600000 浦发银行 5000股\r\n000002 万科A 2300股\r\n300750 宁德时代 0股"},
        {&bar.miSellALLPercent,
         {"600000 2500", "000002 1200"},
         "全部减仓" + walk + "600000 浦发银行 2500股\r\n000002 万科A 1200股\r\n300750 宁德时代 0股"},
        {&bar.miSellOne, {"600000 5000"}, "一键清仓：卖出 600000 浦发银行 5000股？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->Caption());
        for (const bool ok : {false, true}) {
            Rig rig;
            rig.settings.SetChecked(name::cbConfirmSell, true);
            rig.backend.SetConfirmAnswer(ok);
            rig.bar.code.SetText("600000");
            rig.bar.popmain.Find(c.item->Name())->Click();
            ASSERT_EQ(rig.backend.Questions().size(), 1u);
            EXPECT_EQ(rig.backend.Questions()[0], c.question);
            EXPECT_EQ(rig.Sold(), ok ? c.sold : std::vector<std::string>{});
            if (!ok) {
                // The holdings were read for the list, and not again.
                EXPECT_EQ(rig.sim.JournalSince(0, "copy holdings").size(), 1u);
                EXPECT_TRUE(rig.sim.JournalSince(0, "SellCodeEdit").empty());
                EXPECT_TRUE(rig.backend.Balloons().empty());
            }
        }
    }
}

TEST_F(ReduceBar, WithoutTheConfirmation_NothingIsAsked) {
    bar.code.SetText("600000");
    bar.miSellOne.Click();
    bar.miSellAll.Click();
    EXPECT_TRUE(backend.Questions().empty());
    EXPECT_EQ(sim.client.Orders().size(), 1u + 1u);  // 000002's 2300; nothing is left of 600000
}

TEST(SellAllQuestion, ALongListEndsWithHowManyMore) {
    std::vector<std::string> lines;
    lines.reserve(25);
    for (int i = 0; i < 25; ++i)
        lines.push_back(std::to_string(600000 + i) + " 100股");
    const std::string text = quantity::SellAllQuestion("全部清仓", lines);
    EXPECT_NE(text.find("以下 25 只股票"), std::string::npos);
    EXPECT_NE(text.find("600018 100股\r\n……还有 6 只"), std::string::npos) << text;
    EXPECT_EQ(text.find("600019"), std::string::npos);
}

}  // namespace
}  // namespace kb::app
