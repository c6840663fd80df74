#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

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

// Why a command the trader was asked about sold nothing: 取消.
inline constexpr const char* kCancelledByTrader = "您选择了取消";
// A question lists at most this many lines of stocks.
inline constexpr std::size_t kQuestionLines = 20;

// The question asked before 全部清仓 and 全部减仓 sell, with cbConfirmSell
// ticked: the command, then one line per holding ("600000 浦发银行 500股").
std::string SellAllQuestion(const std::string& command, const std::vector<std::string>& lines);

// The fraction the reduce commands sell: the text of cbCangWei's selected
// item, read when it is used.
std::string ReductionRatio(const settings::Settings& settings);

// "一键减仓" and "一键清仓": the reduction ratio, or all, of the stock in the
// code box, sold with submit whatever cbSubmit says; then the holdings are
// read again. With cbConfirmSell ticked "一键清仓" asks first, once the
// quantity is known; 取消 sends nothing and reads nothing again. No order is placed when no quantity could be computed
// for the code (the box would still hold an older one), and the code the quantity was computed for is written back
// should the box have changed meanwhile.
void miSellPercentClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                        const BarWriters& boxes);
void miSellOneClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                    const BarWriters& boxes);

// "全部减仓" and "全部清仓": one submitted sell per holding, in grid order, of
// the holdings read at the start, 500 ms apart; 1000 ms after the last the
// holdings are read again. The rows are copied once read: a holdings read
// inside a wait would otherwise replace them under the walk. "全部减仓" ends
// with a CommandError at a holding whose available balance is not a whole
// number; "全部清仓" hands the balance to the order unchanged. With
// cbConfirmSell ticked both ask first, after the read and before the first
// sell, listing every holding's quantity; 取消 sends nothing.
void miSellALLPercentClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                           const BarWriters& boxes);
void miSellAllClick(driver::Driver& driver, driver::OrderBar& bar, const settings::Settings& settings,
                    const BarWriters& boxes);

}  // namespace kb::quantity
