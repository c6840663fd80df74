#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/clipboard.h"

namespace kb::win32 {

// Passes the time between two attempts to open the clipboard. The program
// passes one that pumps its messages, so the bar stays responsive.
using ClipboardWait = std::function<void(std::uint32_t ms)>;

// OpenClipboard, retried within the bound while another program holds it;
// CloseClipboard on every path out. Without a wait the pause between two
// attempts is a plain sleep.
class ClipboardOpen {
public:
    // timeoutMs 0: a single attempt. owner: the window that owns what is put
    // on the clipboard next (none for a restore, which hands over data only).
    ClipboardOpen(const platform::ClipboardTiming& timing, std::uint32_t timeoutMs, const ClipboardWait& wait,
                  HWND owner = nullptr);
    ~ClipboardOpen();
    ClipboardOpen(const ClipboardOpen&) = delete;
    ClipboardOpen& operator=(const ClipboardOpen&) = delete;
    explicit operator bool() const { return m_open; }

private:
    bool m_open = false;
};

// One saved clipboard format: what SetClipboardData takes for it. For most
// formats a moveable, shareable global memory block holding a byte copy; for
// the formats whose data is a GDI object (bitmap, palette, metafiles) a copy
// of that object. Owned until handed to the clipboard.
class TClipData {
public:
    enum class Kind { Global, Bitmap, Palette, EnhMetafile, MetafilePict };

    TClipData(UINT format, HANDLE data, Kind kind) : Format(format), Data(data), m_kind(kind) {}
    ~TClipData() { Free(); }
    TClipData(TClipData&& other) noexcept : Format(other.Format), Data(other.Release()), m_kind(other.m_kind) {}
    TClipData& operator=(TClipData&& other) noexcept;
    TClipData(const TClipData&) = delete;
    TClipData& operator=(const TClipData&) = delete;

    // The clipboard owns the data from now on.
    HANDLE Release() {
        HANDLE data = Data;
        Data = nullptr;
        return data;
    }
    Kind kind() const { return m_kind; }

    UINT Format;
    HANDLE Data;

private:
    void Free();
    Kind m_kind;
};

// Saves everything on the clipboard and puts it back, for the moment the
// holdings grid's copy borrows the clipboard.
class TClipBackuper {
public:
    explicit TClipBackuper(platform::ClipboardTiming timing = {}, ClipboardWait wait = {})
        : m_timing(timing), m_wait(std::move(wait)) {}

    // Every format the clipboard offers, in its enumeration order, those the
    // system synthesises from another one included. Throws
    // CommandError("Cannot open clipboard") when the clipboard stays held;
    // nothing has changed then.
    void Backup();
    // Throws CommandError("Cannot open clipboard") when the clipboard stays
    // held; Entries are kept then, for another try.
    void Restore();
    // wait false: a single attempt, for paths that must not pump messages.
    // False when the clipboard could not be opened; Entries are kept.
    bool TryRestore(bool wait);

    std::vector<TClipData> Entries;

private:
    platform::ClipboardTiming m_timing;
    ClipboardWait m_wait;
};

}  // namespace kb::win32
