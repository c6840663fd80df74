// The cost of watching for the client's answer, against dialog_helper.exe:
// starting the watch (it comes after the order button, so it delays nothing
// before the press), the process CPU time across a 3,000 ms wait that gets
// no answer, and how soon a message box is read once it is asked for.
//   scripts/wine-run.sh build/win/tests/win32/answer_watch_bench.exe build/win/tests/win32/dialog_helper.exe
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "driver/answer_watch.h"
#include "platform/win32/text.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_desktop.h"
#include "tests/win32/bench_clock.h"
#include "tests/win32/dialog_helper_process.h"

namespace {

using kb::win32::bench::CpuMs;
using kb::win32::bench::Median;
using kb::win32::bench::NowMs;

class NoClipboard final : public kb::platform::Clipboard {
public:
    std::unique_ptr<kb::platform::ClipboardBackup> Backup() override { return nullptr; }
    std::string ReadUnicodeText() override { return {}; }
    void WriteUnicodeText(const std::string&) override {}
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: answer_watch_bench dialog_helper.exe\n");
        return 2;
    }
    const kb::win32::test::DialogHelperProcess helperProcess(argv[1]);
    const HWND helper = helperProcess.Main();
    if (helper == nullptr)
        return 1;

    kb::win32::Win32Desktop desktop;
    kb::win32::Win32Clock clock;
    kb::win32::Win32MessagePump pump;
    NoClipboard clipboard;
    kb::driver::Driver driver{desktop, pump, clock, clipboard};
    const kb::platform::Hwnd main = kb::win32::FromHwnd(helper);

    std::vector<double> starts;
    for (int i = 0; i < 20; ++i) {
        const double t0 = NowMs();
        kb::driver::AnswerWatch watch(driver, main);
        starts.push_back(NowMs() - t0);
    }
    std::printf("starting the watch (after the press): median %.3f ms of 20\n", Median(starts));

    {
        kb::driver::AnswerWatch watch(driver, main);
        const double cpu0 = CpuMs();
        const double t0 = NowMs();
        const auto answers = watch.Wait();
        std::printf("a wait with no answer: %zu answers, wall %.0f ms, process CPU %.1f ms\n", answers.size(),
                    NowMs() - t0, CpuMs() - cpu0);
    }
    {
        kb::driver::AnswerWatch watch(driver, main);
        const double t0 = NowMs();
        ::PostMessageW(helper, WM_APP, 0, 0);
        const auto answers = watch.Wait(kb::driver::kAnswerWatchMs, 0);
        std::printf("a message box asked for and read: %zu answer%s after %.1f ms%s\n", answers.size(),
                    answers.size() == 1 ? "" : "s", NowMs() - t0,
                    answers.empty() ? "" : (" (\"" + answers[0].caption + "\")").c_str());
    }
    return 0;
}
