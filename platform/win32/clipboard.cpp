#include "platform/win32/clipboard.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "core/error.h"
#include "platform/win32/text.h"
#include "platform/win32/unique_handle.h"

namespace kb::win32 {

namespace {

[[noreturn]] void ThrowCannotOpen() {
    throw CommandError(std::string(platform::kCannotOpenClipboard));
}

// Thread timers carry no pointer; the one thread finds its clipboard here.
std::map<UINT_PTR, Win32Clipboard*>& Timers() {
    static std::map<UINT_PTR, Win32Clipboard*> timers;
    return timers;
}

}  // namespace

std::string ReadClipboardText(const platform::ClipboardTiming& timing, const ClipboardWait& wait) {
    if (!::IsClipboardFormatAvailable(CF_UNICODETEXT))
        return {};
    ClipboardOpen open(timing, timing.openTimeoutMs, wait);
    if (!open)
        return {};
    GlobalLockScope<wchar_t> lock(static_cast<HGLOBAL>(::GetClipboardData(CF_UNICODETEXT)));
    if (!lock)
        return {};
    return NarrowBuffer(lock.get(), lock.bytes() / sizeof(wchar_t));
}

class Win32Clipboard::Saved final : public platform::ClipboardBackup {
public:
    Saved(Win32Clipboard& owner, std::unique_ptr<TClipBackuper> backup) : m_owner(owner), m_backup(std::move(backup)) {}
    ~Saved() override {
        if (m_backup)
            m_owner.RestoreOrDefer(std::move(m_backup), false);
    }
    void Restore() override {
        if (m_backup && !m_owner.RestoreOrDefer(std::move(m_backup), true))
            ThrowCannotOpen();
    }

private:
    Win32Clipboard& m_owner;
    std::unique_ptr<TClipBackuper> m_backup;
};

Win32Clipboard::Win32Clipboard(ClipboardWait wait, platform::ClipboardTiming timing)
    : m_wait(std::move(wait)), m_timing(timing) {}

Win32Clipboard::~Win32Clipboard() {
    StopTimer();
    // A restore still waiting when the program ends gets one last try: after
    // this nobody would put the trader's content back.
    if (m_pending && ::GetClipboardSequenceNumber() == m_pendingSequence)
        m_pending->TryRestore(false);
}

std::unique_ptr<platform::ClipboardBackup> Win32Clipboard::Backup() {
    if (m_pending) {
        // Put the content that is still waiting back first: the clipboard
        // holds the grid's text, not the trader's. It is taken out of the
        // retry before the wait, which pumps messages: the retry timer or a
        // nested command would otherwise restore and free it under our feet.
        std::unique_ptr<TClipBackuper> pending = std::move(m_pending);
        const DWORD sequence = m_pendingSequence;
        StopTimer();
        if (::GetClipboardSequenceNumber() == sequence && !pending->TryRestore(true)) {
            Defer(std::move(pending), sequence);
            ThrowCannotOpen();
        }
    }
    auto backup = std::make_unique<TClipBackuper>(m_timing, m_wait);
    backup->Backup();
    return std::make_unique<Saved>(*this, std::move(backup));
}

std::string Win32Clipboard::ReadUnicodeText() {
    return ReadClipboardText(m_timing, m_wait);
}

void Win32Clipboard::WriteUnicodeText(const std::string& text) {
    const std::wstring wide = Widen(text);
    const SIZE_T bytes = (wide.size() + 1) * sizeof(wchar_t);
    UniqueHglobal memory(::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes));
    if (!memory)
        throw CommandError("Not enough memory to copy to the clipboard");
    {
        GlobalLockScope<wchar_t> lock(memory.get());
        if (!lock)
            throw CommandError("Not enough memory to copy to the clipboard");
        std::memcpy(lock.get(), wide.c_str(), bytes);
    }
    ClipboardOpen open(m_timing, m_timing.openTimeoutMs, m_wait);
    if (!open)
        ThrowCannotOpen();
    ::EmptyClipboard();
    if (::SetClipboardData(CF_UNICODETEXT, memory.get()) == nullptr)
        throw CommandError("The text cannot be put on the clipboard");
    memory.release();
}

bool Win32Clipboard::RestoreOrDefer(std::unique_ptr<TClipBackuper> backup, bool wait) {
    if (backup->TryRestore(wait))
        return true;
    // A later failed restore holds content from before the earlier one's
    // copy, so it replaces it.
    Defer(std::move(backup), ::GetClipboardSequenceNumber());
    return false;
}

void Win32Clipboard::Defer(std::unique_ptr<TClipBackuper> backup, DWORD sequence) {
    m_pending = std::move(backup);
    m_pendingSequence = sequence;
    StopTimer();
    m_timer = ::SetTimer(nullptr, 0, std::max<UINT>(m_timing.restoreRetryMs, USER_TIMER_MINIMUM), &OnTimer);
    if (m_timer != 0)
        Timers()[m_timer] = this;
}

void Win32Clipboard::RetryPending() {
    if (!m_pending) {
        StopTimer();
        return;
    }
    if (::GetClipboardSequenceNumber() != m_pendingSequence) {
        // Someone copied since: that content is newer than the saved one.
        m_pending.reset();
        StopTimer();
        return;
    }
    if (m_pending->TryRestore(false)) {
        m_pending.reset();
        StopTimer();
    }
}

void Win32Clipboard::StopTimer() {
    if (m_timer == 0)
        return;
    ::KillTimer(nullptr, m_timer);
    Timers().erase(m_timer);
    m_timer = 0;
}

void CALLBACK Win32Clipboard::OnTimer(HWND, UINT, UINT_PTR id, DWORD) {
    const auto it = Timers().find(id);
    if (it != Timers().end())
        it->second->RetryPending();
}

}  // namespace kb::win32
