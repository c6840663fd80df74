/*
 * Keeps a simulated clipboard whose content changes through Replace, which also advances the
 * sequence number that tells later code whether someone copied in the meantime. Operations that
 * must open the clipboard pump virtual time until the holder lets go or the bound runs out. A
 * backup that cannot be put back is parked in m_pending and retried through m_later until it
 * succeeds, a newer failed restore takes its place, or a newer copy makes it stale.
 */
#include "sim/desktop/sim_clipboard.h"

#include <algorithm>

#include "core/error.h"

namespace kb::sim {

class SimClipboard::Saved final : public platform::ClipboardBackup {
public:
    // Holds a reference to the clipboard, so the clipboard must outlive its backups.
    Saved(SimClipboard& owner, std::vector<ClipFormat> content) : m_owner(owner), m_content(std::move(content)) {}
    ~Saved() override {
        // A destructor may not throw or wait here, so it tries once and leaves a held clipboard to
        // the retry.
        if (!m_done)
            m_owner.RestoreOrDefer(std::move(m_content), false);
    }
    void Restore() override {
        if (m_done)
            return;
        // Set before the attempt: after a failure the content has already moved to the pending
        // retry, and the destructor must not restore the emptied vector.
        m_done = true;
        if (!m_owner.RestoreOrDefer(std::move(m_content), true))
            throw CommandError(std::string(platform::kCannotOpenClipboard));
    }

private:
    SimClipboard& m_owner;
    std::vector<ClipFormat> m_content;
    bool m_done = false;
};

SimClipboard::SimClipboard(platform::MessagePump& pump, platform::Clock& clock, Later later,
                           platform::ClipboardTiming timing)
    : m_pump(pump), m_clock(clock), m_later(std::move(later)), m_timing(timing) {}

void SimClipboard::SetContent(std::vector<ClipFormat> content) {
    Replace(std::move(content));
}

std::string SimClipboard::UnicodeText() const {
    for (const ClipFormat& f : m_content) {
        if (f.format == kCfUnicodeText)
            return f.data.substr(0, f.data.find('\0'));
    }
    return {};
}

void SimClipboard::HoldOpen(std::uint32_t ms) {
    m_heldFrom = m_clock.TickCount();
    m_heldFor = ms;
}

bool SimClipboard::Held() const {
    // A hold expires by itself: 500 ms from tick 1000 still holds at 1499 and is over at 1500.
    return m_clock.TickCount() - m_heldFrom < m_heldFor;
}

void SimClipboard::CopyFromProgram(std::string_view text) {
    if (!Held())
        Replace({{kCfUnicodeText, std::string(text)}});
}

bool SimClipboard::OpenWithin(std::uint32_t timeoutMs) {
    const std::uint32_t start = m_clock.TickCount();
    while (Held()) {
        const std::uint32_t elapsed = m_clock.TickCount() - start;
        if (elapsed >= timeoutMs)
            return false;
        // Waits at least 1 ms so that time advances, and no longer than what is left: with 90 of
        // 100 ms gone and a 30 ms retry it waits 10.
        platform::PumpWait(m_pump, m_clock,
                           std::min(std::max<std::uint32_t>(m_timing.openRetryMs, 1), timeoutMs - elapsed));
    }
    return true;
}

void SimClipboard::Replace(std::vector<ClipFormat> content) {
    m_content = std::move(content);
    ++m_sequence;
}

bool SimClipboard::RestoreOrDefer(std::vector<ClipFormat> content, bool wait) {
    if (wait ? OpenWithin(m_timing.openTimeoutMs) : !Held()) {
        Replace(std::move(content));
        return true;
    }
    // A newer failed restore supersedes an older one: it holds content from
    // before the older one's copy.
    m_pending = std::make_unique<Pending>(Pending{std::move(content), m_sequence});
    ScheduleRetry();
    return false;
}

void SimClipboard::ScheduleRetry() {
    // Scheduled callbacks cannot be cancelled, so a new generation turns older ones into no-ops.
    const std::uint64_t generation = ++m_pendingGeneration;
    m_later(m_timing.restoreRetryMs, [this, generation] { RetryPending(generation); });
}

void SimClipboard::RetryPending(std::uint64_t generation) {
    if (m_pending == nullptr || generation != m_pendingGeneration)
        return;
    if (m_sequence != m_pending->sequence) {
        // Someone copied since: that content is newer than ours.
        m_pending.reset();
        return;
    }
    if (Held()) {
        ScheduleRetry();
        return;
    }
    Replace(std::move(m_pending->content));
    m_pending.reset();
}

std::unique_ptr<platform::ClipboardBackup> SimClipboard::Backup() {
    if (!OpenWithin(m_timing.openTimeoutMs))
        throw CommandError(std::string(platform::kCannotOpenClipboard));
    if (m_pending != nullptr) {
        // A restore still waiting is applied first, so the new backup saves that content and not
        // the text that was to be replaced. A changed sequence number means a newer copy, which
        // wins.
        if (m_sequence == m_pending->sequence)
            Replace(std::move(m_pending->content));
        m_pending.reset();
    }
    return std::make_unique<Saved>(*this, m_content);
}

std::string SimClipboard::ReadUnicodeText() {
    // Without text on offer it returns at once instead of waiting for the holder.
    const bool offered =
        std::any_of(m_content.begin(), m_content.end(), [](const ClipFormat& f) { return f.format == kCfUnicodeText; });
    if (!offered || !OpenWithin(m_timing.openTimeoutMs))
        return {};
    return UnicodeText();
}

void SimClipboard::WriteUnicodeText(const std::string& text) {
    if (!OpenWithin(m_timing.openTimeoutMs))
        throw CommandError(std::string(platform::kCannotOpenClipboard));
    Replace({{kCfUnicodeText, text}});
}

}  // namespace kb::sim
