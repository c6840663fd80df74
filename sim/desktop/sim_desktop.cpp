/*
 * Models a desktop on one thread with virtual time: windows live in a map by handle, and timed
 * actions in a queue ordered by time and then by order of scheduling. Posted input is journaled at
 * once but reaches the program later through that queue, while sent input first moves the clock
 * past the program's busy time and then calls the program directly. The host functions at the end
 * let the simulated program build and change its own windows without journal entries. Callbacks
 * may create or destroy windows, so handles are looked up again at delivery.
 */
#include "sim/desktop/sim_desktop.h"

#include <algorithm>

#include "core/utf.h"
#include "platform/system_numbers.h"

namespace kb::sim {

namespace {

// maxChars includes the terminating null, as a Win32 text buffer does, and counts UTF-16 units: 5
// leaves room for 4.
std::string CutChars(const std::string& text, std::size_t maxChars) {
    if (maxChars == 0)
        return {};
    std::u16string wide = Utf8ToUtf16(text);
    if (wide.size() > maxChars - 1)
        wide.resize(maxChars - 1);
    return Utf16ToUtf8(wide);
}

// Days since 1970-01-01 of a civil date, and back (proleptic Gregorian).
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so the leap day comes last and January and February belong to
    // the year before.
    y -= m <= 2;
    // An era is 400 years; the adjustment makes the division round down for negative years too.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the year from 1 March: for 23 December the month index is 9, (153 * 9 + 2) / 5 gives
    // 275 days before December, and 22 more make 297.
    const unsigned doy = (153 * static_cast<unsigned>(m + (m > 2 ? -3 : 9)) + 2) / 5 + static_cast<unsigned>(d) - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the number of days in 400 years, and 719468 the days from 0000-03-01 to
    // 1970-01-01.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365; otherwise they would add up and push late
    // days of the era into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Month index 0 is March, so 9 becomes December and 10 becomes January, for which the year
    // below goes up by one.
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yoe) + static_cast<int>(era * 400) + (m <= 2);
}

}  // namespace

SimDesktop::SimDesktop(std::uint32_t startTick) : m_startTick(startTick) {
    // A Wednesday afternoon outside the auctions unless a test says otherwise.
    SetLocalTime({2026, 12, 23, 13, 30, 0, 0, 3});
}

void SimDesktop::SetLocalTime(const platform::LocalTime& time) {
    // Stored so that Now() = base + elapsed virtual time.
    platform::LocalTime base = time;
    const std::int64_t ms = static_cast<std::int64_t>(m_now);
    // The elapsed virtual time is subtracted here because Now() adds it again. Setting 00:00:01 at
    // m_now = 5000 gives -4000 ms, which the loop turns into 23:59:56 of the day before.
    std::int64_t total =
        ((static_cast<std::int64_t>(time.hour) * 60 + time.minute) * 60 + time.second) * 1000 + time.millisecond - ms;
    std::int64_t days = DaysFromCivil(time.year, time.month, time.day);
    while (total < 0) {
        total += 86400000;
        --days;
    }
    CivilFromDays(days, base.year, base.month, base.day);
    base.hour = static_cast<int>(total / 3600000);
    base.minute = static_cast<int>(total / 60000 % 60);
    base.second = static_cast<int>(total / 1000 % 60);
    base.millisecond = static_cast<int>(total % 1000);
    m_baseTime = base;
}

// Derives the date, time and weekday from the base, so a run past midnight rolls the date over.
// The weekday comes from the date, not from what SetLocalTime was given, and counts from Monday as
// 1 to Sunday as 7.
platform::LocalTime SimDesktop::Now() {
    const platform::LocalTime& b = m_baseTime;
    std::int64_t total = ((static_cast<std::int64_t>(b.hour) * 60 + b.minute) * 60 + b.second) * 1000 + b.millisecond +
                         static_cast<std::int64_t>(m_now);
    std::int64_t days = DaysFromCivil(b.year, b.month, b.day) + total / 86400000;
    total %= 86400000;
    platform::LocalTime t;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(total / 3600000);
    t.minute = static_cast<int>(total / 60000 % 60);
    t.second = static_cast<int>(total / 1000 % 60);
    t.millisecond = static_cast<int>(total % 1000);
    // 1970-01-01 was a Thursday (4).
    t.dayOfWeek = static_cast<int>(((days % 7) + 7 + 3) % 7) + 1;
    return t;
}

