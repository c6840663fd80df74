#include "driver/answer_watch.h"

#include <gtest/gtest.h>

#include "core/number.h"
#include "driver/cancel.h"
#include "driver/order_entry.h"
#include "sim/client/trading_client.h"
#include "sim/desktop/sim_desktop.h"
#include "tests/driver/client_fixture.h"

namespace kb::driver {
namespace {

using sim::Answer;

// The simulated client answering as configured, on its order page.
struct AnsweringClient {
    // The 300 ms let the client act on F6, and the journal is cleared so that the setup is not
    // left in it. desktop must stay the first member, since client and driver are built from it.
    explicit AnsweringClient(Answer answer) : client(desktop, Config(answer)) {
        desktop.SetProgram(&client);
        client.Start();
        driver.PressF6(client.MainWindow());
        desktop.RunFor(300);
        desktop.ClearJournal();
    }
    static sim::ClientConfig Config(Answer answer) {
        sim::ClientConfig config = sim::ClientConfig::Example();
        config.answer = answer;
        return config;
    }
    // Fills the buy side and presses the button as a submitted buy does.
    void Buy(const std::string& code, const std::string& quantity) {
        driver.PressF1(client.OrderPage());
        EnterBuyOrder(driver, code, 0, 0, quantity, true);
    }

    sim::SimDesktop desktop;
    sim::TradingClient client;
    Driver driver{desktop, desktop, desktop, desktop};
};

struct AnswerCase {
    const char* what;
    Answer answer;
    std::string code;
    std::string quantity;
    std::vector<ClientDialog> dialogs;  // windows left 0
    std::size_t orders;                 // booked by the client
};

TEST(AnswerWatch, ReadsEachKindOfAnswerAsItAppears_AndLeavesItOpen) {
    const std::vector<AnswerCase> cases = {
        {"a result with the contract number",
         Answer::Result,
         "600000",
         "1000",
         {{0, "提示", {"您的买入委托已成功提交，", "合同编号：1001"}}},
         1},
        {"a result refusing the order",
         Answer::Result,
         "600000",
         "150",
         {{0, "提示", {"委托失败：买入数量必须是100股的整数倍"}}},
         0},
        {"an error", Answer::Error, "600000", "1000", {{0, "提示", {"委托失败：当前时间不允许委托"}}}, 0},
        {"a confirmation the trader has to answer",
         Answer::Confirm,
         "600000",
         "1000",
         {{0,
           "委托确认",
           {"操作类别：买入", "证券代码：600000", "证券名称：浦发银行", "委托价格：10.51", "委托数量：1000",
            "您是否确认以上委托？"}}},
         0},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.what);
        AnsweringClient sim(c.answer);
        sim.Buy(c.code, c.quantity);
        // Taken after Buy has returned, so the waits of the order entry are not part of the
        // difference below.
        const std::uint64_t pressed = sim.desktop.Elapsed();
        AnswerWatch watch(sim.driver, sim.client.MainWindow());
        ASSERT_TRUE(watch.Watching());
        std::vector<ClientDialog> answers = watch.Wait();
        // Read at once, and the wait ends once no other box follows.
        EXPECT_EQ(sim.desktop.Elapsed() - pressed, kAnswerSettleMs);
        ASSERT_EQ(answers.size(), c.dialogs.size());
        // The handle is known only at run time: it is checked against the client's own dialog,
        // then set to 0 so that the whole vector can be compared with the table.
        EXPECT_EQ(answers.front().window, sim.client.Dialogs().front());
        answers.front().window = 0;
        EXPECT_EQ(answers, c.dialogs);
        EXPECT_EQ(sim.client.Orders().size(), c.orders);
        // The trader answers the box, not the bar.
        EXPECT_EQ(sim.client.Dialogs().size(), 1u);
        EXPECT_TRUE(sim.client.JournalWith("click Dialog").empty());
    }
}

TEST(AnswerWatch, NoAnswer_WaitsTheWholeBoundBlocked) {
    AnsweringClient sim(Answer::None);
    sim.Buy("600000", "1000");
    const std::uint64_t pressed = sim.desktop.Elapsed();
    AnswerWatch watch(sim.driver, sim.client.MainWindow());
    // Reset after the watch is made, so the zero total below speaks for Wait alone.
    sim.desktop.ResetCounters();
    EXPECT_TRUE(watch.Wait().empty());
    EXPECT_EQ(sim.desktop.Elapsed() - pressed, kAnswerWatchMs);
    // Nothing is looked at while nothing shows.
    EXPECT_EQ(sim.desktop.Counters().Total(), 0u);
    EXPECT_EQ(sim.client.Orders().size(), 1u);
}

TEST(AnswerWatch, AnAnswerBeforeTheWatchBegan_IsFoundModalOverTheMainWindow) {
    AnsweringClient sim(Answer::Result);
    sim.Buy("600000", "1000");
    // Lets the box appear before the watch exists, so no later event announces it and it has to be
    // found among the open windows.
    sim.desktop.Settle();
    ASSERT_EQ(sim.client.Dialogs().size(), 1u);
    AnswerWatch watch(sim.driver, sim.client.MainWindow());
    const std::vector<ClientDialog> answers = watch.Wait();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.front().texts.back(), "合同编号：1001");
}

