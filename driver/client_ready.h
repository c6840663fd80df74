#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "driver/client_dialog.h"

namespace kb::driver {

// Why the client cannot take a command now.
struct NotReady {
    enum class Reason {
        // Its login window is up and its main window is not.
        LoginWindow,
        // A dialog box of the client is open and its main window is disabled.
        Dialog,
        // The main window is disabled and no dialog of the client shows.
        Disabled,
    };
    Reason reason = Reason::Disabled;
    // The login window or the dialog in the way (empty for Disabled).
    ClientDialog dialog;
};

// Before a command sends anything: trading is the trading window the command
// found (0 for none), login the login window (0 for none). Nothing when the
// client can take input, or when there is no client at all (the command's
// own "not running" path).
std::optional<NotReady> CheckClientReady(platform::Desktop& desktop, Hwnd trading, Hwnd login);

// Why nothing was sent, for the trader and the journal.
std::string NotReadyText(const NotReady& notReady);

// The client refuses the bar's input as one run as administrator does: a
// post or send to it was refused since the count was refusedBefore
// (Desktop::RefusedInputs), or its process runs above the bar's.
bool ClientRefusesInput(platform::Desktop& desktop, Hwnd trading, std::uint64_t refusedBefore);

namespace ready_text {
inline constexpr std::string_view kElevatedTitle = "无法操作交易系统";
inline constexpr std::string_view kElevated =
    "交易系统以管理员身份运行，拒绝了 Kitebar 发送的按键和文字。请以管理员身份运行 Kitebar。";
}  // namespace ready_text

}  // namespace kb::driver