void SimDesktop::ScheduleAt(std::uint64_t time, std::function<void()> action) {
    // A time in the past is raised to now, so the clock need not go back for it. The sequence
    // number keeps actions of the same millisecond in the order they were scheduled.
    m_events.emplace(std::make_pair(std::max(time, m_now), m_sequence++), std::move(action));
}

void SimDesktop::ScheduleAfter(std::uint64_t delay, std::function<void()> action) {
    ScheduleAt(m_now + delay, std::move(action));
}

// Also runs actions that other actions schedule for the current time, so an action must not keep
// rescheduling itself without a delay.
bool SimDesktop::RunDue() {
    bool ran = false;
    while (!m_events.empty() && m_events.begin()->first.first <= m_now) {
        // Taken out of the queue before it runs, because the action may itself schedule more or
        // run the queue.
        auto action = std::move(m_events.begin()->second);
        m_events.erase(m_events.begin());
        action();
        ran = true;
    }
    return ran;
}

// Jumps from event to event instead of counting milliseconds, so each action sees its own due time
// in m_now. Events due exactly at the end still run; later ones stay queued.
void SimDesktop::RunFor(std::uint64_t ms) {
    const std::uint64_t end = m_now + ms;
    for (;;) {
        RunDue();
        if (m_events.empty() || m_events.begin()->first.first > end)
            break;
        m_now = m_events.begin()->first.first;
    }
    m_now = end;
}

void SimDesktop::Settle() {
    RunDue();
}

void SimDesktop::DispatchPending() {
    RunDue();
}

// Only moves the clock and runs nothing; the caller dispatches afterwards. At 100 with an event at
// 140, a timeout of 1000 stops at 140 and a timeout of 20 at 120. An event already due returns at
// once.
void SimDesktop::WaitForMessage(std::uint32_t timeoutMs) {
    const std::uint64_t target = m_now + timeoutMs;
    if (!m_events.empty()) {
        const std::uint64_t next = m_events.begin()->first.first;
        if (next <= m_now)
            return;
        m_now = std::min(next, target);
    } else {
        m_now = target;
    }
}

// The pointer is good only until the window is destroyed, so it must not be kept across a call
// that may do that.
SimDesktop::Window* SimDesktop::Find(Hwnd window) {
    auto it = m_windows.find(window);
    return it == m_windows.end() ? nullptr : &it->second;
}

void SimDesktop::Record(JournalEntry::Kind kind, Hwnd window, std::uint32_t message, std::uint64_t wParam,
                        std::int64_t lParam, std::string text) {
    m_journal.push_back({m_now, kind, window, message, wParam, lParam, std::move(text)});
}

// m_topLevel is the stacking order, front first. Child windows are not in it and are left alone.
void SimDesktop::BringToFront(Hwnd topLevel) {
    auto it = std::find(m_topLevel.begin(), m_topLevel.end(), topLevel);
    if (it == m_topLevel.end())
        return;
    m_topLevel.erase(it);
    m_topLevel.insert(m_topLevel.begin(), topLevel);
}

void SimDesktop::Reparent(Hwnd window, Hwnd newParent) {
    Window* w = Find(window);
    // An unknown window or parent changes nothing; parent 0 is valid and makes the window
    // top-level, in front of the others.
    if (w == nullptr || (newParent != 0 && Find(newParent) == nullptr))
        return;
    if (Window* old = Find(w->parent))
        std::erase(old->children, window);
    std::erase(m_topLevel, window);
    w->parent = newParent;
    if (newParent == 0)
        m_topLevel.insert(m_topLevel.begin(), window);
    else
        Find(newParent)->children.push_back(window);
}

void SimDesktop::SetControlId(Hwnd window, std::int32_t id) {
    if (Window* w = Find(window))
        w->id = id;
}

void SimDesktop::SetClassOf(Hwnd window, std::string_view className) {
    if (Window* w = Find(window))
        w->className = std::string(className);
}

// ---- Desktop

std::vector<Hwnd> SimDesktop::TopLevelWindows() {
    // The counters record how many queries the code under test makes and how many windows they
    // return.
    ++m_counters.enumerations;
    m_counters.enumeratedWindows += m_topLevel.size();
    return m_topLevel;
}

// Depth first, each window ahead of its own children. It does not count, so that DescendantWindows
// counts the whole walk as one enumeration.
void SimDesktop::Collect(Hwnd parent, std::vector<Hwnd>& out) const {
    auto it = m_windows.find(parent);
    if (it == m_windows.end())
        return;
    for (Hwnd child : it->second.children) {
        out.push_back(child);
        Collect(child, out);
    }
}

