// The commands against tradesim.exe under Windows (or Wine), with its window
// tree grown: the time Buy, the holdings read and a cancel spend beyond their
// prescribed waits, and the window-API calls each makes, once with the
// client's windows as the previous command left them and once from a fresh
// driver (the full search); and for a submitted Buy the time until its order
// button is pressed, and what follows the press (the watch for the client's
// answer: tradesim answers nothing here, so the whole watch).
//
//   scripts/wine-run.sh build/<dir>/tests/win32/command_bench_win32.exe
//       build/<dir>/tradesim/tradesim.exe [runs [size ...]]
//
// A size is a set of tradesim options joined by commas, e.g.
// "noise-page=1000" or "noise-top=500,noise-page=5000"; "base" is none.
// Without sizes: base, 1,000 and 5,000 extra page controls, 5,000 extra
// controls in the main window, 500 other top-level windows.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "driver/answer_watch.h"
#include "driver/buy_sell.h"
#include "driver/cancel.h"
#include "driver/holdings.h"
#include "driver/window_search.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_desktop.h"
#include "settings/settings_model.h"
#include "tests/driver/recording_bar.h"
#include "tests/win32/bench_clock.h"

namespace {

using namespace kb;
using platform::Hwnd;

// What the commands ask of the system, one count per call of the seam. An
// enumeration is one call however many windows it lists; a state is a
// window's visibility, enabled state or process, or that process's level.
struct Calls {
    unsigned enumerations = 0, listed = 0, texts = 0, classes = 0, ids = 0, parents = 0, states = 0, messages = 0;
    unsigned Total() const { return enumerations + texts + classes + ids + parents + states + messages; }
};

class CountingDesktop final : public platform::Desktop {
public:
    explicit CountingDesktop(platform::Desktop& inner) : m_inner(inner) {}
    Calls calls;

    std::vector<Hwnd> TopLevelWindows() override { return Listed(m_inner.TopLevelWindows()); }
    std::vector<Hwnd> DescendantWindows(Hwnd parent) override { return Listed(m_inner.DescendantWindows(parent)); }
    std::vector<Hwnd> ChildWindows(Hwnd parent) override { return Listed(m_inner.ChildWindows(parent)); }
    std::string WindowText(Hwnd window, std::size_t maxChars) override {
        ++calls.texts;
        return m_inner.WindowText(window, maxChars);
    }
    std::string ClassName(Hwnd window, std::size_t maxChars) override {
        ++calls.classes;
        return m_inner.ClassName(window, maxChars);
    }
    std::int32_t ControlId(Hwnd window) override {
        ++calls.ids;
        return m_inner.ControlId(window);
    }
    Hwnd Parent(Hwnd window) override {
        ++calls.parents;
        return m_inner.Parent(window);
    }
    void PostKey(Hwnd window, std::uint8_t key) override {
        calls.messages += 2;
        m_inner.PostKey(window, key);
    }
    void Synchronize(Hwnd window) override {
        ++calls.messages;
        m_inner.Synchronize(window);
    }
    void PostClick(Hwnd window) override {
        if (clickedAtMs < 0)
            clickedAtMs = win32::bench::NowMs();
        calls.messages += 2;
        m_inner.PostClick(window);
    }
    // When the first click since it was set to -1 was posted.
    double clickedAtMs = -1;
    void SendCtrlKey(Hwnd window, std::uint8_t key) override {
        calls.messages += 2;
        m_inner.SendCtrlKey(window, key);
    }
    bool SetText(Hwnd window, const std::string& text) override {
        ++calls.messages;
        return m_inner.SetText(window, text);
    }
    std::string ReadText(Hwnd window) override {
        calls.messages += 2;
        return m_inner.ReadText(window);
    }
    bool SelectComboItem(Hwnd combo, int index) override {
        calls.messages += 2;
        return m_inner.SelectComboItem(combo, index);
    }
    void EnableWindow(Hwnd window) override { m_inner.EnableWindow(window); }
    void SwitchToWindow(Hwnd window) override { m_inner.SwitchToWindow(window); }
    void SetForegroundWindow(Hwnd window) override { m_inner.SetForegroundWindow(window); }
    bool IsVisible(Hwnd window) override {
        ++calls.states;
        return m_inner.IsVisible(window);
    }
    bool IsEnabled(Hwnd window) override {
        ++calls.states;
        return m_inner.IsEnabled(window);
    }
    std::uint32_t ProcessOf(Hwnd window) override {
        ++calls.states;
        return m_inner.ProcessOf(window);
    }
    std::string ProgramPath(Hwnd window) override {
        ++calls.states;
        return m_inner.ProgramPath(window);
    }
    bool KeyDown(std::uint8_t key) override { return m_inner.KeyDown(key); }
    std::uint64_t RefusedInputs() override { return m_inner.RefusedInputs(); }
    bool RunsElevated(Hwnd window) override {
        ++calls.states;
        return m_inner.RunsElevated(window);
    }
    std::unique_ptr<platform::WindowWatch> WatchTopLevelWindows(std::uint32_t processId,
                                                                std::function<void(Hwnd)> onWindow) override {
        return m_inner.WatchTopLevelWindows(processId, std::move(onWindow));
    }

private:
    std::vector<Hwnd> Listed(std::vector<Hwnd> windows) {
        ++calls.enumerations;
        calls.listed += static_cast<unsigned>(windows.size());
        return windows;
    }
    platform::Desktop& m_inner;
};

using win32::bench::Median;
using win32::bench::NowMs;

std::string CallText(const Calls& c) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "%5u calls (%u enum listing %u windows, %u text, %u class, %u id, %u parent, %u state, %u msg)",
                  c.Total(), c.enumerations, c.listed, c.texts, c.classes, c.ids, c.parents, c.states, c.messages);
    return text;
}

