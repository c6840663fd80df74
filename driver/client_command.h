#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "driver/command_report.h"
#include "driver/order_bar.h"
#include "driver/window_search.h"

namespace kb::driver {

// Why a command sent nothing, for the trader and the journal.
namespace command_text {
inline constexpr std::string_view kNoClient = "交易系统没有运行";
inline constexpr std::string_view kNoOrderPage = "找不到交易系统的委托页面";
inline constexpr std::string_view kNoCode = "没有填写股票代码";
inline constexpr std::string_view kModifiersHeld = "Ctrl、Shift 或 Alt 键一直没有松开";
}  // namespace command_text

// One command on its way to the client, and what became of it. Made as the
// command starts (its time, whether keys started it, the input the client
// has refused so far); the command asks it before it sends anything and
// after its input, and hands its report to the bar at the end. Steps that
// serve several commands (the holdings read, the maximum query) take the
// command they work for.
class ClientCommand {
public:
    ClientCommand(Driver& driver, OrderBar& bar, std::string name);
    ClientCommand(const ClientCommand&) = delete;
    ClientCommand& operator=(const ClientCommand&) = delete;

    CommandReport report;

    // Before the first key of a sequence (F6 and what follows): for a
    // command started by keys, the first time, until Ctrl, Shift and Alt are
    // up; then the client neither refusing input nor showing a dialog over
    // its main window. False, with the reason in the report, when nothing
    // may be sent. Keys held past the wait stop every later sequence of the
    // command too: its first step (a holdings read) is not all it sends.
    bool MayStart(Hwnd trading);
    // Right before a button is pressed: no dialog came up meanwhile.
    bool MayPress(Hwnd trading);
    // No trading window: the login window in its place, or no client.
    void NoClient();
    // The client refused some of the input since the command started; the
    // report then says so, and the command is never taken for done.
    bool Refused();
    void Stop(std::string_view why) { report.notSent = std::string(why); }
    bool Stopped() const { return !report.notSent.empty() || report.clientElevated; }
    bool ModifiersHeld() const { return m_modifiersHeld; }

    // Presses one of the client's order or cancel buttons (see
    // Driver::PressClientButton).
    void Press(Hwnd button);
    // Dispatches messages until ms have passed since the press (ms from now
    // when nothing was pressed): the time the client is given to book an
    // order counts from its button, and the watch for its answer is part of
    // it.
    void WaitSincePress(std::uint32_t ms);

    // Adds the stock's name and hands the report to the bar.
    void Report();

private:
    Driver& m_driver;
    OrderBar& m_bar;
    bool m_startedByKeys;
    bool m_modifiersHeld = false;
    std::uint64_t m_refusedBefore;
    std::optional<std::uint32_t> m_pressedAt;
};

}  // namespace kb::driver
