/*
 * Keeps a table of programs by path; Open logs the request before the lookup, then hands a known
 * program's start to the desktop as a timer.
 */
#include "sim/desktop/sim_shell.h"

#include <utility>

namespace kb::sim {

void SimShell::Install(const std::string& path, std::uint32_t startupMs, std::function<void()> start) {
    // Installing a path again replaces its program.
    m_programs[path] = Program{startupMs, std::move(start)};
}

void SimShell::Open(Hwnd owner, const std::string& path) {
    m_log.push_back({m_desktop.Elapsed(), owner, path});
    const auto it = m_programs.find(path);
    if (it == m_programs.end())
        return;
    m_desktop.ScheduleAfter(it->second.startupMs, it->second.start);
}

}  // namespace kb::sim
