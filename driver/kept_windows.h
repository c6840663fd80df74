#pragma once

#include <optional>

#include "driver/client_roles.h"
#include "platform/desktop.h"

namespace kb::driver {

// The trading client's order page and control map as the last search found
// them. Searching the client's tree costs a round trip to the system for
// every window in it (thousands in a real client); checking what was found
// costs a few reads of the windows themselves. A check that fails means the
// client has rebuilt something, and the caller searches again.
class KeptWindows {
public:
    // The kept page when it still is the order page of this trading window:
    // the marker window still holds the marker text and has the page as its
    // parent, and the page's chain of parents reaches the trading window.
    // 0 otherwise.
    platform::Hwnd CheckedPage(platform::Desktop& desktop, platform::Hwnd trading) const;
    // The kept map of this page when each kept control still has its role's
    // control ID and class and lies within the page. Only a map in which
    // every role was found is kept: a role missing then may exist now.
    std::optional<ControlMap> CheckedMap(platform::Desktop& desktop, platform::Hwnd page) const;

    // A search found this page; a map of another page is forgotten.
    void KeepPage(platform::Hwnd trading, platform::Hwnd page, platform::Hwnd marker);
    void KeepMap(platform::Hwnd page, const ControlMap& map);
    void Forget() { *this = {}; }

private:
    platform::Hwnd m_trading = 0;
    platform::Hwnd m_page = 0;
    platform::Hwnd m_marker = 0;
    platform::Hwnd m_mapPage = 0;  // 0 when no complete map is kept
    ControlMap m_map;
};

}  // namespace kb::driver
