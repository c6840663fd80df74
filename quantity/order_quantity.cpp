#include "quantity/order_quantity.h"

#include <limits>

#include "core/number.h"
#include "core/text.h"
#include "driver/buy_sell.h"
#include "driver/holdings.h"

namespace kb::quantity {

namespace {
constexpr std::int64_t kLot = 100;
}  // namespace

std::string FractionQuantity(std::string_view fraction, std::int32_t total) {
    const std::size_t slash = fraction.find('/');
    if (fraction.size() < 3 || slash == std::string_view::npos || slash == 0)
        return {};
    const auto a = ReadInteger(fraction.substr(0, slash));
    const auto b = ReadInteger(fraction.substr(slash + 1));
    if (!a || !b || *b <= 0)
        return {};
    if (fraction == "1/1")
        return std::to_string(total);
    // A wrapped 32-bit product would turn a large position into a negative
    // or tiny quantity; 64 bits hold every product of two 32-bit values.
    const std::int64_t product = std::int64_t{total} * *a;
    // The ceiling of product / 100 / b, exact in integers: division cuts
    // toward zero, which is already the ceiling for a negative quotient.
    const std::int64_t divisor = kLot * *b;
    std::int64_t lots = product / divisor;
    if (product % divisor > 0)
        ++lots;
    return std::to_string(lots * kLot);
}

std::string AvailableFor(const driver::Holdings& holdings, std::string_view code) {
    for (std::size_t i = 0; i < holdings.HoldingCodes.size(); ++i) {
        if (holdings.HoldingCodes[i] == code)
            return i < holdings.HoldingAvailable.size() ? holdings.HoldingAvailable[i] : std::string();
    }
    return {};
}

void SetCount(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
              std::string_view fraction, bool buySide, const CountSetter& setCount) {
    const std::string code = Trim(bar.CodeText());
    if (code.empty())
        return;
    const std::string wanted(fraction);
    std::string amount;
    if (!buySide) {
        driver::RefreshHoldings(driver, bar, false);
        amount = AvailableFor(driver.holdings(), code);
    }
    // A held code whose balance is not a whole number is not asked of the
    // client: the holdings answered, just not usefully.
    if (amount.empty())
        amount = driver::QueryMaxQuantity(driver, bar, settings, code, buySide);
    const auto total = ReadInteger(amount);
    if (!total)
        return;
    setCount(FractionQuantity(wanted, *total));
}

std::optional<std::string> DoubledQuantity(std::string_view countText) {
    const auto value = ReadInteger(Trim(countText));
    if (!value)
        return std::nullopt;
    const std::int64_t doubled = std::int64_t{*value} * 2;
    if (doubled > std::numeric_limits<std::int32_t>::max() || doubled < std::numeric_limits<std::int32_t>::min())
        return std::nullopt;
    return std::to_string(doubled);
}

bool CountKeyAllowed(char32_t key) {
    return key == 8 || key == U'.' || (key >= U'0' && key <= U'9');
}

}  // namespace kb::quantity
