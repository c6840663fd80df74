#include "platform/win32/win32_desktop.h"

namespace kb::win32 {

namespace {
// A window that keeps posting to itself would hold one pass forever; the
// wait's next pass picks up the rest.
constexpr int kMaxMessagesPerPass = 10000;
}  // namespace

std::uint32_t Win32Clock::TickCount() {
    return ::GetTickCount();
}

platform::LocalTime Win32Clock::Now() {
    SYSTEMTIME st{};
    ::GetLocalTime(&st);
    platform::LocalTime time;
    time.year = st.wYear;
    time.month = st.wMonth;
    time.day = st.wDay;
    time.hour = st.wHour;
    time.minute = st.wMinute;
    time.second = st.wSecond;
    time.millisecond = st.wMilliseconds;
    time.dayOfWeek = st.wDayOfWeek == 0 ? 7 : st.wDayOfWeek;  // Windows counts from Sunday = 0
    return time;
}

void Win32MessagePump::DispatchPending() {
    if (m_quitSeen)
        return;
    MSG message{};
    for (int i = 0; i < kMaxMessagesPerPass && ::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        if (message.message == WM_QUIT) {
            // Taking it here would swallow it: the main loop must still see it.
            m_quitSeen = true;
            ::PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        if (m_filter && m_filter(message))
            continue;
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void Win32MessagePump::WaitForMessage(std::uint32_t timeoutMs) {
    if (m_quitSeen) {
        // The re-posted WM_QUIT would wake every wait at once; the rest of the
        // wait passes without dispatching, and the main loop then ends.
        ::Sleep(timeoutMs);
        return;
    }
    ::MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

}  // namespace kb::win32
