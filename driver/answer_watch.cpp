#include "driver/answer_watch.h"

#include <algorithm>
#include <utility>

namespace kb::driver {

namespace {
constexpr std::size_t kClassUnits = kDialogClass.size() + 2;
}  // namespace

AnswerWatch::AnswerWatch(Driver& driver, Hwnd trading)
    : m_driver(driver), m_trading(trading), m_start(driver.clock().TickCount()), m_press(driver.ButtonPresses()) {
    platform::Desktop& desktop = driver.desktop();
    m_watch = desktop.WatchTopLevelWindows(desktop.ProcessOf(trading), [this](Hwnd window) { OnWindow(window); });
    if (!m_watch)
        return;
    // A client quick enough to answer between the click and the watch has
    // its box made by now, modal over the main window, shown or about to be.
    if (!desktop.IsEnabled(trading)) {
        for (Hwnd dialog : ClientDialogs(desktop, trading, true))
            Consider(dialog);
    }
}

void AnswerWatch::OnWindow(Hwnd window) noexcept {
    // Called from the system's dispatch, which nothing may unwind through;
    // an error is rethrown once the wait is over.
    try {
        Consider(window);
    } catch (...) {
        if (!m_error)
            m_error = std::current_exception();
    }
}

void AnswerWatch::Consider(Hwnd window) {
    platform::Desktop& desktop = m_driver.desktop();
    if (window == m_trading || m_seen.count(window) != 0 || Overtaken())
        return;
    // Menus, tips and the client's other windows come and go too.
    if (desktop.ClassName(window, kClassUnits) != kDialogClass)
        return;
    if (!desktop.IsVisible(window)) {
        m_pending.insert(window);
        return;
    }
    m_pending.erase(window);
    m_seen.insert(window);
    m_answers.push_back(ReadClientDialog(desktop, window));
    m_lastAnswer = m_driver.clock().TickCount();
}

void AnswerWatch::CheckPending() {
    for (Hwnd window : std::set<Hwnd>(m_pending)) {
        // A box destroyed meanwhile has no class any more.
        if (m_driver.desktop().ClassName(window, kClassUnits) != kDialogClass)
            m_pending.erase(window);
        else
            Consider(window);
    }
}

std::vector<ClientDialog> AnswerWatch::Wait(std::uint32_t boundMs, std::uint32_t settleMs) {
    platform::Clock& clock = m_driver.clock();
    platform::MessagePump& pump = m_driver.pump();
    while (m_watch) {
        pump.DispatchPending();
        if (m_error)
            std::rethrow_exception(std::exchange(m_error, nullptr));
        if (Overtaken())
            break;
        CheckPending();
        const std::uint32_t now = clock.TickCount();
        const std::uint32_t elapsed = now - m_start;  // modulo 2^32
        std::uint32_t left = elapsed >= boundMs ? 0 : boundMs - elapsed;
        if (!m_answers.empty()) {
            const std::uint32_t quiet = now - m_lastAnswer;
            left = std::min(left, quiet >= settleMs ? 0 : settleMs - quiet);
        }
        if (left == 0)
            break;
        pump.WaitForMessage(m_pending.empty() ? left : std::min(left, kPendingCheckMs));
    }
    return m_answers;
}

}  // namespace kb::driver
