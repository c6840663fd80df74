#include "driver/buy_sell.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "core/number.h"
#include "core/text.h"
#include "driver/holdings.h"
#include "driver/order_entry.h"

namespace kb::driver {

namespace {

namespace name = settings::name;

constexpr std::uint32_t kAfterF6Ms = 200;
constexpr std::uint32_t kAfterF2Ms = 200;
constexpr std::uint32_t kQueryAfterF6Ms = 100;
constexpr std::uint32_t kQueryAfterEntryMs = 50;
// Time for the client to book a submitted order before the holdings are read.
constexpr std::uint32_t kAfterSubmitMs = 1000;

constexpr int SecondOfDay(int hour, int minute, int second) {
    return (hour * 60 + minute) * 60 + second;
}

enum class Side { Buy, Sell };

// What a command reads from the bar, once, at its start: a command that runs
// inside one of its waits may change the boxes.
struct BarBoxes {
    std::string code;
    std::string count;
    bool limitOrder = false;
};

BarBoxes ReadBar(OrderBar& bar) {
    return {Trim(bar.CodeText()), Trim(bar.CountText()), bar.LimitOrderChecked()};
}

std::optional<Hwnd> TradingWindow(Driver& driver) {
    return ReadHandle(driver.FindTradingWindow());
}

void PlaceOrder(Driver& driver, const BarBoxes& boxes, const settings::Settings& settings, Side side, bool submit) {
    const auto trading = TradingWindow(driver);
    if (!trading || boxes.code.empty())
        return;
    const int type = ChooseOrderType(boxes.code, driver.clock().Now(), settings, boxes.limitOrder);
    const int level = settings.ItemIndex(side == Side::Buy ? name::xjBuy : name::xjSell);

    driver.PressF6(*trading);
    driver.PumpWait(kAfterF6Ms);
    const Hwnd page = driver.OrderPageOf(*trading);
    if (page == 0)
        return;
    if (side == Side::Buy) {
        driver.PressF1(page);
        EnterBuyOrder(driver, *trading, boxes.code, type, level, boxes.count, submit);
    } else {
        driver.PressF2(page);
        driver.PumpWait(kAfterF2Ms);
        EnterSellOrder(driver, *trading, boxes.code, type, level, boxes.count, submit);
    }
    driver.desktop().SwitchToWindow(*trading);
}

// The integer part of a decimal text, cut toward zero; empty when the text is
// not a number or its integer part is out of range.
std::string IntegerPart(std::string_view text) {
    const auto value = ReadNumber(Trim(text));
    if (!value)
        return {};
    const double whole = std::trunc(*value);
    // 2^63 is exact as a double; anything at or beyond it does not convert.
    constexpr double kLimit = 9223372036854775808.0;
    if (!(whole > -kLimit && whole < kLimit))
        return {};
    return std::to_string(static_cast<std::int64_t>(whole));
}

void ClickAndRefresh(Driver& driver, OrderBar& bar, const settings::Settings& settings, Side side) {
    const bool submit = settings.Checked(name::cbSubmit);
    PlaceOrder(driver, ReadBar(bar), settings, side, submit);
    if (submit) {
        driver.PumpWait(kAfterSubmitMs);
        RefreshHoldings(driver, bar, false);
    }
}

}  // namespace

Exchange ExchangeOf(std::string_view code) {
    const std::string trimmed = Trim(code);
    return !trimmed.empty() && trimmed.front() == '6' ? Exchange::Shanghai : Exchange::Shenzhen;
}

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
    if (settings.Checked(name::cbJHJJ) && weekday && InCallAuction(exchange, now))
        type = 0;
    if (limitOrderChecked)
        type = 0;
    return type;
}

void PlaceBuy(Driver& driver, OrderBar& bar, const settings::Settings& settings, bool submit) {
    PlaceOrder(driver, ReadBar(bar), settings, Side::Buy, submit);
}

void PlaceSell(Driver& driver, OrderBar& bar, const settings::Settings& settings, bool submit) {
    PlaceOrder(driver, ReadBar(bar), settings, Side::Sell, submit);
}

std::string QueryMaxQuantity(Driver& driver, OrderBar& bar, const settings::Settings& settings, std::string_view code,
                             bool buySide) {
    const auto trading = TradingWindow(driver);
    if (!trading)
        return {};
    const bool limitOrder = bar.LimitOrderChecked();
    const std::string trimmed = Trim(code);
    if (trimmed.empty())
        return {};
    const int type = ChooseOrderType(trimmed, driver.clock().Now(), settings, limitOrder);
    // The buy price level on both sides: only code, type and price matter here.
    const int level = settings.ItemIndex(name::xjBuy);

    driver.PressF6(*trading);
    driver.PumpWait(kQueryAfterF6Ms);
    const Hwnd page = driver.OrderPageOf(*trading);
    if (page == 0)
        return {};
    Role max = Role::BuyMaxLabel;
    if (buySide) {
        driver.PressF1(page);
        EnterBuyOrder(driver, *trading, trimmed, type, level, {}, false);
    } else {
        driver.PressF2(page);
        EnterSellOrder(driver, *trading, trimmed, type, level, {}, false);
        max = Role::SellMaxLabel;
    }
    // The handle as order entry resolved it, taken before the wait lets
    // another command map the page again.
    const Hwnd maxLabel = driver.controls()[max];
    driver.PumpWait(kQueryAfterEntryMs);
    return IntegerPart(driver.ReadControlText(maxLabel));
}

void btBuyClick(Driver& driver, OrderBar& bar, const settings::Settings& settings) {
    ClickAndRefresh(driver, bar, settings, Side::Buy);
}

void btSellClick(Driver& driver, OrderBar& bar, const settings::Settings& settings) {
    ClickAndRefresh(driver, bar, settings, Side::Sell);
}

void miBuyAtOnceClick(Driver& driver, OrderBar& bar, const settings::Settings& settings) {
    const BarBoxes boxes = ReadBar(bar);
    if (!ReadInteger(boxes.count))
        return;
    PlaceOrder(driver, boxes, settings, Side::Buy, true);
}

void miSellAtOnceClick(Driver& driver, OrderBar& bar, const settings::Settings& settings) {
    PlaceOrder(driver, ReadBar(bar), settings, Side::Sell, true);
    driver.PumpWait(kAfterSubmitMs);
    RefreshHoldings(driver, bar, false);
}

}  // namespace kb::driver
