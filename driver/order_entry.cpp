#include "driver/order_entry.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>

#include "core/number.h"
#include "core/text.h"

namespace kb::driver {

namespace {

constexpr std::uint32_t kAfterCodeMs = 200;
constexpr std::uint32_t kAfterTypeMs = 200;
constexpr std::size_t kCodeLength = 6;
// A quote label that has no price at its level reads "-"; such a label is
// not copied, so the price box keeps what it held.
constexpr std::string_view kNoPrice = "-";

struct SideRoles {
    Role code, type, price, max, quantity, button;
    // The label read for price levels 0..5.
    std::array<Role, 6> priceLabels;
};

constexpr SideRoles kBuySide = {
    Role::BuyCodeEdit,
    Role::BuyTypeCombo,
    Role::BuyPriceEdit,
    Role::BuyMaxLabel,
    Role::BuyQuantityEdit,
    Role::BuyButton,
    {Role::AskPrice1Label, Role::AskPrice2Label, Role::AskPrice3Label, Role::AskPrice4Label, Role::AskPrice5Label,
     Role::LastPriceLabel},
};

constexpr SideRoles kSellSide = {
    Role::SellCodeEdit,
    Role::SellTypeCombo,
    Role::SellPriceEdit,
    Role::SellMaxLabel,
    Role::SellQuantityEdit,
    Role::SellButton,
    {Role::BidPrice1Label, Role::BidPrice2Label, Role::BidPrice3Label, Role::BidPrice4Label, Role::BidPrice5Label,
     Role::LastPriceLabel},
};

// The box of the order the page lacks, by the name the client gives it;
// null when every one is there.
const char* MissingBox(const ControlMap& controls, const SideRoles& roles, int orderType) {
    if (controls[roles.code] == 0)
        return "证券代码框";
    if (controls[roles.type] == 0)
        return "报价方式框";
    if (orderType == 0 && controls[roles.price] == 0)
        return "委托价格框";
    if (controls[roles.quantity] == 0)
        return "委托数量框";
    return nullptr;
}

}  // namespace

std::string NoQuantityText(std::string_view quantity) {
    const std::string text = Trim(quantity);
    if (text.empty())
        return "没有填写委托数量";
    if (text == "0")
        return "委托数量为 0";
    return "委托数量“" + text + "”不是正整数";
}

OrderEntry FillOrder(Driver& driver, Hwnd trading, OrderSide side, std::string_view rawCode, int orderType,
                     int priceLevel, std::string_view rawQuantity) {
    const SideRoles& roles = side == OrderSide::Sell ? kSellSide : kBuySide;
    platform::Desktop& desktop = driver.desktop();
    driver.MapOrderPanelControls(trading);
    // A command that runs inside one of the waits below maps the page again;
    // this one goes on with the handles it resolved.
    const ControlMap controls = driver.controls();

    OrderEntry entry;
    entry.code = NormaliseStockCode(rawCode);
    entry.button = controls[roles.button];
    const std::string quantityText = Trim(rawQuantity);

    // Another entry inside one of the waits (a hotkey, a quantity tool's
    // query) puts its code on the page and its stock's quotes and maximum in
    // the labels: this entry then starts again from its code, so its order
    // never goes out with another stock's code, price or maximum.
    for (;;) {
        // A field a control did not take (its window gone, or a hung client
        // that would take the posted click later) leaves a stale code, type
        // or price on the page: then the order button is not pressed. A role
        // that was not found is skipped, not a failure; but without the code,
        // type or quantity box, or the price box of a limit order, the client
        // would send its own stock, type, price or amount, so the button is
        // not pressed then either.
        bool fieldsTaken = true;
        const auto taken = [&fieldsTaken](Hwnd window, bool ok) { fieldsTaken = fieldsTaken && (window == 0 || ok); };

        const std::uint64_t number = driver.BeginOrderEntry();
        taken(controls[roles.code], desktop.SetText(controls[roles.code], entry.code));
        driver.PumpWait(kAfterCodeMs);
        if (driver.LastOrderEntry() != number)
            continue;

        taken(controls[roles.type], desktop.SelectComboItem(controls[roles.type], orderType));
        driver.PumpWait(kAfterTypeMs);
        if (driver.LastOrderEntry() != number)
            continue;

        entry.price.clear();
        if (orderType == 0) {
            std::string price;
            if (priceLevel >= 0 && priceLevel < kEmptyPriceLevel)
                price = driver.ReadControlText(controls[roles.priceLabels[static_cast<std::size_t>(priceLevel)]]);
            if (price != kNoPrice) {
                taken(controls[roles.price], desktop.SetText(controls[roles.price], price));
                entry.price = price;
            }
        }

        const auto quantity = ReadInteger(quantityText);
        if (!quantity || *quantity <= 0) {
            entry.notPressable = NoQuantityText(quantityText);
            return entry;
        }
        std::int32_t written = *quantity;
        if (const auto max = ReadMaxLabel(driver.ReadControlText(controls[roles.max])); max && written > *max)
            written = *max;
        entry.quantity = std::to_string(written);
        taken(controls[roles.quantity], desktop.SetText(controls[roles.quantity], entry.quantity));

        if (written <= 0)
            entry.notPressable =
                std::string("交易系统的最大可") + (side == OrderSide::Sell ? "卖" : "买") + "数量为 " + entry.quantity;
        else if (!fieldsTaken)
            entry.notPressable = "交易系统没有接受填写的内容";
        else if (const char* missing = MissingBox(controls, roles, orderType)) {
            entry.notPressable = std::string("委托页面上没有") + missing;
            entry.boxMissing = true;
        } else if (entry.button == 0)
            entry.notPressable = "委托页面上没有委托按钮";
        return entry;
    }
}

std::optional<std::int32_t> ReadMaxLabel(std::string_view text) {
    const auto value = ReadNumber(Trim(text));
    if (!value)
        return std::nullopt;
    const double whole = std::trunc(*value);
    if (whole < std::numeric_limits<std::int32_t>::min() || whole > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(whole);
}

std::string NormaliseStockCode(std::string_view code) {
    std::string result = UpperAscii(Trim(code));
    // Characters, not bytes: a stray non-ASCII character counts once.
    std::size_t length = 0;
    for (unsigned char c : result)
        length += (c & 0xC0) != 0x80;
    if (length == 0 || length > kCodeLength)
        return {};
    result.insert(0, kCodeLength - length, '0');
    return result;
}

namespace {

void EnterOrder(Driver& driver, OrderSide side, std::string_view code, int orderType, int priceLevel,
                std::string_view quantity, bool submit) {
    const Hwnd trading = driver.FindTradingWindow();
    const OrderEntry entry = FillOrder(driver, trading, side, code, orderType, priceLevel, quantity);
    if (submit && entry.notPressable.empty())
        driver.PressClientButton(entry.button);
}

}  // namespace

void EnterBuyOrder(Driver& driver, std::string_view code, int orderType, int priceLevel, std::string_view quantity,
                   bool submit) {
    EnterOrder(driver, OrderSide::Buy, code, orderType, priceLevel, quantity, submit);
}

void EnterSellOrder(Driver& driver, std::string_view code, int orderType, int priceLevel, std::string_view quantity,
                    bool submit) {
    EnterOrder(driver, OrderSide::Sell, code, orderType, priceLevel, quantity, submit);
}

}  // namespace kb::driver
