#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/pump.h"

namespace kb::sim {

// One format on the simulated clipboard. CF_UNICODETEXT (13) is kept as
// UTF-8 text; every other format is opaque bytes.
struct ClipFormat {
    std::uint32_t format = 0;
    std::string data;
    bool operator==(const ClipFormat&) const = default;
};

inline constexpr std::uint32_t kCfUnicodeText = 13;

// The clipboard of the simulated desktop: several formats in the order they
// were put there, a sequence number that changes with every change of
// content, and another program that can hold it open for a while. Waits for
// it pump the desktop's virtual time, so a 1 s bound costs nothing.
class SimClipboard final : public platform::Clipboard {
public:
    // Runs an action after ms milliseconds of virtual time.
    using Later = std::function<void(std::uint32_t ms, std::function<void()> action)>;

    SimClipboard(platform::MessagePump& pump, platform::Clock& clock, Later later,
                 platform::ClipboardTiming timing = {});

    // ---- test control
    // Another program copies: the whole content is replaced.
    void SetContent(std::vector<ClipFormat> content);
    const std::vector<ClipFormat>& Content() const { return m_content; }
    // The Unicode text, empty when there is none.
    std::string UnicodeText() const;
    // Another program opens the clipboard and keeps it open for ms from now.
    void HoldOpen(std::uint32_t ms);
    bool Held() const;
    std::uint64_t SequenceNumber() const { return m_sequence; }
    // A restore that could not open the clipboard is waiting for its retry.
    bool RestorePending() const { return m_pending != nullptr; }

    // A simulated program copies text (the holdings grid on Ctrl+C). Like a
    // real program it cannot while another one holds the clipboard open.
    void CopyFromProgram(std::string_view text);

    // ---- platform::Clipboard
    std::unique_ptr<platform::ClipboardBackup> Backup() override;
    std::string ReadUnicodeText() override;
    void WriteUnicodeText(const std::string& text) override;

private:
    class Saved;
    struct Pending {
        std::vector<ClipFormat> content;
        std::uint64_t sequence = 0;  // the clipboard's number when the restore failed
    };

    // Waits up to the opening bound for the other program to let go.
    bool OpenWithin(std::uint32_t timeoutMs);
    void Replace(std::vector<ClipFormat> content);
    // wait: pump up to the bound (Restore) or try once (a destructor).
    // Returns false when the content was deferred to a retry.
    bool RestoreOrDefer(std::vector<ClipFormat> content, bool wait);
    void ScheduleRetry();
    void RetryPending(std::uint64_t generation);

    platform::MessagePump& m_pump;
    platform::Clock& m_clock;
    Later m_later;
    platform::ClipboardTiming m_timing;
    std::vector<ClipFormat> m_content;
    std::uint64_t m_sequence = 0;
    std::uint32_t m_heldFrom = 0;
    std::uint32_t m_heldFor = 0;
    std::unique_ptr<Pending> m_pending;
    std::uint64_t m_pendingGeneration = 0;
};

}  // namespace kb::sim
