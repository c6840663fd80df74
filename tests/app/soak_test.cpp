// A soak of the bar on the simulated desktop: thousands of random
// interleavings of commands, hotkeys, timer ticks, chart changes, holdings
// reads and the trader's own copies, each scheduled into whatever wait runs
// at its moment, with the invariants checked after every step and every
// interleaving. Seeded: a failure names the seed that reproduces it.
//
//   KB_SOAK_SEED=n KB_SOAK_ROUNDS=1 build/native/tests/app/soak_tests
//
// KB_SOAK_TRACE=1 prints, as a round plays, each command's start and end,
// the client's journal and the grid at every copy of the holdings.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/main_form.h"
#include "driver/holdings.h"
#include "driver/order_entry.h"
#include "driver/order_page.h"
#include "platform/system_numbers.h"
#include "quantity/order_quantity.h"
#include "quantity/reductions.h"
#include "sim/client/trading_client.h"
#include "sim/desktop/sim_desktop.h"
#include "ui/headless/headless_backend.h"

namespace kb::app {
namespace {

namespace name = settings::name;
using sim::Side;

constexpr std::uint64_t kDefaultSeed = 20261222;
constexpr int kDefaultRounds = 3000;
// Far more than any command buys or sells, so no maximum caps a quantity
// and every order's quantity is the one its command read.
constexpr std::int64_t kHeld = 1'000'000;
// Distinct quantities of the bar's own order commands.
constexpr int kLot = 100;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && *text != 0 ? std::strtoull(text, nullptr, 10) : fallback;
}

sim::ClientConfig SoakClient() {
    sim::ClientConfig config = sim::ClientConfig::Example();
    config.cash = 1'000'000'000;  // 10,000,000.00 yuan
    config.holdings = {{"600000", "浦发银行", kHeld, kHeld, 980},
                       {"000002", "万科A", kHeld, kHeld, 1020},
                       {"600036", "招商银行", kHeld, kHeld, 3000}};
    return config;
}

const std::vector<sim::ClipFormat> kTraderContent = {{sim::kCfUnicodeText, "交易笔记"},
                                                     {0xC1F0, std::string("\x01\x00\xff", 3)}};

// What one order command read from the bar at its start.
struct Intent {
    Side side = Side::Buy;
    std::string code;  // as the client is sent it
    std::int64_t quantity = 0;
    bool limit = false;
    bool used = false;
};

struct Round {
    explicit Round(std::uint64_t seed) : rng(seed), client(desktop, SoakClient()) {
        desktop.SetProgram(&client);
        client.SetJournalListener([this](const std::string& line) { OnJournal(line); });
        client.Start();
        chart = desktop.AddWindow(0, "TChartForm", 0, "大智慧 - [平安银行]");
        desktop.clipboardModel().SetContent(kTraderContent);
        app.SetTitle("Kitebar");
        bar = std::make_unique<TfrmMain>(app, Seams{desktop, desktop, desktop, desktop});
        settings().SetChecked(name::cbSubmit, Chance(0.7));
        settings().SetChecked(name::cbJHJJ, false);
        settings().SetItemIndex(name::cbCangWei, Pick(10));
    }

    settings::Settings& settings() { return bar->GetSettings(); }
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    bool Chance(double p) { return std::bernoulli_distribution(p)(rng); }
    template <typename T>
    const T& PickOf(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(Pick(static_cast<int>(items.size())))];
    }

    // ---- the actions

    void SetBoxes() {
        bar->code.SetText(PickOf<std::string>({"600000", "000002", "600036", "000001", " 2 ", "123456", ""}));
        // A quantity no other command of this round uses.
        bar->count.SetText(std::to_string(nextQuantity));
        nextQuantity += kLot;
        bar->cbXianJia.SetChecked(Chance(0.5));
    }

