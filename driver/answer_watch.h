#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <set>
#include <vector>

#include "driver/client_dialog.h"
#include "driver/window_search.h"

namespace kb::driver {

// How long the client has to answer a button the bar pressed, and how long
// after its last new dialog the watch waits for another one.
inline constexpr std::uint32_t kAnswerWatchMs = 3000;
inline constexpr std::uint32_t kAnswerSettleMs = 500;
// A box the client has made but not shown yet is looked at again this often,
// until it shows or goes: Wine tells of its creation only.
inline constexpr std::uint32_t kPendingCheckMs = 15;

// The client's answer to its order or cancel button: the dialog boxes its
// process shows afterwards (a confirmation, a result with a contract
// number, an error). Each is read as it appears; none is ever pressed.
// Made right after the click was posted, so it adds nothing before the press.
// The system tells it about each window made and shown: it waits blocked,
// and looks at no window unless the client has just made one. Another
// button pressed meanwhile (a command run inside the wait) ends it: what the
// client shows from then on answers that one.
class AnswerWatch {
public:
    AnswerWatch(Driver& driver, Hwnd trading);
    AnswerWatch(const AnswerWatch&) = delete;
    AnswerWatch& operator=(const AnswerWatch&) = delete;

    // False when the system gave no watch (the client is gone).
    bool Watching() const { return m_watch != nullptr; }

    // Dispatches messages until boundMs have passed since the watch began,
    // or settleMs after the last dialog that appeared, or another button was
    // pressed; returns the dialogs in the order they appeared. Returns at
    // once when not watching.
    std::vector<ClientDialog> Wait(std::uint32_t boundMs = kAnswerWatchMs, std::uint32_t settleMs = kAnswerSettleMs);

private:
    void OnWindow(Hwnd window) noexcept;
    void Consider(Hwnd window);
    void CheckPending();

    bool Overtaken() const { return m_driver.ButtonPresses() != m_press; }

    Driver& m_driver;
    Hwnd m_trading;
    std::uint32_t m_start;
    std::uint64_t m_press;
    std::uint32_t m_lastAnswer = 0;
    std::set<Hwnd> m_seen;
    std::set<Hwnd> m_pending;  // dialog boxes made, not shown yet
    std::vector<ClientDialog> m_answers;
    std::exception_ptr m_error;
    std::unique_ptr<platform::WindowWatch> m_watch;
};

}  // namespace kb::driver
