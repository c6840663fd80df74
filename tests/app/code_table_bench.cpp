// Benchmark program, not a test: the start of the bar with a large CODE.SNT.
//   code_table_bench write FOLDER MB   writes FOLDER/CODE.SNT, MB megabytes
//                                      of six-digit codes and four-character
//                                      names in GBK, CR LF after each row
//   code_table_bench load FOLDER       makes the bar and the hidden settings
//                                      dialog as kitebar.exe does (the dialog
//                                      reads FOLDER/CODE.SNT as the user's
//                                      copy of the table), and prints the
//                                      time that took and that of a pickup
//                                      tick whose chart shows a name the
//                                      table does not hold (a scan of it all)
// The peak memory of a load is the maximum resident set size of
//   /usr/bin/time -v build/native/tests/app/code_table_bench load FOLDER
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "app/main_form.h"
#include "platform/native/files.h"
#include "settings/dialog/setting_form.h"
#include "sim/desktop/sim_desktop.h"
#include "ui/headless/headless_backend.h"

namespace {

constexpr const char* kNames[] = {"平安银行", "浦发银行", "招商银行", "万科股份", "国农科技", "世纪星源"};

int Write(const std::string& folder, long megabytes) {
    kb::native::NativeFiles files(folder);
    std::ofstream out(folder + "/CODE.SNT", std::ios::binary | std::ios::trunc);
    const long long target = megabytes * 1024LL * 1024LL;
    long long written = 0;
    std::string rows;
    for (long row = 0; written < target; ++row) {
        char line[64];
        std::snprintf(line, sizeof line, "%06ld\t%s\r\n", row % 1000000, kNames[row % std::size(kNames)]);
        rows += line;
        if (rows.size() > (1u << 20)) {
            const std::string gbk = files.Utf8ToGbk(rows);
            out.write(gbk.data(), static_cast<std::streamsize>(gbk.size()));
            written += static_cast<long long>(gbk.size());
            rows.clear();
        }
    }
    std::printf("wrote %lld bytes to %s/CODE.SNT\n", written, folder.c_str());
    return out ? 0 : 1;
}

int Load(const std::string& folder) {
    kb::sim::SimDesktop sim;
    kb::native::NativeFiles files(folder + "/");
    kb::ui::headless::HeadlessBackend backend;
    kb::ui::Application app(backend);
    const auto start = std::chrono::steady_clock::now();
    auto bar = std::make_unique<kb::app::TfrmMain>(app, kb::app::Seams{sim, sim, sim, sim});
    auto dialog = std::make_unique<kb::settings::TfrmSetting>(app, *bar, bar->GetSettings(), bar->GetCodeTable(),
                                                              kb::settings::DialogSeams{sim, &files});
    const auto loaded = std::chrono::steady_clock::now();
    sim.AddWindow(0, "TChart", 0, "大智慧 - [没有这只]");
    bar->Timer1Timer();
    const auto ticked = std::chrono::steady_clock::now();
    const auto ms = [](auto from, auto to) {
        return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(to - from).count());
    };
    std::printf("%zu bytes of table text, made in %lld ms; a pickup tick of an unknown name %lld ms\n",
                bar->GetCodeTable().Text().size(), ms(start, loaded), ms(loaded, ticked));
    dialog.reset();
    bar.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string verb = argc > 2 ? argv[1] : "";
    if (verb == "write" && argc == 4)
        return Write(argv[2], std::strtol(argv[3], nullptr, 10));
    if (verb == "load" && argc == 3)
        return Load(argv[2]);
    std::fprintf(stderr, "usage: code_table_bench write FOLDER MB | load FOLDER\n");
    return 2;
}
