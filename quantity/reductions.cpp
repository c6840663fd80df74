// Position reduction commands of the bar's main menu.
#include "quantity/reductions.h"

#include <algorithm>
#include <cstdint>

#include "core/error.h"
#include "core/number.h"
#include "core/text.h"
#include "driver/buy_sell.h"
#include "driver/holdings.h"

namespace kb::quantity {

namespace {

constexpr std::uint32_t kBetweenOrdersMs = 500;
// Time for the client to book the last order before the holdings are read.
constexpr std::uint32_t kBeforeRereadMs = 1000;

void SellShareOfCode(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                     const std::string& fraction, const BarWriters& boxes) {
    const std::string code = Trim(bar.CodeText());
    bool counted = false;
    SetCount(driver, bar, settings, fraction, false, [&](const std::string& quantity) {
        counted = true;
        boxes.setCount(quantity);
    });
    if (counted) {
        // The pickup may have put another stock into the box during the
        // holdings read; the quantity is this code's.
        if (Trim(bar.CodeText()) != code)
            boxes.setCode(code);
        driver::PlaceSell(driver, bar, settings, true);
    }
    driver.PumpWait(kBeforeRereadMs);
    driver::RefreshHoldings(driver, bar, false);
}

void SellEveryHolding(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                      const BarWriters& boxes, bool reduce) {
    driver::RefreshHoldings(driver, bar, false);
    const driver::Holdings held = driver.holdings();
    const std::size_t n = std::min(held.HoldingCodes.size(), held.HoldingAvailable.size());
    for (std::size_t i = 0; i < n; ++i) {
        boxes.setCode(held.HoldingCodes[i]);
        const std::string& available = held.HoldingAvailable[i];
        if (reduce) {
            const auto amount = ReadInteger(available);
            if (!amount)
                throw CommandError("'" + available + "' is not a valid integer value");
            boxes.setCount(FractionQuantity(ReductionRatio(settings), *amount));
        } else {
            boxes.setCount(available);
        }
        driver::PlaceSell(driver, bar, settings, true);
        driver.PumpWait(kBetweenOrdersMs);
    }
    driver.PumpWait(kBeforeRereadMs);
    driver::RefreshHoldings(driver, bar, false);
}

}  // namespace

std::string ReductionRatio(const settings::Settings& settings) {
    return settings.SelectedItemText(settings::name::cbCangWei);
}

void miSellPercentClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                        const BarWriters& boxes) {
    SellShareOfCode(driver, bar, settings, ReductionRatio(settings), boxes);
}

void miSellOneClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                    const BarWriters& boxes) {
    SellShareOfCode(driver, bar, settings, "1/1", boxes);
}

void miSellALLPercentClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                           const BarWriters& boxes) {
    SellEveryHolding(driver, bar, settings, boxes, true);
}

void miSellAllClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                    const BarWriters& boxes) {
    SellEveryHolding(driver, bar, settings, boxes, false);
}

}  // namespace kb::quantity
