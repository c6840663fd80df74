#include "sim/client/trading_client.h"

#include <functional>
#include <gtest/gtest.h>

#include "core/text.h"
#include "driver/window_search.h"
#include "platform/system_numbers.h"
#include "sim/desktop/sim_desktop.h"

namespace kb::sim {
namespace {

using driver::Role;

// The cash is set here so that the amounts worked out in the tests do not depend on the example's
// own figure.
ClientConfig Config() {
    ClientConfig c = ClientConfig::Example();
    c.cash = 10'000'000;  // 100,000.00
    return c;
}

class ClientTest : public ::testing::Test {
protected:
    explicit ClientTest(ClientConfig config = Config()) : client(desktop, std::move(config)) {
        // The desktop must know its program before Start, which already puts up windows.
        desktop.SetProgram(&client);
        client.Start();
    }

    // F6 as the bar sends it, then the 200 ms the bar gives the client.
    void ToOrderPage() {
        const Hwnd main = driver.FindTradingWindow();
        ASSERT_NE(main, 0u);
        driver.PressF6(main);
        driver.PumpWait(200);
        ASSERT_EQ(client.Page(), "order");
        driver.MapOrderPanelControls();
    }
    Hwnd Control(Role role) { return driver.controls()[role]; }
    std::string Text(Role role) { return desktop.GetText(Control(role)); }
    // Fills one side the way order entry does, with the client's own waits.
    void Enter(bool buy, const std::string& code, int type, const std::string& price, const std::string& quantity) {
        desktop.SetText(Control(buy ? Role::BuyCodeEdit : Role::SellCodeEdit), code);
        driver.PumpWait(200);
        desktop.SelectComboItem(Control(buy ? Role::BuyTypeCombo : Role::SellTypeCombo), type);
        driver.PumpWait(200);
        desktop.SetText(Control(buy ? Role::BuyPriceEdit : Role::SellPriceEdit), price);
        desktop.SetText(Control(buy ? Role::BuyQuantityEdit : Role::SellQuantityEdit), quantity);
    }
    void Click(Role role) {
        driver.ClickControl(Control(role));
        desktop.Settle();
    }