    // An order command that submits records what it read at its start.
    void Expect(Side side, bool submits) {
        const std::string code = driver::NormaliseStockCode(bar->code.Text());
        const auto quantity = std::stoll(bar->count.Text());
        ownQuantities.insert(quantity);
        if (submits)
            intents.push_back({side, code, quantity, bar->cbXianJia.Checked()});
    }

    void OrderCommand() {
        SetBoxes();
        const bool submit = settings().Checked(name::cbSubmit);
        switch (Pick(6)) {
            case 0:
                Expect(Side::Buy, submit);
                Run("btBuy", [&] { bar->btBuy.Click(); });
                break;
            case 1:
                Expect(Side::Sell, submit);
                Run("btSell", [&] { bar->btSell.Click(); });
                break;
            case 2:
                Expect(Side::Buy, submit);
                Run("Ctrl+F11", [&] { bar->HandleHotKey(1, ui::hotkey::kControl, platform::vk::kF11); });
                break;
            case 3:
                Expect(Side::Sell, submit);
                Run("Ctrl+F12", [&] { bar->HandleHotKey(2, ui::hotkey::kControl, platform::vk::kF12); });
                break;
            case 4:
                Expect(Side::Buy, true);
                Run("miBuyAtOnce", [&] { bar->miBuyAtOnce.Click(); });
                break;
            default:
                Expect(Side::Sell, true);
                Run("miSellAtOnce", [&] { bar->miSellAtOnce.Click(); });
                break;
        }
    }

    void OtherCommand() {
        ui::MenuItem* items[] = {&bar->miCheckStockList, &bar->miCQC,         &bar->miCCBuy,   &bar->miCCSell,
                                 &bar->miCCZH,           &bar->miSellPercent, &bar->miSellOne, &bar->miSellALLPercent,
                                 &bar->miSellAll,        &bar->mi1to2,        &bar->mi1to3,    &bar->mi1to1,
                                 &bar->miDouble,         &bar->miClear};
        ui::MenuItem& item = *items[Pick(static_cast<int>(std::size(items)))];
        if (&item == &bar->miSellPercent || &item == &bar->miSellOne || &item == &bar->miSellALLPercent ||
            &item == &bar->miSellAll)
            reductions = true;
        if (&item == &bar->mi1to2 || &item == &bar->mi1to3 || &item == &bar->mi1to1)
            bar->cbMMC.SetChecked(Chance(0.5));
        Run(item.Name(), [&] { item.Click(); });
    }

    void Tick() {
        Run("Timer1", [&] {
            ASSERT_EQ(backend.RunningTimers().size(), 1u);
            backend.RunningTimers()[0]->Fire();
        });
    }

    void ChangeChart() {
        const std::string name = PickOf<std::string>({"平安银行", "浦发银行", "万 科Ａ", "不存在"});
        log << " chart " << name << "@" << desktop.Elapsed();
        desktop.SetOwnText(chart, "大智慧 - [" + name + "]");
    }

    // Another program copies: the trader's content is now that. Only while
    // no command runs: a copy that lands between a holdings read's backup
    // and its restore is overwritten by the restore.
    void TraderCopies() {
        if (running > 0)
            return;
        log << " copy@" << desktop.Elapsed();
        traderContent = {{sim::kCfUnicodeText, "复制 " + std::to_string(copies++)}};
        desktop.clipboardModel().SetContent(traderContent);
    }

    void RandomAction() {
        const int kind = Pick(20);
        if (kind < 8)
            OrderCommand();
        else if (kind < 14)
            OtherCommand();
        else if (kind < 17)
            Tick();
        else if (kind < 19)
            ChangeChart();
        else
            TraderCopies();
    }

    void Run(const std::string& what, const std::function<void()>& action) {
        log << " " << what << "@" << desktop.Elapsed() << "(" << bar->code.Text() << "," << bar->count.Text()
            << (bar->cbXianJia.Checked() ? ",limit" : "") << ")";
        ++running;
        if (trace)
            std::printf("%llu start %s\n", static_cast<unsigned long long>(desktop.Elapsed()), what.c_str());
        action();
        if (trace)
            std::printf("%llu end %s\n", static_cast<unsigned long long>(desktop.Elapsed()), what.c_str());
        --running;
        CheckHoldings();
    }

