// The cost of one Buy beyond its prescribed waits: PlaceBuy against the
// simulated trading client on a desktop with many other windows. The waits
// run on the virtual clock and take no time, so the wall and CPU time
// measured here is all the work the command does (window enumerations,
// class and text reads, messages) plus the client model's reactions.
//
//   buy_bench [iterations] [other top-level windows]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "driver/buy_sell.h"
#include "driver/window_search.h"
#include "settings/settings_model.h"
#include "sim/client/trading_client.h"
#include "sim/desktop/sim_desktop.h"
#include "tests/driver/recording_bar.h"

namespace {

using namespace kb;

double Milliseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int iterations = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const int otherWindows = argc > 2 ? std::max(0, std::atoi(argv[2])) : 150;

    sim::SimDesktop desktop;
    // A desktop's worth of other programs, each with a few children.
    for (int i = 0; i < otherWindows; ++i) {
        const platform::Hwnd w = desktop.AddWindow(0, "OtherProgram", 0, "Window " + std::to_string(i));
        for (int c = 0; c < 5; ++c)
            desktop.AddWindow(w, "Button", c, "child");
    }
    sim::TradingClient client(desktop, sim::ClientConfig::Example());
    desktop.SetProgram(&client);
    client.Start();
    desktop.RunFor(1000);

    driver::Driver drv(desktop, desktop, desktop, desktop);
    settings::Settings settings;
    // 1000 shares of 600000 at the limit price.
    driver::testing::RecordingBar bar{"600000", "1000", true};

    // Once for the figures of the first command (the full search) and once
    // for the next (the kept windows checked), then timed.
    desktop.ResetCounters();
    driver::PlaceBuy(drv, bar, settings, false);
    desktop.RunFor(1000);
    const sim::ApiCounters first = desktop.Counters();
    desktop.ResetCounters();
    driver::PlaceBuy(drv, bar, settings, false);
    desktop.RunFor(1000);
    const sim::ApiCounters next = desktop.Counters();
    // The command must have done its whole work, or the figures mean nothing.
    const std::string price = desktop.GetText(client.ControlWindow("BuyPriceEdit"));
    const std::string quantity = desktop.GetText(client.ControlWindow("BuyQuantityEdit"));
    if (client.Page() != "order" || price != "10.54" || quantity != "1000") {
        std::fprintf(stderr, "the buy did not reach the client (page \"%s\", price \"%s\", quantity \"%s\")\n",
                     client.Page().c_str(), price.c_str(), quantity.c_str());
        return 1;
    }

    std::vector<double> wall;
    wall.reserve(static_cast<std::size_t>(iterations));
    const std::clock_t cpuStart = std::clock();
    for (int i = 0; i < iterations; ++i) {
        const auto start = std::chrono::steady_clock::now();
        driver::PlaceBuy(drv, bar, settings, false);
        wall.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        desktop.RunFor(1000);  // the client's delayed reactions, outside the measurement
        desktop.ClearJournal();
    }
    const double cpuMs = 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC / iterations;
    std::sort(wall.begin(), wall.end());

    std::printf("PlaceBuy on the simulated client, %d top-level windows besides it, %d runs\n", otherWindows,
                iterations);
    std::printf("  beyond the waits: median %.3f ms, p95 %.3f ms, max %.3f ms (target < 5 ms)\n", wall[wall.size() / 2],
                wall[wall.size() * 95 / 100], wall.back());
    std::printf("  process CPU per Buy (incl. the client model's reactions): %.3f ms (target < 20 ms)\n", cpuMs);
    const auto calls = [](const char* which, const sim::ApiCounters& c) {
        std::printf(
            "  window API calls, %s: %llu enumerations over %llu windows, %llu text, %llu class, %llu id, "
            "%llu parent reads, %llu messages\n",
            which, static_cast<unsigned long long>(c.enumerations),
            static_cast<unsigned long long>(c.enumeratedWindows), static_cast<unsigned long long>(c.textReads),
            static_cast<unsigned long long>(c.classReads), static_cast<unsigned long long>(c.idReads),
            static_cast<unsigned long long>(c.parentReads), static_cast<unsigned long long>(c.messages));
    };
    calls("first Buy", first);
    calls("next Buy", next);
    return 0;
}