std::vector<Hwnd> SimDesktop::DescendantWindows(Hwnd parent) {
    ++m_counters.enumerations;
    std::vector<Hwnd> out;
    Collect(parent, out);
    m_counters.enumeratedWindows += out.size();
    return out;
}

std::vector<Hwnd> SimDesktop::ChildWindows(Hwnd parent) {
    ++m_counters.enumerations;
    Window* w = Find(parent);
    if (w == nullptr)
        return {};
    m_counters.enumeratedWindows += w->children.size();
    return w->children;
}

std::string SimDesktop::WindowText(Hwnd window, std::size_t maxChars) {
    ++m_counters.textReads;
    Window* w = Find(window);
    return w == nullptr ? std::string() : CutChars(w->text, maxChars);
}

std::string SimDesktop::ClassName(Hwnd window, std::size_t maxChars) {
    ++m_counters.classReads;
    Window* w = Find(window);
    return w == nullptr ? std::string() : CutChars(w->className, maxChars);
}

std::int32_t SimDesktop::ControlId(Hwnd window) {
    ++m_counters.idReads;
    Window* w = Find(window);
    return w == nullptr ? 0 : w->id;
}

Hwnd SimDesktop::Parent(Hwnd window) {
    ++m_counters.parentReads;
    Window* w = Find(window);
    return w == nullptr ? 0 : w->parent;
}

// A posted message may arrive after its window was destroyed; it is then dropped without a trace
// beyond its journal entry.
void SimDesktop::Deliver(Hwnd window, std::uint32_t message, std::uint64_t wParam) {
    Window* w = Find(window);
    if (w == nullptr || w->program == nullptr)
        return;
    HostedProgram* program = w->program;
    if (message == platform::msg::kKeyDown) {
        // The client reads the keyboard as it takes the key: the trader's
        // Ctrl, still held, counts as much as one this program pressed.
        program->OnKeyDown(window, static_cast<std::uint8_t>(wParam), KeyDown(platform::vk::kControl));
    } else if (message == platform::msg::kLButtonDown) {
        m_lButtonDown = true;
    } else if (message == platform::msg::kLButtonUp) {
        // A button clicks when the button goes down and up on it, and only
        // while it is enabled, as a real push button does.
        const bool clicked = m_lButtonDown && w->enabled;
        // The flag is cleared and the enabled state read before OnClick, since the handler may
        // destroy the window or lead to further input.
        m_lButtonDown = false;
        if (clicked)
            program->OnClick(window);
    }
}

// The scheduled event does not carry the delivery; it takes whatever is first in m_posted. That
// keeps the posting order and lets Synchronize empty the queue ahead of the events.
void SimDesktop::QueuePosted(std::function<void()> delivery) {
    m_posted.push_back(std::move(delivery));
    ScheduleAt(m_now, [this] { DeliverNextPosted(); });
}

void SimDesktop::DeliverNextPosted() {
    if (m_posted.empty())
        return;  // taken already by a Synchronize
    if (m_now < m_programBusyUntil) {
        // The delivery stays at the front while the program is busy, so later posts cannot
        // overtake it. With the program busy until 300, an event at 250 comes back at 300.
        ScheduleAt(m_programBusyUntil, [this] { DeliverNextPosted(); });
        return;
    }
    auto delivery = std::move(m_posted.front());
    m_posted.pop_front();
    delivery();
}

// A sent message blocks its sender until the receiving thread is free, which is modelled by moving
// the clock. Events that come due on the way are not run here; they wait for the next dispatch.
void SimDesktop::WaitForProgram(Hwnd window) {
    const Window* w = Find(window);
    if (w != nullptr && w->program != nullptr && m_now < m_programBusyUntil)
        m_now = m_programBusyUntil;
}

void SimDesktop::PostKey(Hwnd window, std::uint8_t key) {
    // The null check comes first because Refuses counts each refusal, and a call without a window
    // is not one.
    if (window == 0 || Refuses(window))
        return;
    m_counters.messages += 2;
    Record(JournalEntry::Kind::Posted, window, platform::msg::kKeyDown, key);
    Record(JournalEntry::Kind::Posted, window, platform::msg::kKeyUp, key);
    // Both halves of the key are journaled, but the program reacts to the key down alone.
    QueuePosted([this, window, key] { Deliver(window, platform::msg::kKeyDown, key); });
}

