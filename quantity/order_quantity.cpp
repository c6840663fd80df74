#include "quantity/order_quantity.h"

#include <limits>

#include "core/number.h"
#include "core/text.h"
#include "driver/buy_sell.h"
#include "driver/holdings.h"
#include "driver/order_entry.h"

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
    for (const driver::Holding& held : holdings) {
        if (held.code == code)
            return held.available;
    }
    return {};
}

bool SetCount(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
              std::string_view fraction, bool buySide, const CountSetter& setCount, driver::ClientCommand& command) {
    const std::string code = Trim(bar.CodeText());
    command.report.code = driver::NormaliseStockCode(code);
    if (code.empty()) {
        command.Stop(driver::command_text::kNoCode);
        return false;
    }
    const std::string wanted(fraction);
    std::string amount;
    if (!buySide) {
        // A read that cannot be made leaves the last one's rows to answer.
        driver::RefreshHoldings(driver, bar, false, command);
        if (command.report.clientElevated || command.ModifiersHeld())
            return false;
        amount = AvailableFor(driver.holdings(), code);
    }
    // A held code whose balance is not a whole number is not asked of the
    // client: the holdings answered, just not usefully.
    if (amount.empty())
        amount = driver::QueryMaxQuantity(driver, bar, settings, code, buySide, command);
    const auto total = ReadInteger(amount);
    if (!total) {
        const std::string what = buySide ? "可买数量" : "可卖数量";
        if (!command.Stopped())
            command.Stop(amount.empty() ? "没有" + what : what + "“" + amount + "”不是整数");
        return false;
    }
    setCount(FractionQuantity(wanted, *total));
    return true;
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
    return key == U'\b' || key == U'.' || (key >= U'0' && key <= U'9');
}

}  // namespace kb::quantity
