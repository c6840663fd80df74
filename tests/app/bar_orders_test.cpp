// The bar's order and cancel commands as the trader starts them (hotkeys,
// shortcuts, clicks, menu items), against the simulated client: what reaches
// the client, the balloons and the journal file.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <sstream>
#include <unistd.h>

#include "app/main_form.h"
#include "driver/holdings.h"
#include "platform/native/files.h"
#include "platform/system_numbers.h"
#include "sim/client/trading_client.h"
#include "sim/desktop/sim_desktop.h"
#include "sim/desktop/sim_shell.h"
#include "tests/driver/client_fixture.h"
#include "ui/headless/headless_backend.h"

namespace kb::app {
namespace {

namespace fs = std::filesystem;
namespace name = settings::name;
namespace vk = platform::vk;
using Balloon = ui::headless::HeadlessBackend::Balloon;

// The BOM's three bytes are part of the header, so Rows checks them and strips them along with the
// titles.
constexpr const char* kHeader = "\xEF\xBB\xBF时间,命令,代码,名称,方向,委托类型,价格,数量,按下委托按钮,结果\r\n";

// The bar with real files beside the simulated client, on a Wednesday morning.
struct Trader {
    // client is built on sim, so sim has to be declared before it: members are built in the order
    // of their declarations.
    explicit Trader(sim::Answer answer = sim::Answer::None) : client(sim, Config(answer)) {
        fs::remove_all(local);
        fs::create_directories(local);
        sim.SetProgram(&client);
        client.Start();
        // The file name orders-20261223.csv and the time column both follow this clock.
        sim.SetLocalTime({2026, 12, 23, 10, 0, 0, 0, 3});
        app.SetTitle("Kitebar");
        Seams seams{sim, sim, sim, sim};
        seams.files = &files;
        seams.shell = &shell;
        bar = std::make_unique<TfrmMain>(app, seams);
        // Defaults for the tests below: cbSubmit on, the limit box ticked, 1000 of 600000. The
        // expected rows with 限价委托 and 1000 depend on them.
        bar->GetSettings().SetChecked(name::cbSubmit, true);
        bar->cbXianJia.SetChecked(true);
        bar->code.SetText("600000");
        bar->count.SetText("1000");
        // What the start-up put into the input journal is dropped, so FirstPost and the
        // empty-journal checks see the command under test alone.
        sim.ClearJournal();
    }
    ~Trader() {
        bar.reset();
        fs::remove_all(local);
    }
    static sim::ClientConfig Config(sim::Answer answer) {
        sim::ClientConfig config = driver::testing::ThreeHoldings();
        config.answer = answer;
        return config;
    }

