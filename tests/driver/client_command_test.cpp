// What the order and cancel commands report, against the simulated client:
// why nothing was sent, the client's answer as each command's own, and a
// client run as administrator.
#include "driver/client_command.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "driver/answer_watch.h"
#include "driver/buy_sell.h"
#include "driver/cancel.h"
#include "settings/settings_model.h"
#include "sim/client/trading_client.h"
#include "sim/desktop/sim_desktop.h"
#include "tests/driver/recording_bar.h"

namespace kb::driver {
namespace {

namespace name = settings::name;

// The client on the simulated desktop, on its query page; the bar holds
// 1000 of 600000, a code its table names.
struct Rig {
    explicit Rig(sim::ClientConfig config = sim::ClientConfig::Example()) : client(desktop, std::move(config)) {
        desktop.SetProgram(&client);
        client.Start();
        desktop.ClearJournal();
        bar.stockNames = {{"600000", "浦发银行"}};
    }
    static sim::ClientConfig Answering(sim::Answer answer) {
        sim::ClientConfig config = sim::ClientConfig::Example();
        config.answer = answer;
        return config;
    }
    // The order page shown, one of its controls under an ID the bar does
    // not know (another build of the client).
    void Unknown(std::string_view control) {
        desktop.PostKey(client.MainWindow(), platform::vk::kF6);
        desktop.RunFor(300);
        desktop.SetControlId(client.ControlWindow(control), 1099);
    }
    // What reached the client: keys, texts, clicks.
    std::vector<std::string> Inputs() const {
        std::vector<std::string> out;
        for (const std::string& line : client.Journal()) {
            const std::string what = line.substr(line.find(' ') + 1);
            if (what.rfind("key ", 0) == 0 || what.rfind("text ", 0) == 0 || what.rfind("click ", 0) == 0)
                out.push_back(what);
        }
        return out;
    }

