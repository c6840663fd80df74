#include "driver/client_command.h"

#include <utility>

#include "driver/client_ready.h"
#include "driver/modifier_wait.h"

namespace kb::driver {

ClientCommand::ClientCommand(Driver& driver, OrderBar& bar, std::string name)
    : m_driver(driver),
      m_bar(bar),
      m_startedByKeys(driver.TakeStartedByKeys()),
      m_refusedBefore(driver.desktop().RefusedInputs()) {
    report.time = driver.clock().Now();
    report.command = std::move(name);
}

bool ClientCommand::MayStart(Hwnd trading) {
    if (std::exchange(m_startedByKeys, false)) {
        m_modifiersHeld = !WaitForModifiersUp(m_driver);
        // The trader's key-ups wait in the input queue of the window in
        // front, often the client's, and a busy client takes a key posted
        // meanwhile before them: it would read F6 as Ctrl+F6. Once it has
        // answered from its loop, it is free to take them before the first
        // key is posted.
        if (!m_modifiersHeld)
            m_driver.desktop().Synchronize(trading);
    }
    if (m_modifiersHeld) {
        Stop(command_text::kModifiersHeld);
        return false;
    }
    if (ClientRefusesInput(m_driver.desktop(), trading, m_refusedBefore)) {
        report.clientElevated = true;
        return false;
    }
    return MayPress(trading);
}

bool ClientCommand::MayPress(Hwnd trading) {
    if (const auto notReady = CheckClientReady(m_driver.desktop(), trading, 0)) {
        Stop(NotReadyText(*notReady));
        return false;
    }
    return true;
}

void ClientCommand::NoClient() {
    const Hwnd login = m_driver.FindLoginWindow();
    const auto notReady = login != 0 ? CheckClientReady(m_driver.desktop(), 0, login) : std::nullopt;
    if (notReady)
        Stop(NotReadyText(*notReady));
    else
        Stop(command_text::kNoClient);
}

bool ClientCommand::Refused() {
    // The count alone: the client's level was asked as the input began.
    if (ClientRefusesInput(m_driver.desktop(), 0, m_refusedBefore))
        report.clientElevated = true;
    return report.clientElevated;
}

void ClientCommand::Press(Hwnd button) {
    m_driver.PressClientButton(button);
    m_pressedAt = m_driver.clock().TickCount();
    report.buttonPressed = true;
}

void ClientCommand::WaitSincePress(std::uint32_t ms) {
    const std::uint32_t since = m_pressedAt ? m_driver.clock().TickCount() - *m_pressedAt : 0;  // modulo 2^32
    m_driver.PumpWait(since >= ms ? 0 : ms - since);
}

void ClientCommand::Report() {
    // A press the client refused pressed nothing.
    if (report.clientElevated)
        report.buttonPressed = false;
    if (report.name.empty() && !report.code.empty())
        report.name = m_bar.StockName(report.code);
    m_bar.Report(report);
}

}  // namespace kb::driver
