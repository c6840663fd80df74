#include "driver/window_search.h"

#include <array>

#include "core/error.h"
#include "core/number.h"
#include "core/text.h"

namespace kb::driver {

namespace {
constexpr std::size_t kBufferUnits = kWindowTextLimit + 1;

std::string ReadLimited(std::string text) {
    return std::string(CutUtf8(text, kWindowTextLimit));
}
}  // namespace

bool Driver::RunSearch(const std::vector<Hwnd>& windows, bool filter, std::string_view fragment) {
    m_found.Clear();
    const std::string wanted = UpperAscii(fragment);
    bool foundAny = false;
    for (Hwnd window : windows) {
        const std::string title = UpperAscii(ReadLimited(m_desktop.WindowText(window, kBufferUnits)));
        const bool matches = !wanted.empty() && title.find(wanted) != std::string::npos;
        if (filter && !matches)
            continue;
        // Every read of another program's window is a round trip to the
        // system; the ID is only needed for the windows that are listed.
        m_found.FoundHandles.push_back(HandleText(window));
        m_found.FoundIds.push_back(std::to_string(m_desktop.ControlId(window)));
        m_found.FoundTitles.push_back(title);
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

std::string Driver::FirstTopWindow(std::string_view fragment) {
    if (!FindTopWindows(fragment))
        return {};
    return m_found.FoundHandles.front();
}

std::string Driver::FindTradingWindow() {
    return FirstTopWindow(client_text::kTradingWindow);
}

std::string Driver::FindLoginWindow() {
    return FirstTopWindow(client_text::kLoginWindow);
}

std::string Driver::FindOrderPanel() {
    const auto trading = ReadHandle(FindTradingWindow());
    if (!trading)
        return {};
    if (!FindChildWindows(*trading, true, client_text::kOrderPageMarker))
        return {};
    const auto marker = ReadHandle(m_found.FoundHandles.front());
    if (!marker)
        return {};
    return HandleText(m_desktop.Parent(*marker));
}

Hwnd Driver::FindPanelControl(std::string_view className, std::int32_t id, int ordinal) {
    const auto page = ReadHandle(FindOrderPanel());
    if (!page)
        return 0;
    FindChildWindows(*page, false, {});
    // The lists are read right after the search that filled them.
    const FoundWindows found = m_found;
    const std::string wantedId = std::to_string(id);
    int count = 0;
    for (std::size_t i = 0; i < found.FoundHandles.size(); ++i) {
        const auto handle = ReadHandle(found.FoundHandles[i]);
        if (!handle)
            continue;
        if (found.FoundIds[i] == wantedId && ReadLimited(m_desktop.ClassName(*handle, kBufferUnits)) == className) {
            if (++count == ordinal)
                return *handle;
        }
    }
    return 0;
}

void Driver::MapOrderPanelControls() {
    const std::string pageText = FindOrderPanel();
    const auto page = ReadHandle(pageText);
    if (!page)
        throw CommandError("'" + pageText + "' is not a valid integer value");

    // One enumeration of the page for all roles. Only the control ID is read
    // for every window; the class name only where the ID is one a role uses.
    // The result equals FindPanelControl per role: the ordinal counts the
    // windows matching both class and ID, in enumeration order.
    ControlMap map;
    std::array<int, kRoleCount> seen{};
    std::size_t resolved = 0;
    for (Hwnd window : m_desktop.DescendantWindows(*page)) {
        const std::int32_t id = m_desktop.ControlId(window);
        std::string className;
        bool classRead = false;
        for (const RoleSpec& spec : kRoles) {
            const auto role = static_cast<std::size_t>(spec.role);
            if (spec.id != id || map[spec.role] != 0)
                continue;
            if (!classRead) {
                className = ReadLimited(m_desktop.ClassName(window, kBufferUnits));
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
    m_controls = map;
}

}  // namespace kb::driver