    sim::SimDesktop desktop;
    sim::TradingClient client;
    Driver driver{desktop, desktop, desktop, desktop};
    settings::Settings settings;
    testing::RecordingBar bar{"600000", "1000"};
};

TEST(CommandReports, WhyNothingWasSent_SaidForEachWayAnOrderIsStopped) {
    struct Case {
        const char* what;
        std::function<void(Rig&)> arrange;
        std::function<void(Rig&)> command;
        std::string notSent;
        bool inputs;  // something reached the client before the stop
    };
    sim::ClientConfig loggedOut = sim::ClientConfig::Example();
    loggedOut.startLoggedIn = false;
    const auto buy = [](Rig& r) { PlaceBuy(r.driver, r.bar, r.settings, true); };
    const auto sell = [](Rig& r) { PlaceSell(r.driver, r.bar, r.settings, true); };
    const std::vector<Case> cases = {
        {"no client", [](Rig& r) { r.client.Stop(); }, buy, "交易系统没有运行", false},
        {"a dialog of the client over its main window",
         [](Rig& r) {
             r.client.ShowNotice("提示", {"系统将于今晚 22:00 维护，", "届时暂停委托。"});
         },
         buy, "交易系统有对话框没有关闭：【提示】系统将于今晚 22:00 维护， 届时暂停委托。", false},
        {"no code", [](Rig& r) { r.bar.code = " "; }, buy, "没有填写股票代码", false},
        {"no client, and no code either",
         [](Rig& r) {
             r.client.Stop();
             r.bar.code = "";
         },
         sell, "交易系统没有运行", false},
        {"a trading window without an order page",
         [](Rig& r) {
             r.client.Stop();
             r.desktop.AddWindow(0, "Afx:400000:b", 0, "网上股票交易系统5.0");
         },
         buy, "找不到交易系统的委托页面", true},
        {"a sell of a stock not held: the client's maximum is 0", [](Rig& r) { r.bar.code = "000001"; }, sell,
         "交易系统的最大可卖数量为 0", true},
        {"no quantity", [](Rig& r) { r.bar.count = ""; }, buy, "没有填写委托数量", true},
        {"no whole quantity", [](Rig& r) { r.bar.count = "1.5"; }, sell, "委托数量“1.5”不是正整数", true},
        {"a page whose quantity box the bar does not know", [](Rig& r) { r.Unknown("BuyQuantityEdit"); }, buy,
         "委托页面上没有委托数量框", true},
        {"the same with 自动提交 off: told, not taken for filled in", [](Rig& r) { r.Unknown("BuyQuantityEdit"); },
         [](Rig& r) { PlaceBuy(r.driver, r.bar, r.settings, false); }, "委托页面上没有委托数量框", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig;
        c.arrange(rig);
        rig.desktop.ClearJournal();
        c.command(rig);
        rig.desktop.Settle();
        ASSERT_EQ(rig.bar.reports.size(), 1u);
        const CommandReport& report = rig.bar.reports.front();
        EXPECT_EQ(report.notSent, c.notSent);
        EXPECT_FALSE(report.buttonPressed);
        EXPECT_TRUE(report.answers.empty());
        EXPECT_EQ(rig.desktop.Journal().empty(), !c.inputs);
        EXPECT_TRUE(rig.client.JournalWith("click").empty());
        EXPECT_TRUE(rig.client.Orders().empty());
    }

    Rig login(loggedOut);
    PlaceBuy(login.driver, login.bar, login.settings, true);
    ASSERT_EQ(login.bar.reports.size(), 1u);
    EXPECT_EQ(login.bar.reports.front().notSent, "交易系统还没有登录（用户登录窗口打开着）");
    EXPECT_TRUE(login.desktop.Journal().empty());
}

TEST(CommandReports, AnOrderReportHasWhatWasWritten_AndTheClientsAnswer) {
    Rig rig(Rig::Answering(sim::Answer::Result));
    rig.desktop.SetLocalTime({2026, 12, 23, 10, 30, 0, 250, 3});
    rig.bar.limitOrder = true;
    rig.bar.count = "20000";  // more than 100,000.00 yuan buys: capped at 9500
    PlaceBuy(rig.driver, rig.bar, rig.settings, true);
    ASSERT_EQ(rig.bar.reports.size(), 1u);
    const CommandReport& r = rig.bar.reports.front();
    EXPECT_EQ(r.time.hour, 10);
    EXPECT_EQ(r.time.millisecond, 250);
    EXPECT_EQ(r.command, "买入");
    EXPECT_EQ(r.code, "600000");
    EXPECT_EQ(r.name, "浦发银行");
    EXPECT_EQ(r.side, OrderSide::Buy);
    EXPECT_EQ(r.orderType, "限价委托");
    EXPECT_EQ(r.price, "10.54");  // 卖四价, the default level
    EXPECT_EQ(r.quantity, "9500");
    EXPECT_TRUE(r.buttonPressed);
    EXPECT_TRUE(r.notSent.empty());
    ASSERT_EQ(r.answers.size(), 1u);
    EXPECT_EQ(DialogText(r.answers.front()), "【提示】您的买入委托已成功提交， 合同编号：1001");
    // Never answered by the bar.
    EXPECT_EQ(rig.client.Dialogs().size(), 1u);
}

TEST(CommandReports, ADialogThatOpensDuringTheEntry_KeepsTheButtonUnpressed) {
    Rig rig;
    // Between the code and the order type, as a client's warning about the
    // stock would.
    rig.desktop.ScheduleAt(300, [&] { rig.client.ShowNotice("提示", {"该股票已停牌"}); });
    PlaceBuy(rig.driver, rig.bar, rig.settings, true);
    ASSERT_EQ(rig.bar.reports.size(), 1u);
    EXPECT_FALSE(rig.bar.reports.front().buttonPressed);
    EXPECT_EQ(rig.bar.reports.front().notSent, "交易系统有对话框没有关闭：【提示】该股票已停牌");
    EXPECT_NE(rig.client.JournalWith("text BuyCodeEdit \"600000\"").size(), 0u);
    EXPECT_TRUE(rig.client.JournalWith("click").empty());
}

TEST(CommandReports, AnElevatedClient_KnownByItsLevel_GetsNothing_OrByItsRefusal_GetsOnlyTheFirstKey) {
    for (const bool levelKnown : {true, false}) {
        SCOPED_TRACE(levelKnown ? "level known" : "refusal only");
        Rig rig;
        rig.desktop.SetElevated(&rig.client, true, levelKnown);
        const std::uint64_t refused = rig.desktop.RefusedInputs();
        btBuyClick(rig.driver, rig.bar, rig.settings);
        miCCBuyClick(rig.driver, rig.bar);
        ASSERT_EQ(rig.bar.reports.size(), 2u);
        for (const CommandReport& report : rig.bar.reports) {
            EXPECT_TRUE(report.clientElevated);
            EXPECT_FALSE(report.buttonPressed);
        }
        // Known by its level, nothing is tried; otherwise each command tries
        // its F6 and stops there.
        EXPECT_EQ(rig.desktop.RefusedInputs() - refused, levelKnown ? 0u : 2u);
        EXPECT_TRUE(rig.Inputs().empty());
    }
}

// A second buy by hotkey inside the first one's watch: from its press on,
// what the client shows answers the second; the first keeps what it saw.
TEST(CommandReports, ACommandInsideAnotherOnesWatch_TakesTheAnswersFromItsOwnPressOn) {
    Rig rig;
    rig.settings.SetChecked(name::cbSubmit, true);
    Hwnd late = 0;
    rig.desktop.ScheduleAt(700, [&] {
        rig.bar.code = "000002";
        rig.bar.count = "300";
        btBuyClick(rig.driver, rig.bar, rig.settings);
    });
    // After the second buy's press at 1300: a box the client is late with.
    rig.desktop.ScheduleAt(1400, [&] { late = rig.client.ShowNotice("提示", {"委托已受理"}); });
    btBuyClick(rig.driver, rig.bar, rig.settings);
    ASSERT_EQ(rig.bar.reports.size(), 2u);
    const CommandReport& second = rig.bar.reports[0];
    const CommandReport& first = rig.bar.reports[1];
    EXPECT_EQ(second.code, "000002");
    ASSERT_EQ(second.answers.size(), 1u);
    EXPECT_EQ(second.answers.front().window, late);
    EXPECT_EQ(first.code, "600000");
    EXPECT_TRUE(first.buttonPressed);
    EXPECT_TRUE(first.answers.empty());
    EXPECT_EQ(rig.client.Orders().size(), 2u);
}

TEST(CommandReports, ACancelReportsTheClientsAnswer) {
    Rig rig(Rig::Answering(sim::Answer::Result));
    miCCSellClick(rig.driver, rig.bar);
    ASSERT_EQ(rig.bar.reports.size(), 1u);
    const CommandReport& r = rig.bar.reports.front();
    EXPECT_EQ(r.command, "撤卖");
    EXPECT_TRUE(r.buttonPressed);
    ASSERT_EQ(r.answers.size(), 1u);
    EXPECT_EQ(DialogText(r.answers.front()), "【提示】没有可撤销的委托");
    EXPECT_TRUE(rig.bar.events.empty());
}

}  // namespace
}  // namespace kb::driver