    SimDesktop desktop;
    driver::Driver driver{desktop, desktop, desktop, desktop};
    TradingClient client;
};

TEST_F(ClientTest, F6ShowsTheOrderPageAfterTheSwitchDelayAndFindOrderPanelFindsIt) {
    EXPECT_EQ(client.Page(), "query");
    EXPECT_EQ(driver.FindOrderPanel(), 0u);
    const Hwnd main = driver.FindTradingWindow();
    EXPECT_EQ(main, client.MainWindow());
    driver.PressF6(main);
    desktop.RunFor(149);
    EXPECT_EQ(driver.FindOrderPanel(), 0u);
    desktop.RunFor(1);
    EXPECT_EQ(driver.FindOrderPanel(), client.OrderPage());

    // F6 again changes nothing: same page, same controls.
    const Hwnd code = client.ControlWindow("BuyCodeEdit");
    driver.PressF6(main);
    desktop.RunFor(300);
    EXPECT_EQ(client.ControlWindow("BuyCodeEdit"), code);

    // Another page key takes the order page away.
    desktop.PostKey(main, platform::vk::kF4);
    desktop.RunFor(150);
    EXPECT_EQ(client.Page(), "query");
    EXPECT_EQ(driver.FindOrderPanel(), 0u);
    EXPECT_FALSE(desktop.Exists(code));
}

struct NoSwitchDelayClientTest : ClientTest {
    // Static, because it runs to make the base class's argument, before any part of the fixture
    // exists.
    static ClientConfig Immediate() {
        ClientConfig config = Config();
        config.pageSwitchDelayMs = 0;
        return config;
    }
    NoSwitchDelayClientTest() : ClientTest(Immediate()) {}
};

TEST_F(NoSwitchDelayClientTest, WithoutASwitchDelayThePageIsThereOnceTheKeyIsHandled) {
    desktop.PostKey(client.MainWindow(), platform::vk::kF6);
    desktop.Settle();
    EXPECT_EQ(client.Page(), "order");
    EXPECT_EQ(driver.FindOrderPanel(), client.OrderPage());
}

TEST_F(ClientTest, MapResolvesEveryRoleToTheClientsControlAndEqualsFindPanelControlPerRole) {
    ToOrderPage();
    driver::ControlMap perRole;
    for (const driver::RoleSpec& spec : driver::kRoles) {
        EXPECT_NE(Control(spec.role), 0u) << spec.name;
        // Role names double as the client's control names, so a name changed in kRoles must change
        // in the client as well.
        EXPECT_EQ(Control(spec.role), client.ControlWindow(spec.name)) << spec.name;
        // Searches for the control afresh from its class, id and ordinal, so the map is checked
        // against a second way of finding it.
        perRole[spec.role] = driver.FindPanelControl(spec.className, spec.id, spec.ordinal);
    }
    EXPECT_EQ(perRole, driver.controls());

    // The page holds several hundred controls, and the whole client more.
    EXPECT_GT(desktop.DescendantWindows(client.OrderPage()).size(), 300u);
    EXPECT_GT(desktop.DescendantWindows(client.MainWindow()).size(), 400u);
}

TEST_F(ClientTest, F1AndF2ToTheOrderPageSelectTheSide) {
    ToOrderPage();
    // Sell comes first so that F1 afterwards has a side to change back.
    driver.PressF2(client.OrderPage());
    desktop.Settle();
    EXPECT_EQ(client.CurrentSide(), Side::Sell);
    driver.PressF1(client.OrderPage());
    desktop.Settle();
    EXPECT_EQ(client.CurrentSide(), Side::Buy);
    EXPECT_EQ(client.Page(), "order");  // F1 to the page is not a page key
}

TEST_F(ClientTest, ACodeFillsTheLabelsAndTheExchangesOrderTypesALittleLater) {
    ToOrderPage();
    desktop.SetText(Control(Role::BuyCodeEdit), "600000");
    // Still empty straight after the text is set, because the quote has a delay of its own.
    EXPECT_EQ(Text(Role::AskPrice1Label), "");
    desktop.RunFor(50);
    EXPECT_EQ(Text(Role::AskPrice1Label), "10.51");
    EXPECT_EQ(Text(Role::AskPrice5Label), "10.55");
    EXPECT_EQ(Text(Role::BidPrice1Label), "10.50");
    EXPECT_EQ(Text(Role::BidPrice5Label), "10.46");
    EXPECT_EQ(Text(Role::LastPriceLabel), "10.50");
    EXPECT_EQ(Text(Role::BuyMaxLabel), "9500");  // 100,000.00 / 10.51, whole lots
    EXPECT_EQ(desktop.GetComboSelection(Control(Role::BuyTypeCombo)), 0);

    // The price labels are shared by both sides and follow the code entered last, so the bid now
    // belongs to 000002 although the buy box still holds 600000.
    desktop.SetText(Control(Role::SellCodeEdit), "000002");
    desktop.RunFor(50);
    EXPECT_EQ(Text(Role::SellMaxLabel), "2300");
    EXPECT_EQ(Text(Role::BidPrice1Label), "8.01");

    // The limit-up stock has no asks; its maximum comes from the last price.
    desktop.SetText(Control(Role::BuyCodeEdit), "300750");
    desktop.RunFor(50);
    EXPECT_EQ(Text(Role::AskPrice1Label), "-");
    EXPECT_EQ(Text(Role::BuyMaxLabel), "400");

    // An unknown code clears the labels, so no price of the previous stock is left standing beside
    // it.
    desktop.SetText(Control(Role::BuyCodeEdit), "123456");
    desktop.RunFor(50);
    EXPECT_EQ(Text(Role::AskPrice1Label), "");
    EXPECT_EQ(Text(Role::BuyMaxLabel), "");
}

TEST_F(ClientTest, TheOrderTypeListFollowsTheExchangeAndOnlySelChangeAppliesIt) {
    ToOrderPage();
    // The two exchanges have different lists. Index 2 is a Shanghai type for 600000, while 000002
    // reaches index 5 in the Shenzhen list.
    Enter(true, "600000", 2, "", "100");
    EXPECT_EQ(client.JournalWith("select BuyTypeCombo 2 \"2-最优五档成交剩余转限价\"").size(), 1u);
    Enter(false, "000002", 5, "", "100");
    EXPECT_EQ(client.JournalWith("select SellTypeCombo 5 \"5-全额成交或撤销\"").size(), 1u);
    // Index 5 does not exist for Shanghai.
    desktop.SelectComboItem(Control(Role::BuyTypeCombo), 5);
    // The refused index leaves the earlier choice of 2 in force.
    EXPECT_EQ(client.JournalWith("no such item; type stays 2").size(), 1u);

    // A selection without its CBN_SELCHANGE is not taken: the sell order
    // below is a limit order although the combo shows item 1.
    desktop.SetText(Control(Role::SellCodeEdit), "000002");
    desktop.RunFor(50);
    desktop.SetComboSelection(Control(Role::SellTypeCombo), 1);
    desktop.SetText(Control(Role::SellPriceEdit), "8.01");
    desktop.SetText(Control(Role::SellQuantityEdit), "100");
    Click(Role::SellButton);
    ASSERT_EQ(client.Orders().size(), 1u);
    EXPECT_EQ(client.Orders()[0].typeName, "限价委托");
}

TEST_F(ClientTest, AMarketableLimitBuyFillsAtTheAskAndTheSharesAreNotAvailableUntilTomorrow) {
    ToOrderPage();
    // The limit of 12.40 is above the ask of 12.35, so the order fills at once and at the better
    // price.
    Enter(true, "000001", 0, "12.40", "1000");
    Click(Role::BuyButton);
    ASSERT_EQ(client.Orders().size(), 1u);
    const Order& o = client.Orders()[0];
    EXPECT_EQ(o.status, OrderStatus::Filled);
    EXPECT_EQ(o.price, 1235);
    // 1000 shares at 12.35 cost 12,350.00 and leave 87,650.00.
    EXPECT_EQ(client.Cash(), 10'000'000 - 1000 * 1235);
    const Holding* h = client.FindHolding("000001");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->balance, 1000);
    // Bought shares raise the balance at once but cannot be sold the same day.
    EXPECT_EQ(h->available, 0);
    // 87,650.00 / 12.35 is 7097 shares, cut down to 7000.
    EXPECT_EQ(Text(Role::BuyMaxLabel), "7000");  // recomputed from the cash left
    EXPECT_EQ(client.JournalWith("fill #1 buy 000001 qty 1000 at 12.35").size(), 1u);
}

TEST_F(ClientTest, OrdersThatCannotBePlacedAreRejectedAndChangeNothing) {
    ToOrderPage();
    // reason is a piece of the journal line. Together the rows cover quantity, price, cash, shares
    // held and the code itself.
    struct Case {
        bool buy;
        std::string code, price, quantity, reason;
    } cases[] = {
        {true, "600000", "10.51", "150", "not a multiple of 100"},
        {true, "600000", "10.51", "0", "not a positive whole number"},
        {true, "600000", "10.51", "1.5", "not a positive whole number"},
        {true, "600000", "10.51", "100000", "cash is 100000.00"},
        {true, "600000", "-", "100", "not a valid price"},
        {true, "600000", "", "100", "not a valid price"},
        {false, "600000", "10.50", "5100", "exceeds available 5000"},
        {false, "600000", "10.50", "150", "odd lot"},
        {false, "000001", "12.34", "100", "exceeds available 0"},
        {true, "999999", "1.00", "100", "unknown stock code"},
    };
    for (const Case& c : cases) {
        // Enter writes all the fields of its side, so nothing from the previous row can decide
        // this one.
        Enter(c.buy, c.code, 0, c.price, c.quantity);
        Click(c.buy ? Role::BuyButton : Role::SellButton);
        // A rejection is the last line written, so back() belongs to the click just made.
        EXPECT_NE(client.Journal().back().find(c.reason), std::string::npos)
            << c.code << " " << c.quantity << ": " << client.Journal().back();
    }
    EXPECT_TRUE(client.Orders().empty());
    EXPECT_EQ(client.Cash(), 10'000'000);
    // The sell rows were refused before any shares were set aside.
    EXPECT_EQ(client.FindHolding("600000")->available, 5000);
}

TEST_F(ClientTest, MarketOrdersFillAtTheBestPriceOrAreRejectedWithoutOne) {
    ToOrderPage();
    // The price stays empty because a market sell takes the bid, 8.01 here.
    Enter(false, "000002", 3, "", "2300");  // whole position, market sell
    Click(Role::SellButton);
    ASSERT_EQ(client.Orders().size(), 1u);
    EXPECT_EQ(client.Orders()[0].status, OrderStatus::Filled);
    EXPECT_EQ(client.Orders()[0].price, 801);
    EXPECT_EQ(client.FindHolding("000002"), nullptr);
    // 2300 shares at 8.01 bring in 18,423.00.
    EXPECT_EQ(client.Cash(), 10'000'000 + 2300 * 801);

    // The maximum label falls back on the last price for this stock, but a market order does not:
    // without an ask it is refused.
    Enter(true, "300750", 1, "", "100");  // nobody sells at the limit
    Click(Role::BuyButton);
    EXPECT_NE(client.Journal().back().find("no ask for a market order"), std::string::npos);
}

TEST_F(ClientTest, CancelButtonsCancelTheirOpenOrdersAndGiveBackCashAndShares) {
    ToOrderPage();
    // Type 0 makes each one a limit order. The prices below all miss the counter price, for
    // example 10.00 against an ask of 10.51, so the orders stay open and can be cancelled.
    auto place = [&](bool buy, const std::string& code, const std::string& price, const std::string& qty) {
        Enter(buy, code, 0, price, qty);
        Click(buy ? Role::BuyButton : Role::SellButton);
    };
    place(true, "600000", "10.00", "100");   // #1 open buy
    place(true, "000001", "12.00", "200");   // #2 open buy
    place(false, "600000", "11.00", "300");  // #3 open sell
    place(false, "000002", "9.00", "400");   // #4 open sell
    place(true, "600000", "10.20", "100");   // #5 open buy
    ASSERT_EQ(client.OpenOrders().size(), 5u);
    // The open buys hold 1,000.00, 2,400.00 and 1,020.00; the sells hold no cash.
    EXPECT_EQ(client.Cash(), 10'000'000 - 100000 - 240000 - 102000);
    EXPECT_EQ(client.FindHolding("600000")->available, 4700);

    Click(Role::CancelLastButton);
    // Orders keep their place in the list after a cancel, so order #n stays at index n - 1.
    EXPECT_EQ(client.Orders()[4].status, OrderStatus::Cancelled);
    Click(Role::CancelSellsButton);
    EXPECT_EQ(client.Orders()[2].status, OrderStatus::Cancelled);
    EXPECT_EQ(client.Orders()[3].status, OrderStatus::Cancelled);
    // The 300 shares held by #3 are available again.
    EXPECT_EQ(client.FindHolding("600000")->available, 5000);
    Click(Role::CancelLastButton);  // the last open one is now #2
    EXPECT_EQ(client.Orders()[1].status, OrderStatus::Cancelled);
    // Only #1 is still open at this point.
    Click(Role::CancelBuysButton);
    EXPECT_TRUE(client.OpenOrders().empty());
    // Nothing filled, so the cash is back to the exact starting amount.
    EXPECT_EQ(client.Cash(), 10'000'000);
    Click(Role::CancelAllButton);
    EXPECT_NE(client.Journal().back().find("cancel all: nothing to cancel"), std::string::npos);
}

TEST_F(ClientTest, CtrlCOnTheGridPutsTheHoldingsOnTheClipboardOnlyWhileCtrlIsDown) {
    ToOrderPage();
    // A known text, so that an unwanted copy would show as a change.
    desktop.WriteUnicodeText("trader's text");
    desktop.PostKey(Control(Role::HoldingsGrid), 'C');  // no Ctrl
    desktop.Settle();
    EXPECT_EQ(desktop.ClipboardText(), "trader's text");

    // No Settle is needed afterwards: the copy is done by the time SendCtrlKey returns.
    driver.SendCtrlKey(Control(Role::HoldingsGrid), 'C');
    const std::vector<std::string> lines = SplitLines(desktop.ClipboardText());
    // A header and one line for each of the two holdings. The closing line break adds no empty
    // fourth line.
    ASSERT_EQ(lines.size(), 3u);
    const std::vector<std::string> header = SplitQuoted(lines[0], "\t");
    for (const char* column : {"证券代码", "证券名称", "股票余额", "可用余额", "参考盈亏", "市值"})
        EXPECT_NE(std::find(header.begin(), header.end(), column), header.end()) << column;
    EXPECT_EQ(SplitQuoted(lines[1], "\t")[0], "600000");
    // Column 3 is the available balance, and its place is part of what a reader of this text
    // relies on.
    EXPECT_EQ(SplitQuoted(lines[1], "\t")[3], "5000");
    EXPECT_EQ(SplitQuoted(lines[2], "\t")[1], "万科A");
    EXPECT_EQ(desktop.ClipboardText().substr(desktop.ClipboardText().size() - 2), "\r\n");
    EXPECT_EQ(client.JournalWith("copy holdings to clipboard (2 rows)").size(), 1u);
}

class LoginTest : public ClientTest {
protected:
    static ClientConfig LoginConfig() {
        ClientConfig c = Config();
        c.startLoggedIn = false;
        c.loginEditsDisabled = true;
        return c;
    }
    LoginTest() : ClientTest(LoginConfig()) {}

