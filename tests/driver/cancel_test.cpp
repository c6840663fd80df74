/*
 * Runs the cancel handlers against the simulated trading client and checks both the window
 * messages they post and the orders that end up cancelled. The parameterized tests start from
 * three open orders and another page, so a handler has to go through F6, the page switch wait and
 * one button click. The failure tests take away the client, its order page or the button and
 * expect no click.
 */
#include "driver/cancel.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "driver/answer_watch.h"
#include "tests/driver/client_fixture.h"

namespace kb::driver {
namespace {

using sim::OrderStatus;
using sim::Side;
using testing::ClientFixture;

struct CancelCase {
    void (*handler)(Driver&, OrderBar&);
    const char* button;
    // Which of the open orders (buy 600000, sell 000002, buy 000001) end cancelled.
    std::vector<bool> cancelled;
};

class CancelTest : public ClientFixture, public ::testing::WithParamInterface<CancelCase> {
protected:
    // The placing order matters: it is the order of the flags in CancelCase. ToQueryPage comes
    // last because placing an order leaves the client on the order page.
    void SetUp() override {
        PlaceOpenOrder(Side::Buy, "600000", "10.00");
        PlaceOpenOrder(Side::Sell, "000002", "9.00");
        PlaceOpenOrder(Side::Buy, "000001", "12.00");
        ASSERT_EQ(client.OpenOrders().size(), 3u);
        ToQueryPage();
    }
};

TEST_P(CancelTest, SwitchesToTheOrderPageAndClicksItsButtonOnce) {
    const std::uint64_t start = desktop.Elapsed();
    GetParam().handler(driver, bar);
    // The client (answering nothing) is watched for its answer after the click.
    EXPECT_EQ(desktop.Elapsed() - start, 300u + kAnswerWatchMs);
    const std::string button = GetParam().button;
    // Both F6 messages go out at 0 and both mouse messages at 300, once the page switch wait is
    // over. The list is exact, so a second click or any input during the answer watch would fail
    // here.
    EXPECT_EQ(Journal(start), (std::vector<std::string>{
                                  "0 post MainWindow 256 117",
                                  "0 post MainWindow 257 117",
                                  "300 post " + button + " 513 0",
                                  "300 post " + button + " 514 0",
                              }));
    EXPECT_TRUE(bar.events.empty());

    std::vector<bool> cancelled;
    for (const sim::Order& order : client.Orders())
        cancelled.push_back(order.status == OrderStatus::Cancelled);
    EXPECT_EQ(cancelled, GetParam().cancelled);
}

INSTANTIATE_TEST_SUITE_P(Handlers, CancelTest,
                         ::testing::Values(CancelCase{miCQCClick, "CancelAllButton", {true, true, true}},
                                           CancelCase{miCCBuyClick, "CancelBuysButton", {true, false, true}},
                                           CancelCase{miCCSellClick, "CancelSellsButton", {false, true, false}},
                                           CancelCase{miCCZHClick, "CancelLastButton", {false, false, true}}));

class CancelFailureTest : public ClientFixture {};

TEST_F(CancelFailureTest, NoClientIsReportedWhenShownOnly) {
    client.Stop();
    miCQCClick(driver, bar);
    EXPECT_EQ(bar.events, std::vector<std::string>{"message 请打开交易系统并切换到 双向委托并选择持仓页面！"});
    bar.events.clear();
    CancelOrders(driver, bar, "撤买", false);
    EXPECT_TRUE(bar.events.empty());
    EXPECT_TRUE(desktop.Journal().empty());
}

TEST_F(CancelFailureTest, NoOrderPageAfterF6ClicksNothing) {
    client.Stop();
    // The driver takes this window for the client, but nothing handles its keys, so the order page
    // never appears.
    const Hwnd main = desktop.AddWindow(0, "Afx:400000:b", 0, "网上股票交易系统5.0");
    miCCSellClick(driver, bar);
    EXPECT_TRUE(bar.events.empty());
    ASSERT_EQ(desktop.Journal().size(), 2u);  // the F6 only
    EXPECT_EQ(desktop.Journal().back().window, main);
}

TEST_F(CancelFailureTest, AMissingButtonOrAnUnknownKindClicksNothing) {
    // At 200 the button goes away inside the 300 ms wait after F6, before the handler would click
    // it.
    desktop.ScheduleAfter(200, [&] { desktop.DestroyHostWindow(client.ControlWindow("CancelLastButton")); });
    const std::uint64_t start = desktop.Elapsed();
    miCCZHClick(driver, bar);
    CancelOrders(driver, bar, "全部撤单", true);  // the caption is not a kind text
    // Message 513 is the left button going down; the blanks around it keep a time or a wParam of
    // 513 from matching.
    for (const std::string& line : Journal(start))
        EXPECT_EQ(line.find(" 513 "), std::string::npos) << line;
    EXPECT_TRUE(bar.events.empty());
}

}  // namespace
}  // namespace kb::driver