// Returns only when everything posted before has been handled, including what those deliveries
// post in turn. The queue is shared, so posts to other windows are delivered as well.
void SimDesktop::Synchronize(Hwnd window) {
    if (window == 0 || Find(window) == nullptr)
        return;
    ++m_counters.messages;
    WaitForProgram(window);
    // The thread answered from its loop; what was posted before is next.
    while (!m_posted.empty()) {
        // Removed before the call, since the delivery may add to the queue.
        auto delivery = std::move(m_posted.front());
        m_posted.pop_front();
        delivery();
    }
}

void SimDesktop::PostClick(Hwnd window) {
    if (window == 0 || Refuses(window))
        return;
    m_counters.messages += 2;
    Record(JournalEntry::Kind::Posted, window, platform::msg::kLButtonDown);
    Record(JournalEntry::Kind::Posted, window, platform::msg::kLButtonUp);
    QueuePosted([this, window] {
        Deliver(window, platform::msg::kLButtonDown, 0);
        Deliver(window, platform::msg::kLButtonUp, 0);
    });
}

void SimDesktop::SendCtrlKey(Hwnd window, std::uint8_t key) {
    Record(JournalEntry::Kind::Input, 0, 0, platform::vk::kControl, 0, "ctrl down");
    // Set around the direct delivery so that Deliver sees Ctrl as held. It is separate from
    // m_keysDown, so releasing it here does not release a Ctrl that the trader holds.
    m_ctrlDown = true;
    if (window != 0 && !Refuses(window)) {
        WaitForProgram(window);
        m_counters.messages += 2;
        Record(JournalEntry::Kind::Sent, window, platform::msg::kKeyDown, key);
        Deliver(window, platform::msg::kKeyDown, key);
        Record(JournalEntry::Kind::Sent, window, platform::msg::kKeyUp, key);
    }
    // Ctrl goes up even when the window refused the key; otherwise later keys would count as Ctrl
    // combinations.
    Record(JournalEntry::Kind::Input, 0, 0, platform::vk::kControl, 0, "ctrl up");
    m_ctrlDown = false;
}

bool SimDesktop::SetText(Hwnd window, const std::string& text) {
    // A window listed in m_sendsTimeOut fails before anything is journaled or changed.
    if (window == 0 || Refuses(window) || m_sendsTimeOut.count(window) != 0)
        return false;
    WaitForProgram(window);
    ++m_counters.messages;
    Record(JournalEntry::Kind::Sent, window, platform::msg::kSetText, 0, 0, text);
    Window* w = Find(window);
    if (w == nullptr)
        return false;
    // Stored before the program is told, so that its handler reads the new text.
    w->text = text;
    if (w->program != nullptr)
        w->program->OnTextSet(window, text);
    return true;
}

std::string SimDesktop::ReadText(Hwnd window) {
    if (window == 0 || Refuses(window))
        return {};
    WaitForProgram(window);
    // Reading takes two messages, one for the length and one for the text, and the result is not
    // cut as in WindowText.
    m_counters.messages += 2;
    Record(JournalEntry::Kind::Sent, window, platform::msg::kGetTextLength);
    Window* w = Find(window);
    Record(JournalEntry::Kind::Sent, window, platform::msg::kGetText);
    return w == nullptr ? std::string() : w->text;
}

bool SimDesktop::SelectComboItem(Hwnd combo, int index) {
    if (combo == 0 || Refuses(combo))
        return false;
    WaitForProgram(combo);
    m_counters.messages += 2;
    Record(JournalEntry::Kind::Sent, combo, platform::msg::kCbSetCurSel, static_cast<std::uint64_t>(index));
    Window* w = Find(combo);
    // An index outside the list clears the selection: 5 in a list of three stores -1 and returns
    // false, though the program is still notified. A negative index asks for no selection and so
    // counts as success.
    const bool inList = w != nullptr && index >= 0 && index < static_cast<int>(w->items.size());
    if (w != nullptr)
        w->selection = inList ? index : -1;
    // Setting a combo's selection by message does not notify its owner in Win32, so the change
    // notification is sent separately, with its code in the high word.
    Record(JournalEntry::Kind::Sent, combo, platform::msg::kCommand,
           std::uint64_t{platform::notify::kCbnSelChange} << 16, static_cast<std::int64_t>(combo));
    w = Find(combo);
    if (w == nullptr)
        return false;
    if (w->program != nullptr)
        w->program->OnComboSelChange(combo);
    return inList || index < 0;
}

