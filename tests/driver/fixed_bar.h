#pragma once

#include <string>

#include "driver/order_bar.h"

namespace kb::driver::testing {

// The bar as the benchmarks use it: 1000 shares of 600000 at the limit
// price, and nothing shown to anyone.
class FixedBar : public OrderBar {
public:
    std::string CodeText() override { return "600000"; }
    std::string CountText() override { return "1000"; }
    bool LimitOrderChecked() override { return true; }
    void ShowMessage(const std::string&) override {}
    void BringToForeground() override {}
    void Notify(const std::string&, const std::string&) override {}
    void Report(const CommandReport&) override {}
};

}  // namespace kb::driver::testing
