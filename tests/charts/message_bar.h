#pragma once

#include <string>
#include <vector>

#include "driver/order_bar.h"

namespace kb::charts {

// A bar that only keeps the messages the code table file shows.
struct MessageBar final : driver::OrderBar {
    std::vector<std::string> messages;
    std::string CodeText() override { return {}; }
    std::string CountText() override { return {}; }
    bool LimitOrderChecked() override { return false; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void BringToForeground() override {}
    void Notify(const std::string&, const std::string&) override {}
    void Report(const driver::CommandReport&) override {}
};

}  // namespace kb::charts
