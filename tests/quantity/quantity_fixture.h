#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/system_numbers.h"
#include "sim/client/trading_client.h"
#include "sim/desktop/sim_desktop.h"
#include "tests/driver/client_fixture.h"

namespace kb::quantity::testing {

// 600000 holds 5000 available, 000002 2300, 300750 none (bought today);
// 100,000.00 yuan of cash buys 9500 of 600000 at 10.51 and 8000 of 000001
// at 12.35.
inline sim::ClientConfig Holdings() {
    return driver::testing::ThreeHoldings();
}

// The simulated trading client on the simulated desktop, started on a page
// other than the order page.
struct ClientDesktop {
    explicit ClientDesktop(sim::ClientConfig config = Holdings()) : client(desktop, std::move(config)) {
        desktop.SetProgram(&client);
        client.Start();
        desktop.ClearJournal();
    }

    // Shows the two-way order page, as a trader who works from it has it.
    // The buy-side query waits less after F6 than this client takes to
    // switch pages.
    void ToOrderPage() {
        desktop.PostKey(client.MainWindow(), platform::vk::kF6);
        desktop.RunFor(300);
        ASSERT_EQ(client.Page(), "order");
        desktop.ClearJournal();
    }

    // The client's journal lines from line `since` on that contain fragment.
    std::vector<std::string> JournalSince(std::size_t since, const std::string& fragment) const {
        std::vector<std::string> out;
        const auto& journal = client.Journal();
        for (std::size_t i = since; i < journal.size(); ++i) {
            if (journal[i].find(fragment) != std::string::npos)
                out.push_back(journal[i]);
        }
        return out;
    }

    sim::SimDesktop desktop;
    sim::TradingClient client;
};

}  // namespace kb::quantity::testing