struct Tradesim {
    PROCESS_INFORMATION info{};
    ~Tradesim() {
        if (info.hProcess == nullptr)
            return;
        ::TerminateProcess(info.hProcess, 0);
        ::WaitForSingleObject(info.hProcess, 10000);
        ::CloseHandle(info.hProcess);
        ::CloseHandle(info.hThread);
    }
};

bool Start(Tradesim& sim, const std::string& exe, const std::string& size) {
    // Cash for every submitted Buy of the runs.
    std::wstring commandLine = L"\"" + win32::Widen(exe) + L"\" log-window=off cash=1000000000";
    std::string options = size == "base" ? std::string() : size;
    std::replace(options.begin(), options.end(), ',', ' ');
    if (!options.empty())
        commandLine += L" " + win32::Widen(options);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    return ::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                            &sim.info) != FALSE;
}

struct Command {
    const char* name;
    double waitsMs;
    std::function<void(driver::Driver&)> run;
};

int Bench(const std::string& exe, const std::string& size, int runs) {
    Tradesim sim;
    if (!Start(sim, exe, size)) {
        std::fprintf(stderr, "cannot start %s (error %lu)\n", exe.c_str(), ::GetLastError());
        return 1;
    }
    win32::Win32Desktop real;
    CountingDesktop desktop(real);
    win32::Win32MessagePump pump;
    win32::Win32Clock clock;
    win32::Win32Clipboard clipboard;
    settings::Settings settings;
    // 1000 shares of 600000 at the limit price.
    driver::testing::RecordingBar bar{"600000", "1000", true};
    const auto makeDriver = [&] { return driver::Driver(desktop, pump, clock, clipboard); };
    driver::Driver drv = makeDriver();

    const DWORD deadline = ::GetTickCount() + 60000;
    while (drv.FindTradingWindow() == 0) {
        if (static_cast<LONG>(::GetTickCount() - deadline) > 0) {
            std::fprintf(stderr, "no trading window appeared\n");
            return 1;
        }
        drv.PumpWait(50);
    }
    ::WaitForInputIdle(sim.info.hProcess, 60000);
    // The first Buy brings the client to its order page; the runs then see
    // the client as a trader's next command does.
    driver::PlaceBuy(drv, bar, settings, false);
    drv.PumpWait(500);
    std::printf("%s: %zu top-level windows; the trading window's tree holds %zu windows\n", size.c_str(),
                real.TopLevelWindows().size(), real.DescendantWindows(drv.FindTradingWindow()).size());

    const Command commands[] = {
        {"Buy", 600, [&](driver::Driver& d) { driver::PlaceBuy(d, bar, settings, false); }},
        {"holdings", 600, [&](driver::Driver& d) { driver::RefreshHoldings(d, bar, false); }},
        // The 300 ms after F6, and the watch for the client's answer.
        {"cancel", 300 + driver::kAnswerWatchMs,
         [&](driver::Driver& d) { driver::CancelOrders(d, bar, std::string(driver::cancel_kind::kLast), false); }},
    };
    for (const Command& command : commands) {
        command.run(drv);  // leaves the client's windows as this command finds them
        drv.PumpWait(300);
        std::vector<double> beyond;
        Calls kept;
        for (int i = 0; i < runs; ++i) {
            desktop.calls = {};
            const double start = NowMs();
            command.run(drv);
            beyond.push_back(NowMs() - start - command.waitsMs);
            kept = desktop.calls;
            drv.PumpWait(300);
        }
        // A driver that has seen nothing yet: the full search.
        driver::Driver fresh = makeDriver();
        desktop.calls = {};
        const double start = NowMs();
        command.run(fresh);
        const double freshBeyond = NowMs() - start - command.waitsMs;
        const Calls full = desktop.calls;
        drv.PumpWait(300);
        std::printf("  %-8s beyond its %3.0f ms of waits: %7.2f ms median of %d; %s\n", command.name, command.waitsMs,
                    Median(beyond), runs, CallText(kept).c_str());
        std::printf("  %-8s from a fresh driver:           %7.2f ms;           %s\n", "", freshBeyond,
                    CallText(full).c_str());
    }

    // A submitted Buy: its 600 ms of waits all come before the press.
    std::vector<double> toPress, afterPress;
    Calls submitted;
    for (int i = 0; i < runs; ++i) {
        desktop.calls = {};
        desktop.clickedAtMs = -1;
        const double start = NowMs();
        driver::PlaceBuy(drv, bar, settings, true);
        const double end = NowMs();
        if (desktop.clickedAtMs < 0) {
            std::fprintf(stderr, "the submitted Buy pressed no button\n");
            return 1;
        }
        toPress.push_back(desktop.clickedAtMs - start - 600);
        afterPress.push_back(end - desktop.clickedAtMs);
        submitted = desktop.calls;
        drv.PumpWait(300);
    }
    std::printf(
        "  %-8s beyond its 600 ms of waits, to the press: %7.2f ms median of %d; after the press %7.1f ms; %s\n",
        "Buy+sub", Median(toPress), runs, Median(afterPress), CallText(submitted).c_str());

    // Where a Buy's time goes, each step once with the windows kept.
    const auto timed = [&](const char* what, auto&& step, double waitMs = 0) {
        const double start = NowMs();
        step();
        std::printf("    %-34s %7.2f ms\n", what, NowMs() - start - waitMs);
    };
    const Hwnd trading = drv.FindTradingWindow();
    const Hwnd page = drv.OrderPageOf(trading);
    drv.MapOrderPanelControls(trading);
    const driver::ControlMap map = drv.controls();
    std::printf("  steps:\n");
    timed("FindTradingWindow", [&] { drv.FindTradingWindow(); });
    timed("PressF6 (post and WM_NULL)", [&] { drv.PressF6(trading); });
    timed(
        "PumpWait(200) beyond 200", [&] { drv.PumpWait(200); }, 200);
    timed("OrderPageOf (kept page checked)", [&] { drv.OrderPageOf(trading); });
    timed("MapOrderPanelControls (kept map)", [&] { drv.MapOrderPanelControls(trading); });
    timed("SetText(BuyCodeEdit)", [&] { desktop.SetText(map[driver::Role::BuyCodeEdit], "600000"); });
    timed("SelectComboItem(BuyTypeCombo)", [&] { desktop.SelectComboItem(map[driver::Role::BuyTypeCombo], 0); });
    timed("ReadText(AskPrice4Label)", [&] { desktop.ReadText(map[driver::Role::AskPrice4Label]); });
    timed("Synchronize(page)", [&] { desktop.Synchronize(page); });
    timed("IsEnabled(trading window)", [&] { desktop.IsEnabled(trading); });
    timed("RunsElevated(trading window)", [&] { desktop.RunsElevated(trading); });
    // Buy's last step; the trading window is already in front, as the
    // previous command left it.
    timed("SwitchToWindow(trading window)", [&] { desktop.SwitchToWindow(trading); });
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: command_bench_win32 path\\to\\tradesim.exe [runs [size ...]]\n");
        return 2;
    }
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    std::vector<std::string> sizes;
    for (int i = 3; i < argc; ++i)
        sizes.emplace_back(argv[i]);
    if (sizes.empty())
        sizes = {"base", "noise-page=1000", "noise-page=5000", "noise-main=5000", "noise-top=500"};
    for (const std::string& size : sizes) {
        if (const int failed = Bench(argv[1], size, runs))
            return failed;
    }
    return 0;
}
