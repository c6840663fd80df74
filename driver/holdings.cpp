#include "driver/holdings.h"

namespace kb::driver {

void ParseHoldings(std::string_view, Holdings&) {}

std::string HoldingsReport(const Holdings&) {
    return {};
}

void RefreshHoldings(Driver&, OrderBar&, bool) {}

void miCheckStockListClick(Driver& driver, OrderBar& bar) {
    RefreshHoldings(driver, bar, true);
}

}  // namespace kb::driver