    // The rows and amounts each holdings read showed, and what was left of a
    // stock right after each sell filled.
    void OnJournal(const std::string& line) {
        if (trace)
            std::printf("%s\n", line.c_str());
        if (line.find("copy holdings") != std::string::npos) {
            if (trace)
                std::printf("%s\n", client.HoldingsText().c_str());
            for (const sim::Holding& holding : client.Holdings()) {
                shownAvailable[holding.code].insert(holding.available);
                const driver::Holding row{holding.code, holding.name, std::to_string(holding.balance),
                                          std::to_string(holding.available)};
                if (std::find(shownRows.begin(), shownRows.end(), row) == shownRows.end())
                    shownRows.push_back(row);
            }
        }
        constexpr std::string_view kFill = " fill #";
        const std::size_t fill = line.find(kFill);
        if (fill == std::string::npos)
            return;
        const int number = std::atoi(line.c_str() + fill + kFill.size());
        for (const sim::Order& order : client.Orders()) {
            if (order.number == number && order.side == Side::Sell) {
                const sim::Holding* holding = client.FindHolding(order.code);
                leftAfterSell[number] = holding != nullptr ? holding->available : 0;
                break;
            }
        }
    }

    // ---- the invariants

    // Every holding the bar keeps is a row, whole, of some copy of the grid.
    void CheckHoldings() {
        for (const driver::Holding& h : bar->GetDriver().holdings()) {
            if (std::find(shownRows.begin(), shownRows.end(), h) == shownRows.end()) {
                ADD_FAILURE() << "a holding no grid showed: " << h.code << " " << h.name << " " << h.balance << " "
                              << h.available;
                return;
            }
        }
    }

    // Every booked order is the one a command read at its start: its code,
    // quantity and, for a limit order, a price of its own stock. An order of
    // a reduction sells a held code in an amount no order command read: the
    // reduction's share (or all) of what a holdings read showed, or, cut to
    // what the client still allowed, all that was left.
    bool ReductionMayHaveSold(const sim::Order& order) {
        if (order.side != Side::Sell || ownQuantities.count(order.quantity) != 0)
            return false;
        if (const auto left = leftAfterSell.find(order.number); left != leftAfterSell.end() && left->second == 0)
            return true;
        const std::string quantity = std::to_string(order.quantity);
        const std::string ratio = quantity::ReductionRatio(settings());
        for (const std::int64_t shown : shownAvailable[order.code]) {
            const auto total = static_cast<std::int32_t>(shown);
            if (quantity::FractionQuantity(ratio, total) == quantity ||
                quantity::FractionQuantity("1/1", total) == quantity)
                return true;
        }
        return false;
    }

    void CheckOrders() {
        const std::set<std::string> held = {"600000", "000002", "600036"};
        for (const sim::Order& order : client.Orders()) {
            SCOPED_TRACE("order #" + std::to_string(order.number) + (order.side == Side::Buy ? " buy " : " sell ") +
                         order.code + " qty " + std::to_string(order.quantity));
            Intent* match = nullptr;
            for (Intent& intent : intents) {
                if (!intent.used && intent.side == order.side && intent.code == order.code &&
                    intent.quantity == order.quantity) {
                    match = &intent;
                    break;
                }
            }
            if (match == nullptr) {
                EXPECT_TRUE(reductions && held.count(order.code) == 1 && ReductionMayHaveSold(order))
                    << "an order no command asked for";
                continue;
            }
            match->used = true;
            // The 限价 box as the command read it at its start: a limit
            // order, else the exchange's market type of the settings.
            EXPECT_EQ(order.type == 0, match->limit) << "an order type the command did not read";
            if (order.type != 0)
                continue;
            const sim::Quote& quote = client.Config().quotes.at(order.code);
            // The default price levels: 卖四价 for a buy, 买四价 for a sell.
            const std::string& level = order.side == Side::Buy ? quote.ask[3] : quote.bid[3];
            EXPECT_EQ(sim::FormatFen(order.limit), level) << "a limit order at another price than its own stock's";
        }
    }

