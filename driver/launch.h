#pragma once

#include <cstdint>
#include <string>

#include "driver/window_search.h"
#include "platform/files.h"
#include "platform/shell.h"
#include "settings/settings_model.h"

namespace kb::driver {

// Between filling the login fields and pressing OK.
inline constexpr std::uint32_t kLoginOkDelayMs = 1000;

// What starting the client needs beyond the driver: the file check, the
// shell, and the bar's window as the owner of anything the shell shows.
struct LaunchSeams {
    platform::Files& files;
    platform::Shell& shell;
    Hwnd owner = 0;
};

// With cbAutoRunXD ticked and a file at XDDir: nothing while the client is
// logged in; AutoLogin (when cbAutoLogin) on the client's login window that
// is already open; otherwise starts XDDir, waits waitMs and then logs in (when
// cbAutoLogin). Settings are read at the moment each is needed.
void LaunchTradingClient(Driver& driver, const settings::Settings& settings, const LaunchSeams& seams,
                         std::uint32_t waitMs);

// Types the trimmed account and passwords into the client's login window, if
// there is one now, and presses its OK button a second later. A missing
// control skips only its own step; a box that does not take its text leaves
// the OK button alone. The client's login window is one that a program in
// XDDir's folder owns (Driver::FindClientLoginWindow): a window of another
// program, however titled, is never typed into.
void AutoLogin(Driver& driver, const settings::Settings& settings, platform::Files& files);

// Enables the box, since clients show some disabled until clicked, then sets
// its text; false when the box did not take it.
bool FillLoginField(Driver& driver, Hwnd window, const std::string& text);

}  // namespace kb::driver
