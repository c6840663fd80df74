#include "driver/window_search.h"

#include <algorithm>
#include <array>

#include "core/error.h"
#include "core/text.h"

namespace kb::driver {

namespace {

// Top-level windows of these classes are parts of other windows or of the
// system, never a program's main window: their titles are not read. A
// client with many combo boxes puts one drop-down list per combo among the
// top-level windows, in front of everything else.
constexpr std::array<std::string_view, 6> kUntitledClasses = {
    "ComboLBox", "#32768", "tooltips_class32", "IME", "MSCTFIME UI", "SysShadow",
};

CommandError NoOrderPage() {
    return CommandError("'' is not a valid integer value");
}

}  // namespace

bool Driver::RunSearch(const std::vector<Hwnd>& windows, bool filter, std::string_view fragment) {
    m_found.clear();
    const std::string wanted = UpperAscii(fragment);
    bool foundAny = false;
    for (Hwnd window : windows) {
        const std::string title = ReadTitle(m_desktop, window);
        if (filter && !TitleHolds(title, wanted))
            continue;
        // Every read of another program's window is a round trip to the
        // system; the ID is only needed for the windows that are listed.
        m_found.push_back({window, m_desktop.ControlId(window), title});
        foundAny = true;
    }
    return foundAny;
}

bool Driver::FindTopWindows(std::string_view fragment) {
    return RunSearch(m_desktop.TopLevelWindows(), true, fragment);
}

bool Driver::FindChildWindows(Hwnd parent, bool filter, std::string_view fragment) {
    return RunSearch(m_desktop.DescendantWindows(parent), filter, fragment);
}

bool Driver::MayCarryTitle(Hwnd window) {
    const auto known = m_titledClass.find(window);
    if (known != m_titledClass.end())
        return known->second;
    const std::string className = ReadClass(m_desktop, window);
    const bool titled =
        std::find(kUntitledClasses.begin(), kUntitledClasses.end(), className) == kUntitledClasses.end();
    m_titledClass.emplace(window, titled);
    return titled;
}

std::vector<FrontWindow> Driver::FindFrontWindows(std::span<const std::string_view> fragments,
                                                  const std::function<bool(Hwnd)>& accept) {
    std::vector<std::string> wanted;
    std::size_t open = 0;
    for (std::string_view fragment : fragments) {
        wanted.push_back(UpperAscii(fragment));
        open += !fragment.empty();
    }
    std::vector<FrontWindow> front(fragments.size());
    if (open == 0)
        return front;
    const std::vector<Hwnd> windows = m_desktop.TopLevelWindows();

    // Only windows that still exist stay known.
    std::map<Hwnd, bool> known;
    for (Hwnd window : windows) {
        if (const auto it = m_titledClass.find(window); it != m_titledClass.end())
            known.insert(*it);
    }
    m_titledClass.swap(known);

    for (auto window = windows.begin(); open > 0 && window != windows.end(); ++window) {
        if (!MayCarryTitle(*window))
            continue;
        const std::string title = ReadTitle(m_desktop, *window);
        for (std::size_t i = 0; i < wanted.size(); ++i) {
            if (front[i].window == 0 && TitleHolds(title, wanted[i]) && (!accept || accept(*window))) {
                front[i] = {*window, title};
                --open;
            }
        }
    }
    return front;
}

Hwnd Driver::FirstTopWindow(std::string_view fragment, const std::function<bool(Hwnd)>& accept) {
    m_found.clear();
    const std::array<std::string_view, 1> fragments = {fragment};
    const FrontWindow front = FindFrontWindows(fragments, accept).front();
    if (front.window != 0)
        m_found.push_back({front.window, m_desktop.ControlId(front.window), front.title});
    return front.window;
}

Hwnd Driver::FindTradingWindow() {
    return FirstTopWindow(client_text::kTradingWindow);
}

Hwnd Driver::FindLoginWindow() {
    return FirstTopWindow(client_text::kLoginWindow);
}

Hwnd Driver::FindClientLoginWindow(const std::string& clientPath, platform::Files& files) {
    if (clientPath.empty())
        return 0;
    return FirstTopWindow(client_text::kLoginWindow, [&](Hwnd window) {
        const std::string program = m_desktop.ProgramPath(window);
        return !program.empty() && files.SameFolder(program, clientPath);
    });
}

Hwnd Driver::SearchOrderPage(Hwnd trading) {
    const std::string marker = UpperAscii(client_text::kOrderPageMarker);
    // The first descendant with the marker decides; the texts after it are
    // not needed.
    for (Hwnd window : m_desktop.DescendantWindows(trading)) {
        if (!TitleHolds(ReadTitle(m_desktop, window), marker))
            continue;
        const Hwnd page = m_desktop.Parent(window);
        if (page == 0)
            break;
        m_kept.KeepPage(trading, page, window);
        return page;
    }
    m_kept.Forget();
    return 0;
}

Hwnd Driver::OrderPageOf(Hwnd trading) {
    if (trading == 0 || !TitleHolds(ReadTitle(m_desktop, trading), UpperAscii(client_text::kTradingWindow)))
        return 0;
    if (const Hwnd page = m_kept.CheckedPage(m_desktop, trading))
        return page;
    return SearchOrderPage(trading);
}

Hwnd Driver::FindOrderPanel() {
    return OrderPageOf(FindTradingWindow());
}

Hwnd Driver::FindPanelControl(std::string_view className, std::int32_t id, int ordinal) {
    const Hwnd page = FindOrderPanel();
    if (page == 0)
        return 0;
    FindChildWindows(page, false, {});
    // The found windows are read right after the search that filled them.
    const FoundWindows found = m_found;
    int count = 0;
    for (const FoundWindow& window : found) {
        if (window.id == id && ReadClass(m_desktop, window.hwnd) == className) {
            if (++count == ordinal)
                return window.hwnd;
        }
    }
    return 0;
}

ControlMap Driver::SearchControls(Hwnd page) {
    // One enumeration of the page for all roles. Only the control ID is read
    // for every window; the class name only where the ID is one a role uses.
    // The result equals FindPanelControl per role: the ordinal counts the
    // windows matching both class and ID, in enumeration order.
    ControlMap map;
    std::array<int, kRoleCount> seen{};
    std::size_t resolved = 0;
    for (Hwnd window : m_desktop.DescendantWindows(page)) {
        const std::int32_t id = m_desktop.ControlId(window);
        std::string className;
        bool classRead = false;
        for (const RoleSpec& spec : kRoles) {
            const auto role = static_cast<std::size_t>(spec.role);
            if (spec.id != id || map[spec.role] != 0)
                continue;
            if (!classRead) {
                className = ReadClass(m_desktop, window);
                classRead = true;
            }
            if (className == spec.className && ++seen[role] == spec.ordinal) {
                map[spec.role] = window;
                ++resolved;
            }
        }
        if (resolved == kRoleCount)
            break;
    }
    m_kept.KeepMap(page, map);
    return map;
}

void Driver::MapOrderPanelControls(Hwnd trading) {
    const Hwnd page = OrderPageOf(trading);
    if (page == 0)
        throw NoOrderPage();
    const std::optional<ControlMap> kept = m_kept.CheckedMap(m_desktop, page);
    m_controls = kept ? *kept : SearchControls(page);
}

void Driver::MapOrderPanelControls() {
    MapOrderPanelControls(FindTradingWindow());
}

}  // namespace kb::driver
