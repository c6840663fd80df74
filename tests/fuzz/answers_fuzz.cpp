// The client's dialog boxes as the answer watch reads them after a button:
// a box whose caption and controls hold any text, made while the watch
// waits. The input is the caption and then the controls, separated by zero
// bytes; the first byte of a control says what it is (a Static shown or
// hidden, a button, an edit box), the rest is its text.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/text.h"
#include "core/utf.h"
#include "driver/answer_watch.h"
#include "driver/command_report.h"
#include "sim/desktop/sim_desktop.h"
#include "tests/fuzz/fuzz_check.h"

using kb::fuzz::Check;

namespace {

// A program of its own for the client's windows; it takes no input.
class Client final : public kb::sim::HostedProgram {
public:
    void OnKeyDown(kb::platform::Hwnd, std::uint8_t, bool) override {}
    void OnTextSet(kb::platform::Hwnd, const std::string&) override {}
    void OnComboSelChange(kb::platform::Hwnd) override {}
    void OnClick(kb::platform::Hwnd) override {}
    bool OnCloseRequest(kb::platform::Hwnd) override { return false; }
};

// Texts the box does not show as its words carry this: none may be read.
constexpr std::string_view kNotShown = "\x01";
constexpr std::size_t kMostControls = 24;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool IsValidUtf8(std::string_view text) {
    return kb::Utf16ToUtf8(kb::Utf8ToUtf16(text)) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> parts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    kb::sim::SimDesktop desktop;
    Client client;
    desktop.SetProgram(&client);
    const kb::platform::Hwnd trading = desktop.AddWindow(0, "TradingWindow", 0, "网上股票交易系统");
    kb::driver::Driver driver(desktop, desktop, desktop, desktop);
    kb::driver::AnswerWatch watch(driver, trading);
    Check(watch.Watching(), "the client is watched");

    std::vector<std::string> shown;  // the Statics' texts, as the box holds them
    kb::platform::Hwnd box = 0;
    desktop.ScheduleAfter(100, [&] {
        box = desktop.AddWindow(0, std::string(kb::driver::kDialogClass), 0, parts[0]);
        for (std::size_t i = 1; i < parts.size() && i <= kMostControls; ++i) {
            const unsigned kind = parts[i].empty() ? 0 : static_cast<unsigned char>(parts[i][0]) % 4;
            std::string text = parts[i].empty() ? std::string() : parts[i].substr(1);
            if (kind == 0) {
                text.erase(std::remove(text.begin(), text.end(), kNotShown[0]), text.end());
                desktop.AddWindow(box, "Static", -1, text);
                shown.push_back(text);
                continue;
            }
            const kb::platform::Hwnd control =
                desktop.AddWindow(box,
                                  kind == 2   ? "Button"
                                  : kind == 3 ? "Edit"
                                              : "Static",
                                  static_cast<std::int32_t>(i), "[" + std::string(kNotShown) + "]" + text);
            if (kind == 1)
                desktop.SetVisible(control, false);
        }
    });
    const std::vector<kb::driver::ClientDialog> answers = watch.Wait();
    Check(answers.size() == 1 && answers[0].window == box, "the box is read once");
    const kb::driver::ClientDialog& answer = answers[0];

    Check(answer.caption == kb::Trim(answer.caption), "the caption is trimmed");
    Check(!IsValidUtf8(parts[0]) || IsValidUtf8(answer.caption), "the caption is read whole characters");
    Check(answer.texts.size() <= shown.size(), "only the box's shown Statics are read");
    std::size_t next = 0;
    for (const std::string& text : answer.texts) {
        Check(!kb::IsBlank(text) && text == kb::Trim(text), "a text is trimmed, and never blank");
        Check(text.find(kNotShown) == std::string::npos, "a button's, an edit box's or a hidden text is never read");
        // Each comes from the next shown Static with words, in order, whole
        // but for the end the read cuts off.
        while (next < shown.size() && kb::IsBlank(shown[next]))
            ++next;
        Check(next < shown.size(), "every text is a Static's");
        // A read that cuts a surrogate pair ends in a replacement character.
        const std::string trimmed = kb::Trim(shown[next]);
        const std::string_view whole = text.ends_with(kReplacement) && !trimmed.starts_with(text)
                                           ? std::string_view(text).substr(0, text.size() - kReplacement.size())
                                           : std::string_view(text);
        if (IsValidUtf8(shown[next])) {
            Check(IsValidUtf8(text), "a text is read whole characters");
            Check(trimmed.starts_with(whole), "a text is its Static's");
        }
        ++next;
    }

    // Told and journalled in one line per box.
    kb::driver::CommandReport report;
    report.command = "买入";
    report.buttonPressed = true;
    report.answers = answers;
    const std::string line = kb::driver::DialogText(answer);
    Check(line.find_first_of("\r\n\t") == std::string::npos, "a box is told in one line");
    Check(kb::driver::NoticeBody(report) == line, "the notice is the box's words");
    Check(kb::driver::Outcome(report) == line, "the journal keeps the box's words");
    return 0;
}
