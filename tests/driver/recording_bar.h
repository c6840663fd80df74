#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "driver/command_report.h"
#include "driver/order_bar.h"

namespace kb::driver::testing {

// The order bar as the commands see it: the boxes and the code table's names
// a test sets up, and a record of everything the commands asked of it.
class RecordingBar : public OrderBar {
public:
    RecordingBar() = default;
    RecordingBar(std::string code, std::string count, bool limitOrder = false)
        : code(std::move(code)), count(std::move(count)), limitOrder(limitOrder) {}

    std::string code;
    std::string count;
    bool limitOrder = false;
    // The short names the code table has, by code.
    std::map<std::string, std::string> stockNames;

    // In order: "message <text>", "foreground", "notice <title>: <body>" and
    // "count <text>" (the count box written).
    std::vector<std::string> events;
    std::vector<CommandReport> reports;
    int codeReads = 0;

    // The texts of one kind of event, in order.
    std::vector<std::string> Texts(std::string_view kind) const {
        std::vector<std::string> texts;
        for (const std::string& event : events) {
            if (event.size() > kind.size() && event.compare(0, kind.size(), kind) == 0 && event[kind.size()] == ' ')
                texts.push_back(event.substr(kind.size() + 1));
        }
        return texts;
    }
    std::vector<std::string> Messages() const { return Texts("message"); }

    // What the quantity tools write into the count box.
    void WriteCount(const std::string& text) {
        count = text;
        events.push_back("count " + text);
    }

    std::string CodeText() override {
        ++codeReads;
        return code;
    }
    std::string CountText() override { return count; }
    bool LimitOrderChecked() override { return limitOrder; }
    std::string StockName(const std::string& stock) override {
        const auto name = stockNames.find(stock);
        return name == stockNames.end() ? std::string() : name->second;
    }
    void ShowMessage(const std::string& text) override { events.push_back("message " + text); }
    // "question <text>", answered with confirmAnswer.
    bool confirmAnswer = false;
    bool Confirm(const std::string& text) override {
        events.push_back("question " + text);
        return confirmAnswer;
    }
    void BringToForeground() override { events.push_back("foreground"); }
    void Notify(const std::string& title, const std::string& body) override {
        events.push_back("notice " + title + ": " + body);
    }
    void Report(const CommandReport& report) override { reports.push_back(report); }
};

}  // namespace kb::driver::testing
