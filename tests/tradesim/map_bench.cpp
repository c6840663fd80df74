// Window-API calls needed to resolve the order page's controls on the
// simulated client: MapOrderPanelControls the first time and again (when
// what it found is checked), against one FindPanelControl per role. Run: build/<dir>/tests/tradesim/map_bench
#include <cstdio>

#include "driver/window_search.h"
#include "platform/system_numbers.h"
#include "sim/client/trading_client.h"
#include "sim/desktop/sim_desktop.h"

namespace {

// The casts make each counter fit its %llu whatever integer type it has. %-34s pads a short label
// but does not cut a longer one.
void Print(const char* what, const kb::sim::ApiCounters& c) {
    std::printf(
        "%-34s total %7llu  (enumerations %llu, windows listed %llu, text %llu, class %llu, id %llu, "
        "parent %llu, messages %llu)\n",
        what, static_cast<unsigned long long>(c.Total()), static_cast<unsigned long long>(c.enumerations),
        static_cast<unsigned long long>(c.enumeratedWindows), static_cast<unsigned long long>(c.textReads),
        static_cast<unsigned long long>(c.classReads), static_cast<unsigned long long>(c.idReads),
        static_cast<unsigned long long>(c.parentReads), static_cast<unsigned long long>(c.messages));
}

}  // namespace

int main() {
    // The client and the driver are built on this desktop, so it is declared first and destroyed
    // last.
    kb::sim::SimDesktop desktop;
    kb::sim::TradingClient client(desktop, kb::sim::ClientConfig::Example());
    desktop.SetProgram(&client);
    client.Start();
    // A few other programs' windows, as on a trader's desktop.
    for (int i = 0; i < 20; ++i)
        desktop.AddWindow(0, "Other", 0, "window " + std::to_string(i));
    kb::driver::Driver driver(desktop, desktop, desktop, desktop);
    desktop.PostKey(client.MainWindow(), kb::platform::vk::kF6);
    // The example client shows the order page 150 ms after F6, so 300 ms of simulated time is
    // enough. Mapping before that would find no order page.
    desktop.RunFor(300);

    // These listings are themselves window calls, so they come before the first ResetCounters.
    std::printf("main window descendants %zu, order page descendants %zu, top-level windows %zu\n",
                desktop.DescendantWindows(client.MainWindow()).size(),
                desktop.DescendantWindows(client.OrderPage()).size(), desktop.TopLevelWindows().size());

    desktop.ResetCounters();
    driver.MapOrderPanelControls();
    // A copy, because the second mapping works on the driver's own map.
    const kb::driver::ControlMap map = driver.controls();
    const kb::sim::ApiCounters once = desktop.Counters();

    desktop.ResetCounters();
    // The same driver must be used here, since it holds the map to be checked.
    driver.MapOrderPanelControls();
    const kb::sim::ApiCounters again = desktop.Counters();
    const bool sameAgain = driver.controls() == map;

    desktop.ResetCounters();
    kb::driver::ControlMap perRole;
    // One separate search per role, with nothing carried from one to the next.
    for (const kb::driver::RoleSpec& spec : kb::driver::kRoles)
        perRole[spec.role] = driver.FindPanelControl(spec.className, spec.id, spec.ordinal);
    const kb::sim::ApiCounters each = desktop.Counters();

    Print("MapOrderPanelControls", once);
    Print("the same again (the kept map checked)", again);
    Print("FindPanelControl for all 28 roles", each);
    // For example, 2800 calls role by role against 100 for one mapping print as 28.0x.
    std::printf("same map: %s; ratio %.1fx\n", map == perRole && sameAgain ? "yes" : "NO",
                static_cast<double>(each.Total()) / static_cast<double>(once.Total()));
    // The exit status depends on the maps agreeing, not on the ratio.
    return map == perRole && sameAgain ? 0 : 1;
}
