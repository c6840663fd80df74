/*
 * Finds the trading client's dialog boxes and turns them into text for notices and the journal.
 * ClientDialogs picks the windows by process and class, ReadClientDialog copies a box's caption
 * and static texts, and DialogText joins that copy into one line without asking the window again.
 */
#include "driver/client_dialog.h"

#include "core/text.h"
#include "driver/window_search.h"

namespace kb::driver {

namespace {

constexpr std::size_t kBufferUnits = kWindowTextLimit + 1;

// Breaks and tabs are held back until the next ordinary character, so a run of them gives one
// blank: "a\r\n\r\nb" becomes "a b". Spaces inside the text stay as they are.
std::string OneLine(std::string_view text) {
    std::string line;
    bool blank = false;
    for (char c : Trim(text)) {
        if (c == '\r' || c == '\n' || c == '\t') {
            blank = true;
            continue;
        }
        if (blank && !line.empty())
            line += ' ';
        blank = false;
        line += c;
    }
    return line;
}

}  // namespace

ClientDialog ReadClientDialog(platform::Desktop& desktop, Hwnd dialog) {
    ClientDialog read;
    read.window = dialog;
    // GetWindowText, not WM_GETTEXT: nothing waits for a client that may be
    // busy, and a static's text is the window's own.
    read.caption = Trim(desktop.WindowText(dialog, kBufferUnits));
    for (Hwnd child : desktop.DescendantWindows(dialog)) {
        if (desktop.ClassName(child, kBufferUnits) != "Static" || !desktop.IsVisible(child))
            continue;
        std::string text = Trim(desktop.WindowText(child, kBufferUnits));
        if (!text.empty())
            read.texts.push_back(std::move(text));
    }
    return read;
}

std::string DialogText(const ClientDialog& dialog) {
    // An empty caption leaves out its brackets too, so the line starts with the first text.
    std::string text = dialog.caption.empty() ? std::string() : "【" + OneLine(dialog.caption) + "】";
    for (std::size_t i = 0; i < dialog.texts.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += OneLine(dialog.texts[i]);
    }
    return text;
}

std::vector<Hwnd> ClientDialogs(platform::Desktop& desktop, Hwnd trading, bool alsoHidden) {
    std::vector<Hwnd> dialogs;
    const std::uint32_t process = desktop.ProcessOf(trading);
    // Without this, a trading window whose process cannot be told would match other windows that
    // also give 0.
    if (process == 0)
        return dialogs;
    for (Hwnd window : desktop.TopLevelWindows()) {
        if (window == trading || desktop.ProcessOf(window) != process || (!alsoHidden && !desktop.IsVisible(window)))
            continue;
        if (desktop.ClassName(window, kBufferUnits) == kDialogClass)
            dialogs.push_back(window);
    }
    return dialogs;
}

}  // namespace kb::driver