    void FillAndClick(const std::string& account, const std::string& trade, const std::string& comm, bool enable) {
        const Hwnd login = driver.FindLoginWindow();
        std::vector<Hwnd> combos, edits;
        Hwnd ok = 0;
        for (Hwnd child : desktop.ChildWindows(login)) {
            const std::string cls = desktop.ClassName(child, 256);
            if (cls == "ComboBox")
                combos.push_back(child);
            if (cls == "Edit")
                edits.push_back(child);
            if (cls == "Button" && desktop.WindowText(child, 256) == "确定(&Y)")
                ok = child;
        }
        ASSERT_EQ(combos.size(), 1u);
        ASSERT_EQ(edits.size(), 2u);
        ASSERT_NE(ok, 0u);
        desktop.SetText(combos[0], account);
        for (std::size_t i = 0; i < 2; ++i) {
            if (enable)
                desktop.EnableWindow(edits[i]);
            desktop.SetText(edits[i], i == 0 ? trade : comm);
        }
        driver.ClickControl(ok);
        desktop.Settle();
    }
};

TEST_F(LoginTest, RightCredentialsInEnabledBoxesOpenTheMainWindowOthersLeaveTheLoginOpen) {
    EXPECT_EQ(client.Page(), "login");
    EXPECT_EQ(driver.FindTradingWindow(), 0u);
    FillAndClick("880012345678", "135790", "2468", false);  // boxes left disabled
    EXPECT_NE(driver.FindLoginWindow(), 0u);
    FillAndClick("880012345678", "000000", "2468", true);
    EXPECT_NE(driver.FindLoginWindow(), 0u);
    EXPECT_EQ(client.JournalWith("login failed").size(), 2u);
    FillAndClick("880012345678", "135790", "2468", true);
    EXPECT_EQ(driver.FindLoginWindow(), 0u);
    EXPECT_NE(driver.FindTradingWindow(), 0u);
    EXPECT_EQ(client.Page(), "query");
    for (const std::string& line : client.Journal())
        EXPECT_EQ(line.find("135790"), std::string::npos) << "password in the journal: " << line;
}

// Builds on Config(), so the cash stays the same. Without a second argument no notice is shown at
// start.
ClientConfig Answering(Answer answer, std::string notice = {}) {
    ClientConfig c = Config();
    c.answer = answer;
    c.startNotice = std::move(notice);
    return c;
}

// With Answer::Confirm the buy button does not book the order but opens a box, and the booking
// waits for the answer.
class ConfirmingClient : public ClientTest {
protected:
    ConfirmingClient() : ClientTest(Answering(Answer::Confirm)) {}
    // A limit buy of 600000 at 10.51 waiting for the trader's answer.
    void BuyAndAsk() {
        ToOrderPage();
        Enter(true, "600000", 0, "10.51", "1000");
        Click(Role::BuyButton);
        // The assertion ends only this helper, not the test that called it.
        ASSERT_EQ(client.Dialogs().size(), 1u);
    }
    // Collects the label texts in window order and leaves out the buttons, so a box can be
    // compared with a plain list of lines.
    std::vector<std::string> Texts(Hwnd box) {
        std::vector<std::string> texts;
        for (Hwnd child : desktop.DescendantWindows(box)) {
            if (desktop.ClassName(child, 64) == "Static")
                texts.push_back(desktop.GetText(child));
        }
        return texts;
    }
};

TEST_F(ConfirmingClient, YesBooksTheOrderAndShowsItsContractNumber_TheMainWindowIsDisabledMeanwhile) {
    BuyAndAsk();
    // Kept so that the test can tell later whether this box has gone or is still the one showing.
    const Hwnd box = client.Dialogs().front();
    EXPECT_EQ(desktop.WindowText(box, 64), "委托确认");
    EXPECT_EQ(desktop.ClassName(box, 64), "#32770");
    // The box is a top-level window, so a search among the main window's descendants does not find
    // it.
    EXPECT_EQ(desktop.Parent(box), 0u);
    EXPECT_EQ(Texts(box), (std::vector<std::string>{"操作类别：买入", "证券代码：600000", "证券名称：浦发银行",
                                                    "委托价格：10.51", "委托数量：1000", "您是否确认以上委托？"}));
    EXPECT_FALSE(desktop.IsEnabled(client.MainWindow()));
    // The order is not in the book while the question stands.
    EXPECT_TRUE(client.Orders().empty());

    driver.ClickControl(client.ControlWindow("DialogYesButton"));
    desktop.Settle();
    ASSERT_EQ(client.Orders().size(), 1u);
    // Still one dialog, but another one: the answer destroyed the question and the result took its
    // place.
    ASSERT_EQ(client.Dialogs().size(), 1u);
    EXPECT_FALSE(desktop.Exists(box));
    // The first order gets contract number 1001, which is separate from its order number 1.
    EXPECT_EQ(Texts(client.Dialogs().front()),
              (std::vector<std::string>{"您的买入委托已成功提交，", "合同编号：1001"}));
    driver.ClickControl(client.ControlWindow("DialogOkButton"));
    desktop.Settle();
    EXPECT_TRUE(client.Dialogs().empty());
    // The main window can be used again once the result box is closed too.
    EXPECT_TRUE(desktop.IsEnabled(client.MainWindow()));
}

TEST_F(ConfirmingClient, NoOrTheCloseBoxBooksNothing) {
    BuyAndAsk();
    driver.ClickControl(client.ControlWindow("DialogNoButton"));
    desktop.Settle();
    EXPECT_TRUE(client.Dialogs().empty());
    // The fields keep their values after a no, so pressing the button asks the same question
    // again.
    Click(Role::BuyButton);
    ASSERT_EQ(client.Dialogs().size(), 1u);
    // True means that the client dealt with the close request itself, as it does for its dialogs.
    // For the main window below it returns false.
    EXPECT_TRUE(client.OnCloseRequest(client.Dialogs().front()));
    EXPECT_TRUE(client.Dialogs().empty());
    EXPECT_TRUE(client.Orders().empty());
    EXPECT_TRUE(desktop.IsEnabled(client.MainWindow()));
    EXPECT_FALSE(client.OnCloseRequest(client.MainWindow()));
    // The close box counts as a no, so both refusals leave the same journal line.
    EXPECT_EQ(client.JournalWith("answered no").size(), 2u);
}

class NoticeAtStart : public ClientTest {
protected:
    NoticeAtStart() : ClientTest(Answering(Answer::None, "今日新股申购提示")) {}
};

TEST_F(NoticeAtStart, TheNoticeBlocksTheMainWindowUntilClosed_PostedKeysStillArrive) {
    // The box is there before the test does anything, because the fixture has already started the
    // client.
    ASSERT_EQ(client.Dialogs().size(), 1u);
    EXPECT_FALSE(desktop.IsEnabled(client.MainWindow()));
    // A disabled window still gets what is posted to it: the danger of
    // entering an order behind a box.
    driver.PressF6(client.MainWindow());
    desktop.RunFor(200);
    // The page switched although the main window was disabled, so a working key press does not
    // prove that no box is open.
    EXPECT_EQ(client.Page(), "order");
    EXPECT_EQ(client.JournalWith("dialog 提示 shown: 今日新股申购提示").size(), 1u);
}

TEST(ClientConfigTest, ParsesTheLineFormatAndNamesTheBadLines) {
    // Lines apply from top to bottom over the given configuration. A bad line is reported and
    // skipped, and parsing goes on after it.
    const ConfigResult r = ParseClientConfig(
        "# sandbox\n"
        "cash 5000.5\n"
        "start login\n"
        "login-edits disabled\n"
        "switch-delay 250\n"
        "clear-holdings\n"
        "holding 600000 浦发银行 1000 600 9.80\n"
        "holding 000001 平安银行 100 200 9.80\n"
        "quote 000001 平安银行 - - - - - 12.34 12.33 12.32 12.31 12.30 12.34\n"
        "quote 000002 万科A 1 2 3\n"
        "switch-delay soon\n"
        "chart dzh 平安银行\n"
        "answer confirm\n"
        "notice 系统维护 今晚\n"
        "answer maybe\n",
        ClientConfig::Example());
    // 5000.5 is read as an amount with decimals and stored as 500050 fen.
    EXPECT_EQ(r.config.cash, 500050);
    EXPECT_FALSE(r.config.startLoggedIn);
    EXPECT_TRUE(r.config.loginEditsDisabled);
    // The later value "soon" is an error and leaves the 250 set before it.
    EXPECT_EQ(r.config.pageSwitchDelayMs, 250u);
    // clear-holdings removed the example's holdings, and the second holding line is refused
    // because its 200 available exceed its balance of 100.
    ASSERT_EQ(r.config.holdings.size(), 1u);
    EXPECT_EQ(r.config.holdings[0].available, 600);
    EXPECT_EQ(r.config.quotes.at("000001").ask[0], "-");
    // A quote line gives five asks, five bids and then the last price; bid[4] is the lowest bid.
    EXPECT_EQ(r.config.quotes.at("000001").bid[4], "12.30");
    EXPECT_EQ(r.config.answer, Answer::Confirm);
    // The notice is the whole rest of the line, spaces included.
    EXPECT_EQ(r.config.startNotice, "系统维护 今晚");
    ASSERT_EQ(r.errors.size(), 4u);
    EXPECT_EQ(r.errors[0].rfind("line 8:", 0), 0u);
    EXPECT_EQ(r.errors[1].rfind("line 10:", 0), 0u);
    EXPECT_EQ(r.errors[2].rfind("line 11:", 0), 0u);
    EXPECT_EQ(r.errors[3].rfind("line 15:", 0), 0u);
    ASSERT_EQ(r.other.size(), 1u);
    // An unknown key is not an error: it is handed back with its value for the caller to deal
    // with.
    EXPECT_EQ(r.other[0], (std::pair<std::string, std::string>{"chart", "dzh 平安银行"}));
}

TEST(ClientConfigTest, EveryKeySetsItsOwnFieldAndABadValueNamesWhatWasExpected) {
    // expected is null where the table has no bad value to try; those rows check only the good
    // line.
    struct Case {
        const char* line;
        std::function<bool(const ClientConfig&)> set;
        const char* expected;  // for the line with its value replaced by "x"
    } cases[] = {
        {"title 某证券", [](const ClientConfig& c) { return c.title == "某证券"; }, nullptr},
        {"account 990001", [](const ClientConfig& c) { return c.account == "990001"; }, nullptr},
        {"trade-password 1", [](const ClientConfig& c) { return c.tradePassword == "1"; }, nullptr},
        {"comm-password 2", [](const ClientConfig& c) { return c.commPassword == "2"; }, nullptr},
        {"quote-delay 0", [](const ClientConfig& c) { return c.quoteDelayMs == 0; }, "expected milliseconds 0-5000"},
        {"noise-page 20000", [](const ClientConfig& c) { return c.extraPageControls == 20000; },
         "expected a number of controls 0-20000"},
        {"noise-main 7", [](const ClientConfig& c) { return c.extraMainControls == 7; },
         "expected a number of controls 0-20000"},
        {"start-page cancel", [](const ClientConfig& c) { return c.startPage == "cancel"; }, "unknown page"},
        {"clear-quotes", [](const ClientConfig& c) { return c.quotes.empty(); }, nullptr},
    };
    for (const Case& c : cases) {
        const ConfigResult good = ParseClientConfig(c.line);
        EXPECT_TRUE(good.errors.empty() && good.other.empty()) << c.line;
        EXPECT_TRUE(c.set(good.config)) << c.line;
        if (c.expected == nullptr)
            continue;
        // Keeps the key up to the first space and puts x in place of the value, so "quote-delay 0"
        // becomes "quote-delay x".
        const std::string line = std::string(c.line).substr(0, std::string(c.line).find(' ')) + " x";
        const ConfigResult bad = ParseClientConfig(line);
        ASSERT_EQ(bad.errors.size(), 1u) << line;
        EXPECT_EQ(bad.errors[0], "line 1: " + std::string(c.expected) + ": " + line);
    }
    // One above the upper limit fails, while the table shows that 20000 itself is accepted.
    EXPECT_EQ(ParseClientConfig("noise-main 20001").errors.size(), 1u);
    EXPECT_EQ(ParseClientConfig("quote-delay 5001").errors.size(), 1u);
}

TEST(PriceTest, ParsesAndFormatsFen) {
    EXPECT_EQ(ParsePrice("10.50"), 1050);
    // Spaces around the number are ignored and a third decimal is rounded: 800.6 fen becomes 801.
    EXPECT_EQ(ParsePrice(" 8.006 "), 801);
    EXPECT_EQ(ParsePrice("-"), std::nullopt);
    // Zero is no price at all, just like the dash that stands for a missing quote.
    EXPECT_EQ(ParsePrice("0"), std::nullopt);
    EXPECT_EQ(ParsePrice("abc"), std::nullopt);
    EXPECT_EQ(FormatFen(1050), "10.50");
    // The sign has to be kept even though the whole part is 0.
    EXPECT_EQ(FormatFen(-5), "-0.05");
}

}  // namespace
// The toolbar's 退出 ends the sandbox: the host hears of it.
TEST_F(ClientTest, TheToolbarsQuitButtonTellsTheHost) {
    int quits = 0;
    client.SetQuitListener([&] { ++quits; });
    Hwnd quit = 0;
    for (const Hwnd w : desktop.DescendantWindows(client.MainWindow())) {
        if (desktop.GetText(w) == "退出")
            quit = w;
    }
    ASSERT_NE(quit, 0u);
    driver.ClickControl(quit);
    desktop.Settle();
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(client.JournalWith("quit").size(), 1u);
}

}  // namespace kb::sim
