#pragma once

#include <functional>
#include <string>

#include "driver/order_bar.h"
#include "driver/window_search.h"
#include "quantity/order_quantity.h"
#include "settings/settings_model.h"

namespace kb::quantity {

// The bar's boxes as the reduction commands write them; the driver's
// commands read them back through OrderBar.
struct BarWriters {
    std::function<void(const std::string&)> setCode;
    CountSetter setCount;
};

// The fraction the reduce commands sell: the text of cbCangWei's selected
// item, read when it is used.
std::string ReductionRatio(const settings::Settings& settings);

// "一键减仓" and "一键清仓": the reduction ratio, or all, of the stock in the
// code box, sold with submit whatever cbSubmit says; then the holdings are
// read again. No order is placed when no quantity could be computed for the
// code (the box would still hold an older one), and the code the quantity
// was computed for is written back should the box have changed meanwhile.
void miSellPercentClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                        const BarWriters& boxes);
void miSellOneClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                    const BarWriters& boxes);

// "全部减仓" and "全部清仓": one submitted sell per holding, in grid order, of
// the holdings read at the start, 500 ms apart; 1000 ms after the last the
// holdings are read again. The rows are copied once read: a holdings read
// inside a wait would otherwise replace them under the walk. "全部减仓" ends
// with a CommandError at a holding whose available balance is not a whole
// number; "全部清仓" hands the balance to the order unchanged.
void miSellALLPercentClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                           const BarWriters& boxes);
void miSellAllClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                    const BarWriters& boxes);

}  // namespace kb::quantity
