#pragma once

#include <string>

#include "driver/command_report.h"

namespace kb::driver {

// What the driver's commands need from the order bar. The bar (TfrmMain)
// implements it; tests use the real bar on the headless widgets or a fake.
class OrderBar {
public:
    virtual ~OrderBar() = default;
    // The boxes as they read now; commands read them once, at their start.
    virtual std::string CodeText() = 0;
    virtual std::string CountText() = 0;
    // The bar's "限价" check box (cbXianJia).
    virtual bool LimitOrderChecked() = 0;
    // The stock's short name for a six-digit code, as the bar's code table
    // has it; empty when it has none.
    virtual std::string StockName(const std::string& /*code*/) { return {}; }
    // A simple modal message box with the application title as caption.
    virtual void ShowMessage(const std::string& text) = 0;
    // A modal question with 确定 and 取消 (the default): true for 确定.
    virtual bool Confirm(const std::string& text) = 0;
    // Makes the bar's window the foreground window.
    virtual void BringToForeground() = 0;
    // A notice in the tray icon's balloon: nothing to answer, and the focus
    // stays where it is (with the trading client).
    virtual void Notify(const std::string& title, const std::string& body) = 0;
    // What became of a command: journalled, and told in a notice when there
    // is something to tell (see Reporter).
    virtual void Report(const CommandReport& report) = 0;
};

}  // namespace kb::driver
