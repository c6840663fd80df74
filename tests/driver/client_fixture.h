#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "driver/window_search.h"
#include "platform/system_numbers.h"
#include "sim/client/trading_client.h"
#include "sim/desktop/sim_desktop.h"
#include "tests/driver/recording_bar.h"

namespace kb::driver::testing {

inline sim::ClientConfig ThreeHoldings() {
    sim::ClientConfig config = sim::ClientConfig::Example();
    config.holdings = {{"600000", "浦发银行", 5000, 5000, 980},
                       {"000002", "万科A", 2300, 2300, 1020},
                       {"300750", "宁德时代", 100, 0, 21000}};
    return config;
}

// What a trader typically has on the clipboard: text from a browser with its
// HTML form and a private format of some program.
inline std::vector<sim::ClipFormat> TraderContent() {
    return {{sim::kCfUnicodeText, "今天的笔记"},
            {0xC0A1, std::string("Version:0.9\r\nStartHTML:0\0<b>x</b>", 33)},
            {0xC1F0, std::string("\x01\x00\xff\x7f", 4)}};
}

// The simulated trading client on the simulated desktop, on a page other than
// the two-way order page, and the trader's clipboard filled.
class ClientFixture : public ::testing::Test {
protected:
    explicit ClientFixture(sim::ClientConfig config = ThreeHoldings()) : client(desktop, std::move(config)) {
        desktop.SetProgram(&client);
        client.Start();
        desktop.AddWindow(0, "Chrome_WidgetWin_1", 0, "行情 - 浏览器");
        clipboard().SetContent(TraderContent());
        desktop.ClearJournal();
    }

    sim::SimClipboard& clipboard() { return desktop.clipboardModel(); }

    // Puts an open limit order on the order page, the way a trader would.
    void PlaceOpenOrder(sim::Side side, const std::string& code, const std::string& price) {
        desktop.PostKey(client.MainWindow(), platform::vk::kF6);
        desktop.RunFor(300);
        const bool buy = side == sim::Side::Buy;
        desktop.PostKey(client.OrderPage(), buy ? platform::vk::kF1 : platform::vk::kF2);
        desktop.RunFor(10);
        desktop.SetText(client.ControlWindow(buy ? "BuyCodeEdit" : "SellCodeEdit"), code);
        desktop.RunFor(200);
        desktop.SetText(client.ControlWindow(buy ? "BuyPriceEdit" : "SellPriceEdit"), price);
        desktop.SetText(client.ControlWindow(buy ? "BuyQuantityEdit" : "SellQuantityEdit"), "100");
        desktop.PostClick(client.ControlWindow(buy ? "BuyButton" : "SellButton"));
        desktop.RunFor(10);
    }

    // Leaves the order page so the command has to switch back with F6.
    void ToQueryPage() {
        desktop.PostKey(client.MainWindow(), platform::vk::kF4);
        desktop.RunFor(300);
        ASSERT_EQ(client.Page(), "query");
    }

    // The journal from `since` on, as "<ms> <sent|post|input> <window> <message> <wParam>".
    std::vector<std::string> Journal(std::uint64_t since) {
        std::vector<std::string> out;
        for (const sim::JournalEntry& e : desktop.Journal()) {
            if (e.time < since)
                continue;
            const char* kind = e.kind == sim::JournalEntry::Kind::Sent     ? "sent"
                               : e.kind == sim::JournalEntry::Kind::Posted ? "post"
                                                                           : "input";
            const std::string window = e.window == 0 ? "-" : client.NameOf(e.window);
            const std::string what = e.kind == sim::JournalEntry::Kind::Input ? e.text : std::to_string(e.message);
            out.push_back(std::to_string(e.time - since) + " " + kind + " " + window + " " + what + " " +
                          std::to_string(e.wParam));
        }
        return out;
    }

    sim::SimDesktop desktop;
    sim::TradingClient client;
    Driver driver{desktop, desktop, desktop, desktop};
    RecordingBar bar;
};

}  // namespace kb::driver::testing
