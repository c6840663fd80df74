#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "platform/clipboard.h"
#include "platform/win32/clipboard_backup.h"

namespace kb::win32 {

// The CF_UNICODETEXT content as UTF-8, up to its terminating zero and never
// past the end of its block; empty when there is none or the clipboard stays
// held by another program.
std::string ReadClipboardText(const platform::ClipboardTiming& timing = {}, const ClipboardWait& wait = {});

// The system clipboard. A restore that finds the clipboard held keeps the
// trader's content and tries again on a thread timer (the program's message
// loop runs it), until it succeeds or another program has put new content
// there, which is then left alone.
class Win32Clipboard final : public platform::Clipboard {
public:
    explicit Win32Clipboard(ClipboardWait wait = {}, platform::ClipboardTiming timing = {});
    ~Win32Clipboard() override;
    Win32Clipboard(const Win32Clipboard&) = delete;
    Win32Clipboard& operator=(const Win32Clipboard&) = delete;

    std::unique_ptr<platform::ClipboardBackup> Backup() override;
    std::string ReadUnicodeText() override;
    void WriteUnicodeText(const std::string& text) override;

    bool RestorePending() const { return m_pending != nullptr; }

private:
    class Saved;
    // False when the content was kept for the retry.
    bool RestoreOrDefer(std::unique_ptr<TClipBackuper> backup, bool wait);
    // Keeps the content for the retry timer; sequence is the clipboard's
    // number when its restore failed.
    void Defer(std::unique_ptr<TClipBackuper> backup, DWORD sequence);
    void RetryPending();
    void StopTimer();
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR id, DWORD);

    ClipboardWait m_wait;
    platform::ClipboardTiming m_timing;
    std::unique_ptr<TClipBackuper> m_pending;
    DWORD m_pendingSequence = 0;
    UINT_PTR m_timer = 0;
};

}  // namespace kb::win32
