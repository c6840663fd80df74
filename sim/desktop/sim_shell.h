#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/shell.h"
#include "sim/desktop/sim_desktop.h"

namespace kb::sim {

// The shell on the simulated desktop: a path names a program only when a
// test installed one there, and opening it runs the program's start after
// its start-up time in virtual time, inside whatever wait is running then.
class SimShell final : public platform::Shell {
public:
    struct Opened {
        std::uint64_t time = 0;  // virtual ms, as SimDesktop::Elapsed
        Hwnd owner = 0;
        std::string path;
    };

    explicit SimShell(SimDesktop& desktop) : m_desktop(desktop) {}

    void Install(const std::string& path, std::uint32_t startupMs, std::function<void()> start);

    // ---- platform::Shell
    void Open(Hwnd owner, const std::string& path) override;

    // Every Open, also of paths with no program behind them.
    const std::vector<Opened>& Log() const { return m_log; }

private:
    struct Program {
        std::uint32_t startupMs = 0;
        std::function<void()> start;
    };
    SimDesktop& m_desktop;
    std::map<std::string, Program> m_programs;
    std::vector<Opened> m_log;
};

}  // namespace kb::sim
