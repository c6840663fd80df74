#include "driver/kept_windows.h"

#include <algorithm>
#include <vector>

#include "core/text.h"
#include "driver/window_text.h"

namespace kb::driver {

namespace {

using platform::Hwnd;

// Deeper than any real window tree; a chain that goes on longer is broken.
constexpr int kMaxDepth = 64;

// Whether the window's chain of parents reaches one of `within`; the windows
// passed on the way are added to it, so controls that share a container
// cost one read each.
bool Reaches(platform::Desktop& desktop, Hwnd window, std::vector<Hwnd>& within) {
    std::vector<Hwnd> path;
    Hwnd at = desktop.Parent(window);
    for (int depth = 0; at != 0 && depth < kMaxDepth; ++depth) {
        if (std::find(within.begin(), within.end(), at) != within.end()) {
            within.insert(within.end(), path.begin(), path.end());
            return true;
        }
        path.push_back(at);
        at = desktop.Parent(at);
    }
    return false;
}

}  // namespace

Hwnd KeptWindows::CheckedPage(platform::Desktop& desktop, Hwnd trading) const {
    if (m_page == 0 || trading == 0 || trading != m_trading)
        return 0;
    if (!TitleHolds(ReadTitle(desktop, m_marker), UpperAscii(client_text::kOrderPageMarker)))
        return 0;
    if (desktop.Parent(m_marker) != m_page)
        return 0;
    std::vector<Hwnd> within{trading};
    return Reaches(desktop, m_page, within) ? m_page : 0;
}

std::optional<ControlMap> KeptWindows::CheckedMap(platform::Desktop& desktop, Hwnd page) const {
    if (m_mapPage == 0 || page != m_mapPage)
        return std::nullopt;
    std::vector<Hwnd> within{page};
    for (const RoleSpec& spec : kRoles) {
        const Hwnd control = m_map[spec.role];
        if (desktop.ControlId(control) != spec.id || ReadClass(desktop, control) != spec.className ||
            !Reaches(desktop, control, within))
            return std::nullopt;
    }
    return m_map;
}

void KeptWindows::KeepPage(Hwnd trading, Hwnd page, Hwnd marker) {
    if (page != m_mapPage)
        m_mapPage = 0;
    m_trading = trading;
    m_page = page;
    m_marker = marker;
}

void KeptWindows::KeepMap(Hwnd page, const ControlMap& map) {
    for (const RoleSpec& spec : kRoles) {
        if (map[spec.role] == 0) {
            m_mapPage = 0;
            return;
        }
    }
    m_mapPage = page;
    m_map = map;
}

}  // namespace kb::driver