void SimDesktop::EnableWindow(Hwnd window) {
    if (window == 0)
        return;
    WaitForProgram(window);
    ++m_counters.messages;
    Record(JournalEntry::Kind::Sent, window, platform::msg::kEnable, 1);
    if (Window* w = Find(window))
        w->enabled = true;
}

void SimDesktop::SwitchToWindow(Hwnd window) {
    // Journaled before the lookup, so an attempt on a window that is gone shows up too.
    Record(JournalEntry::Kind::Input, window, 0, 0, 0, "switch to");
    if (Find(window) == nullptr)
        return;
    m_foreground = window;
    BringToFront(window);
}

void SimDesktop::SetForegroundWindow(Hwnd window) {
    Record(JournalEntry::Kind::Input, window, 0, 0, 0, "foreground");
    if (Find(window) == nullptr)
        return;
    m_foreground = window;
    BringToFront(window);
}

bool SimDesktop::IsVisible(Hwnd window) {
    ++m_counters.stateReads;
    const Window* w = Find(window);
    return w != nullptr && w->visible;
}

bool SimDesktop::IsEnabled(Hwnd window) {
    ++m_counters.stateReads;
    const Window* w = Find(window);
    return w != nullptr && w->enabled;
}

std::uint32_t SimDesktop::ProcessOf(Hwnd window) {
    ++m_counters.stateReads;
    const Window* w = Find(window);
    return w == nullptr ? 0 : w->process;
}

std::string SimDesktop::ProgramPath(Hwnd window) {
    ++m_counters.stateReads;
    if (Find(window) == nullptr)
        return {};
    const auto it = m_paths.find(ProgramOf(window));
    return it == m_paths.end() ? std::string() : it->second;
}

std::uint32_t SimDesktop::ProcessIdOf(const HostedProgram* program) {
    // Every program gets an id of its own the first time it is asked for.
    const auto [it, added] = m_processes.emplace(program, 0);
    // The map already contains the new entry, so the first program gets 4004 and the next 4008. An
    // id is never 0, which WatchTopLevelWindows takes as no process.
    if (added)
        it->second = 4000 + 4 * static_cast<std::uint32_t>(m_processes.size());
    return it->second;
}

void SimDesktop::SetKeyDown(std::uint8_t key, bool down) {
    if (down)
        m_keysDown.insert(key);
    else
        m_keysDown.erase(key);
}

bool SimDesktop::KeyDown(std::uint8_t key) {
    // Ctrl counts as down from either source, the trader's keys or a SendCtrlKey in progress.
    return m_keysDown.count(key) != 0 || (key == platform::vk::kControl && m_ctrlDown);
}

void SimDesktop::SetElevated(const HostedProgram* program, bool elevated, bool levelKnown) {
    // Both marks are cleared first, so a repeated call replaces the earlier setting instead of
    // adding to it.
    m_elevated.erase(program);
    m_levelHidden.erase(program);
    if (elevated)
        m_elevated.insert(program);
    if (elevated && !levelKnown)
        m_levelHidden.insert(program);
}

const HostedProgram* SimDesktop::ProgramOf(Hwnd window) {
    const Window* w = Find(window);
    return w == nullptr ? nullptr : w->program;
}

// False for an elevated program whose level is hidden, although Refuses still turns its input
// away; a caller then notices only that the input has no effect.
bool SimDesktop::RunsElevated(Hwnd window) {
    const HostedProgram* program = ProgramOf(window);
    return program != nullptr && m_elevated.count(program) != 0 && m_levelHidden.count(program) == 0;
}

// Counts as well as answers, so it should be asked once per attempted input.
bool SimDesktop::Refuses(Hwnd window) {
    const HostedProgram* program = ProgramOf(window);
    if (program == nullptr || m_elevated.count(program) == 0)
        return false;
    ++m_refused;
    return true;
}

class SimDesktop::SimWatch final : public platform::WindowWatch {
public:
    // The weak pointer lets a watch outlive the desktop; its destructor then finds nothing to
    // remove.
    SimWatch(std::weak_ptr<Watches> watches, std::uint64_t id) : m_watches(std::move(watches)), m_id(id) {}
    ~SimWatch() override {
        if (const auto watches = m_watches.lock())
            watches->erase(m_id);
    }

private:
    std::weak_ptr<Watches> m_watches;
    std::uint64_t m_id;
};