    void CheckClipboard() { EXPECT_EQ(desktop.clipboardModel().Content(), traderContent); }

    // Messages the bar may show; anything else is an error that escaped.
    void CheckMessages() {
        for (const std::string& message : backend.Messages()) {
            const bool known = message.rfind("发现", 0) == 0 || message == driver::holdings_text::kNoHoldings ||
                               message == driver::order_page_text::kClientNotRunning;
            EXPECT_TRUE(known) << "message: " << message;
        }
    }

    const bool trace = EnvNumber("KB_SOAK_TRACE", 0) != 0;
    std::mt19937_64 rng;
    sim::SimDesktop desktop;
    sim::TradingClient client;
    platform::Hwnd chart = 0;
    ui::headless::HeadlessBackend backend;
    ui::Application app{backend};
    std::unique_ptr<TfrmMain> bar;

    std::vector<Intent> intents;
    std::set<std::int64_t> ownQuantities;                          // read by any order command, submitting or not
    std::map<int, std::int64_t> leftAfterSell;                     // by order number
    std::map<std::string, std::set<std::int64_t>> shownAvailable;  // by code
    std::vector<driver::Holding> shownRows;
    std::vector<sim::ClipFormat> traderContent = kTraderContent;
    int nextQuantity = kLot;
    int copies = 0;
    int running = 0;  // commands on the stack
    bool reductions = false;
    std::ostringstream log;
};

// Moments where a wait of the bar starts or ends, counted from an action:
// the next action often lands right inside or at the edge of one.
constexpr std::uint64_t kWaitEdges[] = {1,   50,  100, 150, 199, 200, 201, 250,  300,  350, 399,
                                        400, 401, 450, 500, 600, 700, 900, 1000, 1100, 1500};

void PlayRound(std::uint64_t seed) {
    Round round(seed);
    const int actions = 2 + round.Pick(7);
    std::uint64_t at = static_cast<std::uint64_t>(round.Pick(300));
    for (int i = 0; i < actions; ++i) {
        round.desktop.ScheduleAt(at, [&round] { round.RandomAction(); });
        at += round.Chance(0.7) ? kWaitEdges[round.Pick(static_cast<int>(std::size(kWaitEdges)))]
                                : static_cast<std::uint64_t>(round.Pick(3000));
    }
    // The bar's own timer ticks once a second through all of it.
    for (std::uint64_t tick = 1000; tick < at + 10'000; tick += 1000)
        round.desktop.ScheduleAt(tick, [&round] { round.Tick(); });
    // Long enough for every command and a clipboard restore's retries.
    round.desktop.RunFor(at + 20'000);

    SCOPED_TRACE("seed " + std::to_string(seed) + ":" + round.log.str());
    round.CheckHoldings();
    round.CheckOrders();
    round.CheckClipboard();
    round.CheckMessages();
}

TEST(Soak, EveryInterleavingKeepsOrdersHoldingsClipboardAndMessagesRight) {
    const std::uint64_t first = EnvNumber("KB_SOAK_SEED", kDefaultSeed);
    const std::uint64_t rounds = EnvNumber("KB_SOAK_ROUNDS", kDefaultRounds);
    for (std::uint64_t seed = first; seed < first + rounds; ++seed) {
        PlayRound(seed);
        if (::testing::Test::HasFailure()) {
            ADD_FAILURE() << "reproduce with KB_SOAK_SEED=" << seed << " KB_SOAK_ROUNDS=1";
            return;
        }
    }
}

}  // namespace
}  // namespace kb::app
