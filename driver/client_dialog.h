#pragma once

#include <string>
#include <vector>

#include "platform/desktop.h"

namespace kb::driver {

using platform::Hwnd;

// One of the trading client's dialog boxes as the trader reads it.
struct ClientDialog {
    Hwnd window = 0;
    std::string caption;
    // The texts of its visible static controls in child order, blank ones
    // left out. Its buttons are never read, nor pressed.
    std::vector<std::string> texts;

    bool operator==(const ClientDialog&) const = default;
};

// The class of a dialog box, which clients use for their messages.
inline constexpr std::string_view kDialogClass = "#32770";

ClientDialog ReadClientDialog(platform::Desktop& desktop, Hwnd dialog);

// The dialog in one line, "【caption】text text": line breaks inside a text
// become blanks.
std::string DialogText(const ClientDialog& dialog);

// The client's dialog boxes on the screen: visible top-level "#32770"
// windows of the trading window's process, front first; with alsoHidden,
// those not shown (yet) as well.
std::vector<Hwnd> ClientDialogs(platform::Desktop& desktop, Hwnd trading, bool alsoHidden = false);

}  // namespace kb::driver