// The watch lasts as long as the returned object, so dropping the result ends it at once. Process
// 0 gets no watch and a null result.
std::unique_ptr<platform::WindowWatch> SimDesktop::WatchTopLevelWindows(std::uint32_t processId,
                                                                        std::function<void(Hwnd)> onWindow) {
    if (processId == 0)
        return nullptr;
    const std::uint64_t id = m_nextWatch++;
    m_watches->emplace(id, Watch{processId, std::move(onWindow)});
    return std::make_unique<SimWatch>(m_watches, id);
}

void SimDesktop::Announce(Hwnd topLevel) {
    const Window* w = Find(topLevel);
    if (w == nullptr)
        return;
    for (const auto& [id, watch] : *m_watches) {
        if (watch.processId != w->process)
            continue;
        // Out-of-context events reach the watcher through its message loop,
        // after the program that showed the window has gone on.
        std::weak_ptr<Watches> watches = m_watches;
        // Captures the id and not the watch itself, because the watch may end between this
        // scheduling and the delivery; the lookup then finds nothing and the callback is skipped.
        ScheduleAt(m_now, [watches, id = id, topLevel] {
            const auto live = watches.lock();
            if (!live)
                return;
            const auto it = live->find(id);
            if (it != live->end())
                it->second.onWindow(topLevel);
        });
    }
}

// ---- ClientHost

Hwnd SimDesktop::CreateHostWindow(Hwnd parent, std::string_view className, std::int32_t id, std::string_view text) {
    const Hwnd handle = m_nextHandle;
    // The counter moves on and is not set back when a window is destroyed, so a stale handle does
    // not come to mean a newer window.
    m_nextHandle += 4;
    Window w;
    w.parent = parent;
    w.className = std::string(className);
    w.id = id;
    w.text = std::string(text);
    // The window belongs to the program set at this moment, which later gets its input and
    // determines its process id.
    w.program = m_program;
    w.process = ProcessIdOf(m_program);
    m_windows.emplace(handle, std::move(w));
    if (parent == 0) {
        // A new top-level window opens in front and is announced to the watches of its process; a
        // child is only added to its parent's list.
        m_topLevel.insert(m_topLevel.begin(), handle);
        Announce(handle);
    } else if (Window* p = Find(parent)) {
        p->children.push_back(handle);
    }
    return handle;
}

void SimDesktop::DestroyHostWindow(Hwnd window) {
    Window* w = Find(window);
    if (w == nullptr)
        return;
    // Children go first, from a copy of the list, because each recursive call removes its window
    // from the original.
    for (Hwnd child : std::vector<Hwnd>(w->children))
        DestroyHostWindow(child);
    w = Find(window);
    if (Window* p = Find(w->parent)) {
        std::erase(p->children, window);
    }
    std::erase(m_topLevel, window);
    // No window is left in the foreground; the next one in the stacking order does not take over
    // by itself.
    if (m_foreground == window)
        m_foreground = 0;
    m_windows.erase(window);
}

// The program's own read: unlike ReadText it waits for nothing, is never refused and leaves no
// journal entry.
std::string SimDesktop::GetText(Hwnd window) {
    Window* w = Find(window);
    return w == nullptr ? std::string() : w->text;
}

// Does not call OnTextSet, so a program can fill its own fields from a handler without triggering
// itself again.
void SimDesktop::SetOwnText(Hwnd window, std::string_view text) {
    if (Window* w = Find(window))
        w->text = std::string(text);
}

void SimDesktop::SetEnabled(Hwnd window, bool enabled) {
    if (Window* w = Find(window))
        w->enabled = enabled;
}

void SimDesktop::SetVisible(Hwnd window, bool visible) {
    Window* w = Find(window);
    // Only a real change goes on, so showing a visible window again is not announced a second
    // time.
    if (w == nullptr || w->visible == visible)
        return;
    w->visible = visible;
    if (visible && w->parent == 0 && m_reportsShowing)
        Announce(window);
}

void SimDesktop::SetComboItems(Hwnd combo, const std::vector<std::string>& items) {
    if (Window* w = Find(combo)) {
        w->items = items;
        // The old index referred to the old items, so new items start with nothing selected.
        w->selection = -1;
    }
}

int SimDesktop::GetComboSelection(Hwnd combo) {
    Window* w = Find(combo);
    return w == nullptr ? -1 : w->selection;
}

// Changes the selection without OnComboSelChange, unlike SelectComboItem; an index outside the
// list means no selection.
void SimDesktop::SetComboSelection(Hwnd combo, int index) {
    if (Window* w = Find(combo))
        w->selection = (index >= 0 && index < static_cast<int>(w->items.size())) ? index : -1;
}

}  // namespace kb::sim