    void CtrlF11() { bar->HandleHotKey(bar->BuyHotKey(), ui::hotkey::kControl, platform::vk::kF11); }
    // The journal's rows, the header taken off.
    std::string Rows() const {
        std::ifstream in(local / "Kitebar" / "orders-20261223.csv", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_TRUE(text.starts_with(kHeader));
        return text.substr(std::min(text.size(), std::string(kHeader).size()));
    }
    // When the first key reached the client, in ms from start; -1 for none.
    std::int64_t FirstPost(std::uint64_t start) const {
        for (const sim::JournalEntry& e : sim.Journal()) {
            if (e.kind == sim::JournalEntry::Kind::Posted)
                return static_cast<std::int64_t>(e.time - start);
        }
        return -1;
    }

    fs::path local = fs::temp_directory_path() / ("kb-orders-" + std::to_string(::getpid()));
    sim::SimDesktop sim;
    sim::TradingClient client;
    sim::SimShell shell{sim};
    native::NativeFiles files{(local / "Kitebar" / "").string()};
    ui::headless::HeadlessBackend backend;
    ui::Application app{backend};
    std::unique_ptr<TfrmMain> bar;
};

TEST(BarOrders, EachAnswerOfTheClient_IsInTheBalloonAndTheJournalInItsOwnWords) {
    struct Case {
        sim::Answer answer;
        std::string body;
        std::string outcome;
    };
    const std::string confirm =
        "【委托确认】操作类别：买入 证券代码：600000 证券名称：浦发银行 委托价格：10.54 "
        "委托数量：1000 您是否确认以上委托？";
    const Case cases[] = {
        {sim::Answer::None, "已按下委托按钮，交易系统没有提示", "已按下委托按钮，交易系统没有提示"},
        {sim::Answer::Confirm, confirm, confirm},
        {sim::Answer::Result, "【提示】您的买入委托已成功提交， 合同编号：1001",
         "【提示】您的买入委托已成功提交， 合同编号：1001"},
        {sim::Answer::Error, "【提示】委托失败：当前时间不允许委托", "【提示】委托失败：当前时间不允许委托"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        // A fresh Trader for each case: one row in the file, and contract numbers that start again
        // at 1001.
        Trader t(c.answer);
        t.CtrlF11();
        EXPECT_EQ(t.backend.Balloons(), (std::vector<Balloon>{{"买入 600000 1000股", c.body}}));
        EXPECT_EQ(t.Rows(),
                  "2026-12-23 10:00:00.000,买入,600000,浦发银行,买入,限价委托,10.54,1000,是," + c.outcome + "\r\n");
        EXPECT_EQ(t.client.JournalWith("click BuyButton").size(), 1u);
        // The box stays for the trader; the holdings read after the order
        // does not go in behind it.
        const bool box = c.answer != sim::Answer::None;
        EXPECT_EQ(t.client.Dialogs().size(), box ? 1u : 0u);
        EXPECT_EQ(t.client.JournalWith("copy holdings").size(), box ? 0u : 1u);
    }
}

TEST(BarOrders, ADialogOfTheClientInTheWay_NothingIsSent_AndTheBalloonNamesIt) {
    Trader t;
    t.client.ShowNotice("提示", {"系统将于今晚 22:00 维护"});
    t.sim.ClearJournal();
    t.CtrlF11();
    // Five more simulated seconds would bring out a key that was merely delayed.
    t.sim.RunFor(5000);
    EXPECT_TRUE(t.sim.Journal().empty());
    const std::string why = "交易系统有对话框没有关闭：【提示】系统将于今晚 22:00 维护";
    EXPECT_EQ(t.backend.Balloons(), (std::vector<Balloon>{{"买入 600000 1000股", "没有发送。" + why}}));
    // The price column is empty: the command stopped before it had one, while a sent order shows
    // 10.54.
    EXPECT_EQ(t.Rows(),
              "2026-12-23 10:00:00.000,买入,600000,浦发银行,买入,限价委托,,1000,否,没有发送：" + why + "\r\n");
}

TEST(BarOrders, AClientThatRefusesTheFirstPost_IsToldOnce_AndNoOrderIsJournalledAsSent) {
    Trader t;
    t.sim.SetElevated(&t.client, true, false);
    t.CtrlF11();
    // A second command of another kind meets the same refusal: it gets its own journal row but no
    // second balloon.
    t.bar->miCQC.Click();
    ASSERT_EQ(t.backend.Balloons().size(), 1u);
    EXPECT_EQ(t.backend.Balloons()[0].title, "无法操作交易系统");
    EXPECT_NE(t.backend.Balloons()[0].text.find("请以管理员身份运行 Kitebar"), std::string::npos);
    std::istringstream rows(t.Rows());
    std::string row;
    int count = 0;
    // getline cuts at the LF, so the CR of the line end is still there and belongs to the expected
    // ending.
    while (std::getline(rows, row)) {
        ++count;
        EXPECT_TRUE(row.ends_with(",否,没有发送：交易系统以管理员身份运行，拒绝了输入\r")) << row;
    }
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(t.client.Orders().empty());
}

TEST(BarOrders, AJournalThatCannotBeWritten_StopsNoOrder) {
    Trader t(sim::Answer::Result);
    // A folder already there has to go first, because a file cannot be opened for writing over a
    // directory.
    fs::remove_all(t.local / "Kitebar");
    std::ofstream(t.local / "Kitebar") << "x";  // a file where the folder should be
    t.CtrlF11();
    ASSERT_EQ(t.client.Orders().size(), 1u);
    EXPECT_EQ(t.client.Orders()[0].quantity, 1000);
    // The journal's failure is told ahead of the order's result, though the order itself went out
    // with its full 1000.
    ASSERT_EQ(t.backend.Balloons().size(), 2u);
    EXPECT_EQ(t.backend.Balloons()[0].title, "无法写入委托日志");
    EXPECT_EQ(t.backend.Balloons()[1],
              (Balloon{"买入 600000 1000股", "【提示】您的买入委托已成功提交， 合同编号：1001"}));
}

// The command runs the simulated clock itself while it waits for the keys. The cases pin down the
// limits: with Ctrl released after 300 ms it sends at 300, with Ctrl held for 5000 ms it has given
// up, and a click does not look at Ctrl.
TEST(BarOrders, KeysThatStartACommandAreWaitedFor_AClickIsNot) {
    struct Case {
        const char* what;
        std::uint64_t ctrlUpAt;  // 0: up from the start
        bool byKeys;             // Ctrl+F11; otherwise a click on 买
        std::int64_t firstPost;  // -1: nothing sent
    };
    const Case cases[] = {
        {"Ctrl let go before the hotkey is handled", 0, true, 0},
        {"Ctrl held 300 ms longer", 300, true, 300},
        {"Ctrl held past the bound", 5000, true, -1},
        {"a click with Ctrl down", 300, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Trader t;
        t.bar->GetSettings().SetChecked(name::cbSubmit, false);
        const std::uint64_t start = t.sim.Elapsed();
        t.sim.SetKeyDown(vk::kControl, c.ctrlUpAt > 0);
        // The release must be scheduled before the command starts, since from here on time passes
        // nowhere but inside the command.
        t.sim.ScheduleAt(start + c.ctrlUpAt, [&t] { t.sim.SetKeyDown(vk::kControl, false); });
        if (c.byKeys)
            t.CtrlF11();
        else
            t.bar->btBuy.Click();
        EXPECT_EQ(t.FirstPost(start), c.firstPost);
        if (c.byKeys && c.firstPost >= 0) {
            // A plain F6 must arrive. With Ctrl still down the client would have read Ctrl+F6, a
            // different key.
            EXPECT_EQ(t.client.JournalWith("key F6 MainWindow").size(), 1u);
            EXPECT_TRUE(t.client.JournalWith("Ctrl+F6").empty());
        }
        if (c.firstPost < 0) {
            EXPECT_EQ(t.backend.Balloons(),
                      (std::vector<Balloon>{{"买入 600000 1000股", "没有发送。Ctrl、Shift 或 Alt 键一直没有松开"}}));
        }
    }
}

TEST(BarOrders, AMenuShortcutIsWaitedFor_AsAHotkeyIs) {
    Trader t;
    const std::uint64_t start = t.sim.Elapsed();
    t.sim.SetKeyDown(vk::kControl, true);
    t.sim.ScheduleAt(start + 200, [&t] { t.sim.SetKeyDown(vk::kControl, false); });
    // IsShortCut both finds the item and runs it, so the whole command is over when it returns.
    ASSERT_TRUE(t.bar->popmain.IsShortCut(t.bar->miBuyAtOnce.GetShortCut()));  // 一键买入, Ctrl+F10
    EXPECT_EQ(t.FirstPost(start), 200);
    EXPECT_TRUE(t.client.JournalWith("Ctrl+F6").empty());
    EXPECT_EQ(t.client.Orders().size(), 1u);
}

// The reductions read the holdings before they sell: keys held past the wait
// stop the whole command, not just the read, and nothing is sold from the
// lists of an earlier read.
TEST(BarOrders, AReductionWhoseShortcutKeysStayDown_SendsNothing) {
    for (const char* reduction : {"miSellPercent", "miSellOne", "miSellALLPercent", "miSellAll"}) {
        SCOPED_TRACE(reduction);
        Trader t;
        const ui::MenuItem& item = *t.bar->popmain.Find(reduction);
        // Without lists to sell from, the test would pass even if a reduction went on after its
        // failed read.
        driver::RefreshHoldings(t.bar->GetDriver(), *t.bar, false);  // lists from an earlier read
        // The refresh sends keys of its own to the client; left in, FirstPost would return one of
        // them.
        t.sim.ClearJournal();
        const std::uint64_t start = t.sim.Elapsed();
        t.sim.SetKeyDown(vk::kControl, true);
        ASSERT_TRUE(t.bar->popmain.IsShortCut(item.GetShortCut()));
        // Ctrl is never released here, so the wait runs to its bound; three more seconds show that
        // nothing follows later.
        t.sim.RunFor(3000);
        EXPECT_EQ(t.FirstPost(start), -1);
        EXPECT_TRUE(t.client.Orders().empty());
        ASSERT_EQ(t.backend.Balloons().size(), 1u);
        EXPECT_EQ(t.backend.Balloons()[0].text, "没有发送。Ctrl、Shift 或 Alt 键一直没有松开");
    }
}

TEST(BarOrders, ClearingEveryHolding_JournalsEachSell_AndSaysItAllInOneBalloon) {
    // The first sell's result box stays open: the others are not sent
    // behind it.
    Trader t(sim::Answer::Result);
    t.bar->miSellAll.Click();
    EXPECT_EQ(t.client.Orders().size(), 1u);
    const std::string box = "【提示】您的卖出委托已成功提交， 合同编号：1001";
    const std::string inTheWay = "没有发送：交易系统有对话框没有关闭：" + box;
    ASSERT_EQ(t.backend.Balloons().size(), 1u);
    // The text has a line per holding, in the order they are walked, joined by a newline. The
    // title counts all three, also those not sent and the one with quantity 0.
    EXPECT_EQ(t.backend.Balloons()[0], (Balloon{"全部清仓 3只股票", "600000 5000股：" + box + "\n000002 2300股：" +
                                                                        inTheWay + "\n300750 0股：" + inTheWay}));
    // Each row at its own sell's start: the holdings read, then 500 ms after
    // each press (a sell not pressed waits its 500 ms from its end).
    EXPECT_EQ(t.Rows(), "2026-12-23 10:00:00.600,全部清仓,600000,浦发银行,卖出,限价委托,10.47,5000,是," + box +
                            "\r\n"
                            "2026-12-23 10:00:01.900,全部清仓,000002,万科A,卖出,限价委托,,2300,否," +
                            inTheWay +
                            "\r\n"
                            "2026-12-23 10:00:02.400,全部清仓,300750,宁德时代,卖出,限价委托,,0,否," +
                            inTheWay + "\r\n");
}

TEST(BarOrders, TheCodeAReductionLeavesInTheBox_GivesWayToTheChartAtTheNextTick) {
    Trader t;
    // The tick takes the stock name out of the chart's title and finds its code: 平安银行 becomes
    // 000001.
    t.sim.AddWindow(0, "TChart", 0, "大智慧 - [平安银行]");
    t.bar->Timer1Timer();
    ASSERT_EQ(t.bar->code.Text(), "000001");
    t.bar->miSellAll.Click();
    EXPECT_EQ(t.bar->code.Text(), "300750");  // the last holding sold
    // The title has not changed since the first tick, so a tick that reacted to nothing but a new
    // title would leave 300750 standing.
    t.bar->Timer1Timer();
    EXPECT_EQ(t.bar->code.Text(), "000001");
    EXPECT_EQ(t.bar->code.Hint(), "平安银行");
}

TEST(BarOrders, ClearingEveryHoldingOfAClientThatRefusesInput_StopsAtItsFirstKey) {
    Trader t;
    driver::RefreshHoldings(t.bar->GetDriver(), *t.bar, false);  // lists from an earlier read
    // Set after the read, because a client that refuses input would not let the lists be filled.
    t.sim.SetElevated(&t.client, true, false);
    t.bar->miSellAll.Click();
    ASSERT_EQ(t.backend.Balloons().size(), 1u);
    EXPECT_EQ(t.backend.Balloons()[0].title, "无法操作交易系统");
    // The command stops in its own holdings read, before a holding is chosen, so code, name, price
    // and quantity stay empty.
    EXPECT_EQ(t.Rows(),
              "2026-12-23 10:00:00.600,全部清仓,,,卖出,,,,否,没有发送：交易系统以管理员身份运行，拒绝了输入\r\n");
    EXPECT_EQ(t.sim.RefusedInputs(), 1u);
    EXPECT_EQ(t.bar->code.Text(), "600000");  // no holding walked
}

TEST(BarOrders, ACancelIsJournalled_AndTheClientsAnswerTold) {
    Trader t(sim::Answer::Result);
    t.bar->miCCBuy.Click();
    EXPECT_EQ(t.backend.Balloons(), (std::vector<Balloon>{{"撤买", "【提示】没有可撤销的委托"}}));
    // A cancel has no order data: the six columns from code to quantity are empty, while the
    // button column still says 是.
    EXPECT_EQ(t.Rows(), "2026-12-23 10:00:00.000,撤买,,,,,,,是,【提示】没有可撤销的委托\r\n");

    // Its constructor empties the folder that t uses as well, so t's rows have to be read before
    // this line.
    Trader silent;  // a client that says nothing: the cancel button was pressed
    silent.bar->miCCSell.Click();
    EXPECT_EQ(silent.backend.Balloons(), (std::vector<Balloon>{{"撤卖", "已按下撤单按钮，交易系统没有提示"}}));
}

TEST(BarOrders, AQuantityToolStoppedByADialog_IsToldButNotJournalled) {
    Trader t;
    t.bar->cbMMC.SetChecked(true);  // the buyable amount: asked of the client
    t.client.ShowNotice("提示", {"系统维护"});
    t.bar->count.SetText("");
    t.bar->mi1to2.Click();
    EXPECT_EQ(t.bar->count.Text(), "");
    EXPECT_EQ(t.backend.Balloons(),
              (std::vector<Balloon>{{"1/2 仓 600000", "没有发送。交易系统有对话框没有关闭：【提示】系统维护"}}));
    // Rows cannot be used here, as it expects a header. The file must not exist at all, so
    // starting the bar must not create it either.
    EXPECT_FALSE(fs::exists(t.local / "Kitebar" / "orders-20261223.csv"));
}

// A client that asks to confirm each order (its 委托确认) holds a walk over
// the holdings at its box: the first sell waits there for the trader, and
// the bar enters nothing behind the box, so the others are not sent. The
// one balloon at the end says so for each.
TEST(BarOrders, AClientThatAsksToConfirmEachOrder_StopsAWalkAtItsBox) {
    Trader t(sim::Answer::Confirm);
    t.bar->miSellAll.Click();
    EXPECT_EQ(t.client.JournalWith("click SellButton").size(), 1u);
    EXPECT_EQ(t.client.Dialogs().size(), 1u);
    EXPECT_TRUE(t.client.Orders().empty());  // the first waits for 确认 in the client
    ASSERT_EQ(t.backend.Balloons().size(), 1u);
    const std::string& body = t.backend.Balloons()[0].text;
    EXPECT_NE(body.find("【委托确认】"), std::string::npos) << body;
    EXPECT_NE(body.find("交易系统有对话框没有关闭"), std::string::npos) << body;
}

}  // namespace
}  // namespace kb::app
