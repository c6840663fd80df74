#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/desktop.h"
#include "platform/pump.h"
#include "sim/client/client_host.h"
#include "sim/desktop/sim_clipboard.h"

namespace kb::sim {

// One message or input the desktop saw, with the virtual time it happened.
struct JournalEntry {
    enum class Kind { Sent, Posted, Input };
    std::uint64_t time = 0;  // virtual milliseconds since the desktop was made
    Kind kind = Kind::Sent;
    Hwnd window = 0;
    std::uint32_t message = 0;
    std::uint64_t wParam = 0;
    std::int64_t lParam = 0;
    std::string text;  // WM_SETTEXT text; "ctrl down"/"ctrl up" for inputs
};

// Window-API calls made through the Desktop interface, for cost benchmarks.
struct ApiCounters {
    std::uint64_t enumerations = 0;  // one per EnumWindows/EnumChildWindows/child walk
    std::uint64_t enumeratedWindows = 0;
    std::uint64_t textReads = 0;
    std::uint64_t classReads = 0;
    std::uint64_t idReads = 0;
    std::uint64_t parentReads = 0;
    std::uint64_t stateReads = 0;  // visible, enabled, owning process
    std::uint64_t messages = 0;
    std::uint64_t Total() const {
        return enumerations + enumeratedWindows + textReads + classReads + idReads + parentReads + stateReads +
               messages;
    }
};

// A deterministic in-memory desktop: a window tree in a defined enumeration
// order, a virtual clock, scheduled events and a journal. PumpWait on it
// advances the clock instead of sleeping, so a 1000 ms command runs in
// microseconds, and an event scheduled at some virtual time ("a hotkey 150 ms
// into this wait") runs inside the wait, as a real message would.
class SimDesktop final : public platform::Desktop,
                         public platform::Clock,
                         public platform::MessagePump,
                         public platform::Clipboard,
                         public ClientHost {
public:
    explicit SimDesktop(std::uint32_t startTick = 1000);

    // ---- test control
    // Runs action at the given virtual time (ms since construction), inside
    // whatever wait is running then, or at the next RunFor/Settle.
    void ScheduleAt(std::uint64_t time, std::function<void()> action);
    void ScheduleAfter(std::uint64_t delay, std::function<void()> action);
    // Lets virtual time pass, running everything that falls due.
    void RunFor(std::uint64_t ms);
    // Runs what is due now (posted messages delivered, zero-delay reactions).
    void Settle();
    std::uint64_t Elapsed() const { return m_now; }
    void SetLocalTime(const platform::LocalTime& time);

    // The program that receives the input of the windows it creates.
    void SetProgram(HostedProgram* program) { m_program = program; }
    // Creates windows as another program would (noise, chart windows).
    Hwnd AddWindow(Hwnd parent, std::string_view className, std::int32_t id, std::string_view text) {
        return CreateHostWindow(parent, className, id, text);
    }
    bool Exists(Hwnd window) const { return m_windows.count(window) != 0; }
    // Changes another program may make to its windows: SetParent (the window
    // goes last among its new siblings; 0 makes it top-level, in front),
    // SetWindowLong GWL_ID, and a handle that now names a window of another
    // class (as when a handle is used again).
    void Reparent(Hwnd window, Hwnd newParent);
    void SetControlId(Hwnd window, std::int32_t id);
    void SetClassOf(Hwnd window, std::string_view className);
    void BringToFront(Hwnd topLevel);
    // The hosted program's thread works for ms without coming back to its
    // message loop: input posted to it waits in its queue, and a message sent
    // to it holds the sender until then (spells shorter than the send bound).
    // Once free it handles the sent message before anything posted.
    void KeepProgramBusy(std::uint64_t ms) { m_programBusyUntil = std::max(m_programBusyUntil, m_now + ms); }
    // A window of a thread that stays hung past the send bound: a text sent
    // to it is not set (the send gives up), while posted input still queues.
    void SetSendsTimeOut(Hwnd window) { m_sendsTimeOut.insert(window); }
    Hwnd Foreground() const { return m_foreground; }
    // The trader's keyboard: a key held down or let go.
    void SetKeyDown(std::uint8_t key, bool down);
    // The process id the windows of a hosted program report; windows made
    // with no program set belong to one other process.
    std::uint32_t ProcessIdOf(const HostedProgram* program);
    // The program refuses every post and send to its windows, as a client
    // run as administrator refuses a normal program's (access denied). With
    // levelKnown false its integrity level does not show (RunsElevated
    // answers false): only the refusals tell.
    void SetElevated(const HostedProgram* program, bool elevated, bool levelKnown = true);
    // The program file a program's process runs (null: the windows made with
    // no program set); none unless a test gives one.
    void SetProgramPath(const HostedProgram* program, std::string path) { m_paths[program] = std::move(path); }
    // Whether watches hear of a top-level window being shown, or only of its
    // creation, as under Wine 8.
    void SetReportsShowing(bool reports) { m_reportsShowing = reports; }

    const std::vector<JournalEntry>& Journal() const { return m_journal; }
    void ClearJournal() { m_journal.clear(); }
    const ApiCounters& Counters() const { return m_counters; }
    void ResetCounters() { m_counters = {}; }
    std::string ClipboardText() const { return m_clipboard.UnicodeText(); }
    SimClipboard& clipboardModel() { return m_clipboard; }

    // ---- platform::Desktop
    std::vector<Hwnd> TopLevelWindows() override;
    std::vector<Hwnd> DescendantWindows(Hwnd parent) override;
    std::vector<Hwnd> ChildWindows(Hwnd parent) override;
    std::string WindowText(Hwnd window, std::size_t maxChars) override;
    std::string ClassName(Hwnd window, std::size_t maxChars) override;
    std::int32_t ControlId(Hwnd window) override;
    Hwnd Parent(Hwnd window) override;
    void PostKey(Hwnd window, std::uint8_t key) override;
    // Carries nothing for the program, so it is counted but not journalled.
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

    // ---- platform::Clock
    std::uint32_t TickCount() override { return static_cast<std::uint32_t>(m_startTick + m_now); }
    platform::LocalTime Now() override;

    // ---- platform::MessagePump
    void DispatchPending() override;
    void WaitForMessage(std::uint32_t timeoutMs) override;

    // ---- platform::Clipboard
    std::unique_ptr<platform::ClipboardBackup> Backup() override { return m_clipboard.Backup(); }
    std::string ReadUnicodeText() override { return m_clipboard.ReadUnicodeText(); }
    void WriteUnicodeText(const std::string& text) override { m_clipboard.WriteUnicodeText(text); }

    // ---- ClientHost
    Hwnd CreateHostWindow(Hwnd parent, std::string_view className, std::int32_t id, std::string_view text) override;
    void DestroyHostWindow(Hwnd window) override;
    std::string GetText(Hwnd window) override;
    void SetOwnText(Hwnd window, std::string_view text) override;
    void SetEnabled(Hwnd window, bool enabled) override;
    // (IsEnabled serves both interfaces.)
    void SetVisible(Hwnd window, bool visible) override;
    void SetComboItems(Hwnd combo, const std::vector<std::string>& items) override;
    int GetComboSelection(Hwnd combo) override;
    void SetComboSelection(Hwnd combo, int index) override;
    void After(std::uint32_t ms, std::function<void()> action) override { ScheduleAfter(ms, std::move(action)); }
    void SetClipboardUnicodeText(std::string_view text) override { m_clipboard.CopyFromProgram(text); }
    std::uint32_t Millis() override { return TickCount(); }

private:
    struct Window {
        Hwnd parent = 0;
        std::string className;
        std::int32_t id = 0;
        std::string text;
        bool enabled = true;
        bool visible = true;
        std::uint32_t process = 0;
        std::vector<Hwnd> children;
        std::vector<std::string> items;
        int selection = -1;
        HostedProgram* program = nullptr;
    };
    Window* Find(Hwnd window);
    void Record(JournalEntry::Kind kind, Hwnd window, std::uint32_t message, std::uint64_t wParam = 0,
                std::int64_t lParam = 0, std::string text = {});
    void Deliver(Hwnd window, std::uint32_t message, std::uint64_t wParam);
    // Posted input reaches the program in the order posted, once its thread
    // is free.
    void QueuePosted(std::function<void()> delivery);
    void DeliverNextPosted();
    // A sent message waits for a busy program's thread.
    void WaitForProgram(Hwnd window);
    void Collect(Hwnd parent, std::vector<Hwnd>& out) const;
    bool RunDue();
    // A post or send to the window that its elevated program refuses; counted.
    bool Refuses(Hwnd window);
    const HostedProgram* ProgramOf(Hwnd window);
    // Tells the watches of the window's process about it (made or shown).
    void Announce(Hwnd topLevel);

    struct Watch {
        std::uint32_t processId = 0;
        std::function<void(Hwnd)> onWindow;
    };
    using Watches = std::map<std::uint64_t, Watch>;
    class SimWatch;

    std::uint32_t m_startTick;
    std::uint64_t m_now = 0;
    std::uint64_t m_sequence = 0;
    std::multimap<std::pair<std::uint64_t, std::uint64_t>, std::function<void()>> m_events;
    std::map<Hwnd, Window> m_windows;
    std::vector<Hwnd> m_topLevel;  // front first
    std::deque<std::function<void()>> m_posted;
    std::uint64_t m_programBusyUntil = 0;
    std::set<Hwnd> m_sendsTimeOut;
    Hwnd m_nextHandle = 0x10010;
    Hwnd m_foreground = 0;
    bool m_ctrlDown = false;
    bool m_lButtonDown = false;
    std::set<std::uint8_t> m_keysDown;
    std::map<const HostedProgram*, std::uint32_t> m_processes;
    std::set<const HostedProgram*> m_elevated;
    std::map<const HostedProgram*, std::string> m_paths;
    std::set<const HostedProgram*> m_levelHidden;
    std::uint64_t m_refused = 0;
    // Shared with the watches, which may outlive the desktop in a test.
    std::shared_ptr<Watches> m_watches = std::make_shared<Watches>();
    std::uint64_t m_nextWatch = 1;
    bool m_reportsShowing = true;
    HostedProgram* m_program = nullptr;
    platform::LocalTime m_baseTime;
    SimClipboard m_clipboard{
        *this, *this, [this](std::uint32_t ms, std::function<void()> action) { ScheduleAfter(ms, std::move(action)); }};
    std::vector<JournalEntry> m_journal;
    ApiCounters m_counters;
};

}  // namespace kb::sim
