// Benchmark program, not a test: makes the bar and, unless "bar-only" is
// given, the settings dialog hidden beside it, as kitebar.exe does before
// its message loop, on the headless widgets and the simulated desktop, then
// destroys both. Run it under callgrind to count the instructions the
// hidden dialog adds to the start:
//   valgrind --tool=callgrind build/native/tests/app/startup_bench [bar-only]
#include <cstdio>
#include <memory>
#include <string>

#include "app/main_form.h"
#include "settings/dialog/setting_form.h"
#include "sim/desktop/sim_desktop.h"
#include "ui/headless/headless_backend.h"

int main(int argc, char** argv) {
    const bool withDialog = !(argc > 1 && std::string(argv[1]) == "bar-only");
    kb::sim::SimDesktop sim;
    kb::ui::headless::HeadlessBackend backend;
    kb::ui::Application app(backend);
    auto bar = std::make_unique<kb::app::TfrmMain>(app, kb::app::Seams{sim, sim, sim, sim});
    std::unique_ptr<kb::settings::TfrmSetting> dialog;
    if (withDialog)
        dialog = std::make_unique<kb::settings::TfrmSetting>(app, *bar, bar->GetSettings(), bar->GetCodeTable(),
                                                             kb::settings::DialogSeams{sim, nullptr});
    std::printf("%s: %zu bytes of code table\n", withDialog ? "bar and dialog" : "bar only",
                bar->GetCodeTable().Text().size());
    dialog.reset();
    bar.reset();
    return 0;
}
