#include "driver/order_entry.h"

#include <array>
#include <cstddef>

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

void EnterOrder(Driver& driver, Hwnd trading, const SideRoles& side, std::string_view rawCode, int orderType,
                int priceLevel, std::string_view rawQuantity, bool submit) {
    platform::Desktop& desktop = driver.desktop();
    driver.MapOrderPanelControls(trading);
    // A command that runs inside one of the waits below maps the page again;
    // this one goes on with the handles it resolved.
    const ControlMap controls = driver.controls();

    const std::string code = NormaliseStockCode(rawCode);
    const std::string quantityText = Trim(rawQuantity);

    // A field a control did not take (its window gone, or a hung client that
    // would take the posted click later) leaves a stale code, type or price
    // on the page: then the order button is not pressed. A role that was not
    // found is skipped, not a failure.
    bool fieldsTaken = true;
    const auto taken = [&fieldsTaken](Hwnd window, bool ok) { fieldsTaken = fieldsTaken && (window == 0 || ok); };

    taken(controls[side.code], desktop.SetText(controls[side.code], code));
    driver.PumpWait(kAfterCodeMs);

    taken(controls[side.type], desktop.SelectComboItem(controls[side.type], orderType));
    driver.PumpWait(kAfterTypeMs);

    if (orderType == 0) {
        std::string price;
        if (priceLevel >= 0 && priceLevel < kEmptyPriceLevel)
            price = driver.ReadControlText(controls[side.priceLabels[static_cast<std::size_t>(priceLevel)]]);
        if (price != kNoPrice)
            taken(controls[side.price], desktop.SetText(controls[side.price], price));
    }

    const auto quantity = ReadInteger(quantityText);
    if (!quantity || *quantity <= 0)
        return;
    std::int32_t written = *quantity;
    if (const auto max = ReadInteger(Trim(driver.ReadControlText(controls[side.max]))); max && written > *max)
        written = *max;
    taken(controls[side.quantity], desktop.SetText(controls[side.quantity], std::to_string(written)));

    if (submit && written > 0 && fieldsTaken)
        desktop.PostClick(controls[side.button]);
}

}  // namespace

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

void EnterBuyOrder(Driver& driver, std::string_view code, int orderType, int priceLevel, std::string_view quantity,
                   bool submit) {
    EnterBuyOrder(driver, ReadHandle(driver.FindTradingWindow()).value_or(0), code, orderType, priceLevel, quantity,
                  submit);
}

void EnterSellOrder(Driver& driver, std::string_view code, int orderType, int priceLevel, std::string_view quantity,
                    bool submit) {
    EnterSellOrder(driver, ReadHandle(driver.FindTradingWindow()).value_or(0), code, orderType, priceLevel, quantity,
                   submit);
}

void EnterBuyOrder(Driver& driver, Hwnd trading, std::string_view code, int orderType, int priceLevel,
                   std::string_view quantity, bool submit) {
    EnterOrder(driver, trading, kBuySide, code, orderType, priceLevel, quantity, submit);
}

void EnterSellOrder(Driver& driver, Hwnd trading, std::string_view code, int orderType, int priceLevel,
                    std::string_view quantity, bool submit) {
    EnterOrder(driver, trading, kSellSide, code, orderType, priceLevel, quantity, submit);
}

}  // namespace kb::driver
