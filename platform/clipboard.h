#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace kb::platform {

// The message of the CommandError thrown when another program keeps the
// clipboard open longer than the opening bound.
inline constexpr std::string_view kCannotOpenClipboard = "Cannot open clipboard";

// How long the clipboard is waited for. Clipboard managers hold it open for
// a moment after every change, so a single failed open is no reason to give up.
struct ClipboardTiming {
    // Bound for opening inside Backup, Restore and a text read; messages are
    // pumped meanwhile.
    std::uint32_t openTimeoutMs = 1000;
    // Pause between two attempts to open.
    std::uint32_t openRetryMs = 20;
    // A Restore that could not open tries again after this long, until it
    // succeeds or another program has put new content on the clipboard.
    std::uint32_t restoreRetryMs = 500;
};

// Everything the clipboard held at the moment of the backup, every format.
class ClipboardBackup {
public:
    // Restores the content if Restore has not run: an error between the
    // backup and the restore must not leave the copied grid text in place of
    // the trader's data. Never throws; when the clipboard cannot be opened at
    // once, the content is handed to the clipboard for a later retry.
    virtual ~ClipboardBackup() = default;
    // Puts the saved content back. When the clipboard stays held, throws
    // CommandError(kCannotOpenClipboard); the saved content is kept and put
    // back by a retry a little later.
    virtual void Restore() = 0;
};

// The system clipboard as the program uses it. Texts are UTF-8.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    // Saves every format the clipboard offers, in its order. Throws
    // CommandError(kCannotOpenClipboard) when it cannot be opened; nothing
    // has changed then. A content still waiting for its delayed restore is
    // put back first, so it is never taken for the trader's content.
    virtual std::unique_ptr<ClipboardBackup> Backup() = 0;
    // The CF_UNICODETEXT content up to its terminating zero; empty when the
    // clipboard offers no Unicode text.
    virtual std::string ReadUnicodeText() = 0;
    // Replaces the whole content with one CF_UNICODETEXT entry. Throws
    // CommandError when the clipboard cannot be opened or does not take it.
    virtual void WriteUnicodeText(const std::string& text) = 0;
};

}  // namespace kb::platform
