#include "driver/buy_sell.h"

#include <cstdint>

#include "core/number.h"
#include "core/text.h"
#include "driver/answer_watch.h"
#include "driver/holdings.h"
#include "driver/order_entry.h"

namespace kb::driver {

namespace {

namespace name = settings::name;

// Fixed pauses in milliseconds that give the client time to act on a key or an entry before the
// next step relies on it. The query path uses shorter ones than an order does.
constexpr std::uint32_t kAfterF6Ms = 200;
constexpr std::uint32_t kAfterF2Ms = 200;
constexpr std::uint32_t kQueryAfterF6Ms = 100;
constexpr std::uint32_t kQueryAfterEntryMs = 50;
// Time for the client to book a submitted order before the holdings are read.
constexpr std::uint32_t kAfterSubmitMs = 1000;

// Puts a time of day on one scale so that ranges compare as plain integers: 9:15:00 becomes 33300.
constexpr int SecondOfDay(int hour, int minute, int second) {
    return (hour * 60 + minute) * 60 + second;
}

// What a command reads from the bar, once, at its start: a command that runs
// inside one of its waits may change the boxes.
struct BarBoxes {
    std::string code;
    std::string count;
    bool limitOrder = false;
};

// The texts are trimmed here, so a box holding only blanks passes for empty in the later checks.
BarBoxes ReadBar(OrderBar& bar) {
    return {Trim(bar.CodeText()), Trim(bar.CountText()), bar.LimitOrderChecked()};
}

// The order type's text as the settings list it: what the journal keeps.
std::string OrderTypeText(const settings::Settings& settings, std::string_view code, int type) {
    const auto& items = settings.Items(ExchangeOf(code) == Exchange::Shanghai ? name::wtSH : name::wtSZ);
    // An index outside the list gives empty text and no read past its end.
    return type >= 0 && static_cast<std::size_t>(type) < items.size() ? items[static_cast<std::size_t>(type)]
                                                                      : std::string();
}

void PlaceOrder(Driver& driver, const BarBoxes& boxes, const settings::Settings& settings, OrderSide side, bool submit,
                ClientCommand& command, std::uint32_t watchMs) {
    CommandReport& report = command.report;
    // What the order's own steps find decides, not a step before them (a
    // holdings read the command answered from the last read instead).
    report.notSent.clear();
    report.side = side;
    report.code = NormaliseStockCode(boxes.code);
    report.quantity = boxes.count;
    const Hwnd trading = driver.FindTradingWindow();
    if (trading == 0) {
        command.NoClient();
        return;
    }
    if (boxes.code.empty()) {
        command.Stop(command_text::kNoCode);
        return;
    }
    const int type = ChooseOrderType(boxes.code, driver.clock().Now(), settings, boxes.limitOrder);
    report.orderType = OrderTypeText(settings, boxes.code, type);
    const int level = settings.ItemIndex(side == OrderSide::Buy ? name::xjBuy : name::xjSell);

    if (!command.MayStart(trading))
        return;
    driver.PressF6(trading);
    if (command.Refused())
        return;
    driver.PumpWait(kAfterF6Ms);
    const Hwnd page = driver.OrderPageOf(trading);
    if (page == 0) {
        command.Stop(command_text::kNoOrderPage);
        return;
    }
    if (side == OrderSide::Buy) {
        driver.PressF1(page);
    } else {
        driver.PressF2(page);
        driver.PumpWait(kAfterF2Ms);
    }
    const OrderEntry entry = FillOrder(driver, trading, side, boxes.code, type, level, boxes.count);
    report.code = entry.code;
    report.price = entry.price;
    if (entry.notPressable.empty())
        report.quantity = entry.quantity;

    // Made right after the press: it adds nothing before it.
    std::optional<AnswerWatch> watch;
    if (!command.Refused()) {
        // A page lacking a box of the order does not hold the trader's order
        // either: told, not "filled in", also when nothing is to be pressed.
        if (!entry.notPressable.empty() && (submit || entry.boxMissing)) {
            command.Stop(entry.notPressable);
        } else if (submit && command.MayPress(trading)) {
            command.Press(entry.button);
            watch.emplace(driver, trading);
        }
    }
    driver.desktop().SwitchToWindow(trading);
    if (watch)
        report.answers = watch->Wait(watchMs);
    command.Refused();
}

// The tick for submitting is read once, so pressing the button and refreshing afterwards follow
// the same choice even if the setting changes during a wait. The report goes out before the
// further wait, and the refresh follows even when the order was stopped before the press.
void ClickAndRefresh(Driver& driver, OrderBar& bar, const settings::Settings& settings, OrderSide side) {
    ClientCommand command(driver, bar, side == OrderSide::Buy ? "买入" : "卖出");
    const bool submit = settings.Checked(name::cbSubmit);
    PlaceOrder(driver, ReadBar(bar), settings, side, submit, command, kAnswerWatchMs);
    command.Report();
    if (submit) {
        // Counted from the press: if watching for the answer took 700 ms, about 300 ms are left to
        // wait.
        command.WaitSincePress(kAfterSubmitMs);
        RefreshHoldings(driver, bar, false);
    }
}

}  // namespace

// Empty or blank text has no first character to look at and counts as Shenzhen.
Exchange ExchangeOf(std::string_view code) {
    const std::string trimmed = Trim(code);
    return !trimmed.empty() && trimmed.front() == '6' ? Exchange::Shanghai : Exchange::Shenzhen;
}

// In seconds the morning range is 33300 to 33900, so 9:25:00 is still inside and 9:25:01 is not.
// The afternoon range, 53820 to 54000, is reached only for Shenzhen.
bool InCallAuction(Exchange exchange, const platform::LocalTime& now) {
    const int t = SecondOfDay(now.hour, now.minute, now.second);
    if (t >= SecondOfDay(9, 15, 0) && t <= SecondOfDay(9, 25, 0))
        return true;
    return exchange == Exchange::Shenzhen && t >= SecondOfDay(14, 57, 0) && t <= SecondOfDay(15, 0, 0);
}

int ChooseOrderType(std::string_view code, const platform::LocalTime& now, const settings::Settings& settings,
                    bool limitOrderChecked) {
    const Exchange exchange = ExchangeOf(code);
    int type = settings.ItemIndex(exchange == Exchange::Shanghai ? name::wtSH : name::wtSZ);
    const bool weekday = now.dayOfWeek >= 1 && now.dayOfWeek <= 5;
    // On a Tuesday at 14:58 with cbJHJJ ticked, a code starting with "0" gets type 0, while one
    // starting with "6" keeps its index from wtSH.
    if (settings.Checked(name::cbJHJJ) && weekday && InCallAuction(exchange, now))
        type = 0;
    if (limitOrderChecked)
        type = 0;
    return type;
}

void PlaceBuy(Driver& driver, OrderBar& bar, const settings::Settings& settings, bool submit) {
    ClientCommand command(driver, bar, "买入");
    PlaceOrder(driver, ReadBar(bar), settings, OrderSide::Buy, submit, command, kAnswerWatchMs);
    command.Report();
}

void PlaceSell(Driver& driver, OrderBar& bar, const settings::Settings& settings, bool submit) {
    ClientCommand command(driver, bar, "卖出");
    PlaceSell(driver, bar, settings, submit, command);
    command.Report();
}

void PlaceSell(Driver& driver, OrderBar& bar, const settings::Settings& settings, bool submit, ClientCommand& command,
               std::uint32_t watchMs) {
    PlaceOrder(driver, ReadBar(bar), settings, OrderSide::Sell, submit, command, watchMs);
}

std::string QueryMaxQuantity(Driver& driver, OrderBar& bar, const settings::Settings& settings, std::string_view code,
                             bool buySide) {
    ClientCommand command(driver, bar, {});
    return QueryMaxQuantity(driver, bar, settings, code, buySide, command);
}

std::string QueryMaxQuantity(Driver& driver, OrderBar& bar, const settings::Settings& settings, std::string_view code,
                             bool buySide, ClientCommand& command) {
    const Hwnd trading = driver.FindTradingWindow();
    if (trading == 0) {
        command.NoClient();
        return {};
    }
    const bool limitOrder = bar.LimitOrderChecked();
    const std::string trimmed = Trim(code);
    if (trimmed.empty()) {
        command.Stop(command_text::kNoCode);
        return {};
    }
    const int type = ChooseOrderType(trimmed, driver.clock().Now(), settings, limitOrder);
    // The buy price level on both sides: only code, type and price matter here.
    const int level = settings.ItemIndex(name::xjBuy);

    if (!command.MayStart(trading))
        return {};
    driver.PressF6(trading);
    if (command.Refused())
        return {};
    driver.PumpWait(kQueryAfterF6Ms);
    const Hwnd page = driver.OrderPageOf(trading);
    if (page == 0) {
        command.Stop(command_text::kNoOrderPage);
        return {};
    }
    if (buySide)
        driver.PressF1(page);
    else
        driver.PressF2(page);
    FillOrder(driver, trading, buySide ? OrderSide::Buy : OrderSide::Sell, trimmed, type, level, {});
    // The handle as order entry resolved it, taken before the wait lets
    // another command map the page again.
    const Hwnd maxLabel = driver.controls()[buySide ? Role::BuyMaxLabel : Role::SellMaxLabel];
    const std::uint64_t entry = driver.LastOrderEntry();
    driver.PumpWait(kQueryAfterEntryMs);
    const std::string max = driver.ReadControlText(maxLabel);
    if (command.Refused())
        return {};
    // An entry inside the wait put another stock's maximum there.
    if (driver.LastOrderEntry() != entry)
        return {};
    const auto quantity = ReadMaxLabel(max);
    return quantity ? std::to_string(*quantity) : std::string();
}

void btBuyClick(Driver& driver, OrderBar& bar, const settings::Settings& settings) {
    ClickAndRefresh(driver, bar, settings, OrderSide::Buy);
}

void btSellClick(Driver& driver, OrderBar& bar, const settings::Settings& settings) {
    ClickAndRefresh(driver, bar, settings, OrderSide::Sell);
}

void miBuyAtOnceClick(Driver& driver, OrderBar& bar, const settings::Settings& settings) {
    ClientCommand command(driver, bar, "一键买入");
    // Read once and used for both the check and the order, so the count that was checked is the
    // one that gets entered.
    const BarBoxes boxes = ReadBar(bar);
    if (ReadInteger(boxes.count)) {
        PlaceOrder(driver, boxes, settings, OrderSide::Buy, true, command, kAnswerWatchMs);
    } else {
        // PlaceOrder does not run on this branch, so the side and code for the report are set
        // here. The client is not touched.
        command.report.side = OrderSide::Buy;
        command.report.code = NormaliseStockCode(boxes.code);
        command.Stop(NoQuantityText(boxes.count));
    }
    command.Report();
}

void miSellAtOnceClick(Driver& driver, OrderBar& bar, const settings::Settings& settings) {
    ClientCommand command(driver, bar, "一键卖出");
    PlaceOrder(driver, ReadBar(bar), settings, OrderSide::Sell, true, command, kAnswerWatchMs);
    command.Report();
    // The holdings are read again whether or not the button was pressed, and the report has
    // already gone out, so this wait does not delay it.
    command.WaitSincePress(kAfterSubmitMs);
    RefreshHoldings(driver, bar, false);
}

}  // namespace kb::driver