TEST(AnswerWatch, ABoxMadeBeforeTheWatchBegan_AndShownAfter_IsReadToo) {
    AnsweringClient sim(Answer::Result);
    // With showing not reported, the box's return 30 ms into the wait raises no event; the watch
    // has to look again at a box that was hidden when it began.
    sim.desktop.SetReportsShowing(false);
    sim.Buy("600000", "1000");
    sim.desktop.Settle();
    const Hwnd box = sim.client.Dialogs().front();
    sim.desktop.SetVisible(box, false);
    AnswerWatch watch(sim.driver, sim.client.MainWindow());
    sim.desktop.ScheduleAfter(30, [&] { sim.desktop.SetVisible(box, true); });
    const std::vector<ClientDialog> answers = watch.Wait();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.front().window, box);
}

TEST(AnswerWatch, OnlyTheClientsDialogsCount_EachOnce) {
    AnsweringClient sim(Answer::Result);
    sim.Buy("600000", "1000");
    AnswerWatch watch(sim.driver, sim.client.MainWindow());
    sim::SimDesktop& d = sim.desktop;
    // Runs at 100 ms, inside the settling time of the first box. The first window has the dialog
    // class but is made while no program is set, so it is not the client's; the tooltip is the
    // client's but has another class; hiding and showing the real box must not add a second entry.
    d.ScheduleAfter(100, [&] {
        d.SetProgram(nullptr);
        d.AddWindow(0, "#32770", 0, "另一个程序");
        d.SetProgram(&sim.client);
        d.AddWindow(0, "tooltips_class32", 0, "提示条");
        const Hwnd box = sim.client.Dialogs().front();
        d.SetVisible(box, false);
        d.SetVisible(box, true);
    });
    const std::vector<ClientDialog> answers = watch.Wait();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers.front().caption, "提示");
}

TEST(AnswerWatch, ABoxMadeHiddenAndShownLater_IsReadOnceItShows_WhereOnlyItsMakingIsTold) {
    AnsweringClient sim(Answer::None);
    sim::SimDesktop& d = sim.desktop;
    d.SetReportsShowing(false);
    sim.Buy("600000", "1000");
    const std::uint64_t pressed = d.Elapsed();
    AnswerWatch watch(sim.driver, sim.client.MainWindow());
    Hwnd box = 0;
    d.ScheduleAfter(100, [&] {
        box = d.AddWindow(0, "#32770", 0, "提示");
        d.SetVisible(box, false);
        // The text is added only after the box exists, so a read at the moment of its making would
        // find no message.
        d.AddWindow(box, "Static", -1, "可用资金不足");
    });
    std::uint64_t shown = 0;
    d.ScheduleAfter(140, [&] {
        d.SetVisible(box, true);
        shown = d.Elapsed();
    });
    const std::vector<ClientDialog> answers = watch.Wait();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].texts, std::vector<std::string>{"可用资金不足"});
    // Read within one look after it showed; the wait ends 500 ms later.
    EXPECT_GE(d.Elapsed() - shown, kAnswerSettleMs);
    EXPECT_LT(d.Elapsed() - shown, kAnswerSettleMs + kPendingCheckMs);
    EXPECT_EQ(shown - pressed, 140u);
}

TEST(AnswerWatch, TheCancelButtonsAnswerToo) {
    AnsweringClient sim(Answer::Result);
    // Fills controls(), from which the next line takes the button. No order was placed, so the
    // client answers that there is nothing to cancel.
    sim.driver.MapOrderPanelControls();
    sim.driver.ClickControl(sim.driver.controls()[Role::CancelBuysButton]);
    AnswerWatch watch(sim.driver, sim.client.MainWindow());
    const std::vector<ClientDialog> answers = watch.Wait();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(DialogText(answers.front()), "【提示】没有可撤销的委托");
}

TEST(AnswerWatch, AClientGoneIsNotWatched) {
    sim::SimDesktop desktop;
    Driver driver{desktop, desktop, desktop, desktop};
    // With a main window of 0, Wait returns empty without moving the clock, where a silent but
    // living client would hold it for kAnswerWatchMs.
    AnswerWatch watch(driver, 0);
    EXPECT_FALSE(watch.Watching());
    EXPECT_TRUE(watch.Wait().empty());
    EXPECT_EQ(desktop.Elapsed(), 0u);
}

}  // namespace
}  // namespace kb::driver
