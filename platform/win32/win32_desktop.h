#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/pump.h"

namespace kb::win32 {

using platform::Hwnd;

// Handle values as the portable code carries them. 0 and HWND_BROADCAST both
// become NULL: a broadcast would reach every top-level window of the session.
HWND ToHwnd(Hwnd window);
inline Hwnd FromHwnd(HWND window) {
    return reinterpret_cast<std::uintptr_t>(window);
}

// Upper bound for every message sent to another program. With
// SMTO_ABORTIFHUNG a window the system already considers hung fails at once;
// a busy one gets this long before the send is abandoned.
inline constexpr std::chrono::milliseconds kDefaultSendTimeout{3000};

// Other programs' windows through user32 (W functions, UTF-8 outside).
class Win32Desktop final : public platform::Desktop {
public:
    explicit Win32Desktop(std::chrono::milliseconds sendTimeout = kDefaultSendTimeout) : m_sendTimeout(sendTimeout) {}

    std::vector<Hwnd> TopLevelWindows() override;
    std::vector<Hwnd> DescendantWindows(Hwnd parent) override;
    std::vector<Hwnd> ChildWindows(Hwnd parent) override;
    std::string WindowText(Hwnd window, std::size_t maxChars) override;
    std::string ClassName(Hwnd window, std::size_t maxChars) override;
    std::int32_t ControlId(Hwnd window) override;
    Hwnd Parent(Hwnd window) override;
    void PostKey(Hwnd window, std::uint8_t key) override;
    void Synchronize(Hwnd window) override;
    void PostClick(Hwnd window) override;
    void SendCtrlKey(Hwnd window, std::uint8_t key) override;
    bool SetText(Hwnd window, const std::string& text) override;
    std::string ReadText(Hwnd window) override;
    bool SelectComboItem(Hwnd combo, int index) override;
    void EnableWindow(Hwnd window) override;
    void SwitchToWindow(Hwnd window) override;
    void SetForegroundWindow(Hwnd window) override;
    bool IsVisible(Hwnd window) override;
    bool IsEnabled(Hwnd window) override;
    std::uint32_t ProcessOf(Hwnd window) override;
    std::string ProgramPath(Hwnd window) override;
    bool KeyDown(std::uint8_t key) override;
    std::uint64_t RefusedInputs() override { return m_refused; }
    bool RunsElevated(Hwnd window) override;
    std::unique_ptr<platform::WindowWatch> WatchTopLevelWindows(std::uint32_t processId,
                                                                std::function<void(Hwnd)> onWindow) override;

private:
    // SendMessageTimeout with the bound; false when the window did not
    // answer in time (or the handle is invalid).
    bool Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam, DWORD_PTR* result = nullptr);
    // PostMessage; false when it failed.
    bool Post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // Counts a failure that the receiver's integrity level caused.
    void NoteFailure();

    std::chrono::milliseconds m_sendTimeout;
    std::uint64_t m_refused = 0;
};

class Win32Clock final : public platform::Clock {
public:
    std::uint32_t TickCount() override;
    platform::LocalTime Now() override;
};

// The program's own queue. A filter installed by the ui layer sees every
// message first (IsDialogMessage, menu shortcuts) and returns true when it
// has handled it.
class Win32MessagePump final : public platform::MessagePump {
public:
    using Filter = std::function<bool(MSG&)>;

    void SetFilter(Filter filter) { m_filter = std::move(filter); }

    void DispatchPending() override;
    void WaitForMessage(std::uint32_t timeoutMs) override;

    // A WM_QUIT was taken from the queue inside a wait. It has been posted
    // again for the main loop; until then nothing more is dispatched here.
    bool QuitSeen() const { return m_quitSeen; }

private:
    Filter m_filter;
    bool m_quitSeen = false;
};

}  // namespace kb::win32
