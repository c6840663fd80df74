/*
 * Copies the clipboard's formats into handles of its own and later puts them back. ClipboardOpen
 * holds the clipboard for a scope, TClipData pairs a copied handle with the kind that decides how
 * it is freed, and TClipBackuper fills its entries in Backup and spends them in Restore or
 * TryRestore. A handle belongs to its entry until SetClipboardData accepts it; from then on the
 * system owns it. One backup therefore serves one successful restore.
 */
#include "platform/win32/clipboard_backup.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "core/error.h"
#include "platform/win32/unique_handle.h"

namespace kb::win32 {

namespace {

constexpr UINT kSharedMoveable = GMEM_MOVEABLE | GMEM_DDESHARE;

[[noreturn]] void ThrowCannotOpen() {
    throw CommandError(std::string(platform::kCannotOpenClipboard));
}

// A null result makes the caller skip just this format, whereas a throw ends the whole backup. The
// source handle still belongs to the clipboard and must not be freed here.
HANDLE CopyGlobal(HANDLE source) {
    const SIZE_T size = ::GlobalSize(source);
    if (size == 0)
        return nullptr;
    UniqueHglobal copy(::GlobalAlloc(kSharedMoveable, size));
    if (!copy)
        throw CommandError("Not enough memory to save the clipboard");
    GlobalLockScope<char> from(static_cast<HGLOBAL>(source));
    GlobalLockScope<char> to(copy.get());
    if (!from || !to)
        throw CommandError("The clipboard data cannot be read");
    std::memcpy(to.get(), from.get(), size);
    return copy.release();
}

// The first GetPaletteEntries call, without a buffer, only returns the count. LOGPALETTE already
// contains one entry, so the buffer has room for one more than needed: 16 entries take 8 + 64 = 72
// bytes.
HANDLE CopyPalette(HANDLE source) {
    const auto palette = static_cast<HPALETTE>(source);
    const UINT count = ::GetPaletteEntries(palette, 0, 0, nullptr);
    std::vector<BYTE> buffer(sizeof(LOGPALETTE) + count * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(buffer.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(count);
    ::GetPaletteEntries(palette, 0, count, logical->palPalEntry);
    return ::CreatePalette(logical);
}

// The block holds a handle to a second object, the metafile. Copying the bytes alone would leave
// the copy pointing at a metafile that goes away when the clipboard is emptied.
HANDLE CopyMetafilePict(HANDLE source) {
    GlobalLockScope<METAFILEPICT> from(static_cast<HGLOBAL>(source));
    if (!from || from.bytes() < sizeof(METAFILEPICT))
        return nullptr;
    HMETAFILE metafile = ::CopyMetaFileW(from.get()->hMF, nullptr);
    if (metafile == nullptr)
        return nullptr;
    UniqueHglobal copy(::GlobalAlloc(kSharedMoveable, sizeof(METAFILEPICT)));
    GlobalLockScope<METAFILEPICT> to(copy.get());
    // Covers a failed allocation as well as a failed lock. No wrapper owns the metafile yet, so it
    // is deleted by hand before the throw.
    if (!to) {
        ::DeleteMetaFile(metafile);
        throw CommandError("Not enough memory to save the clipboard");
    }
    *to.get() = *from.get();
    // Must follow the structure copy, which brought the source's handle along.
    to.get()->hMF = metafile;
    return copy.release();
}

// A copy of the format's data that SetClipboardData accepts; nothing for
// data that cannot be copied.
std::optional<TClipData> Copy(UINT format, HANDLE data) {
    using Kind = TClipData::Kind;
    auto entry = [format](HANDLE copy, Kind kind) -> std::optional<TClipData> {
        if (copy == nullptr)
            return std::nullopt;
        return std::optional<TClipData>(std::in_place, format, copy, kind);
    };
    switch (format) {
        case CF_BITMAP:
        case CF_DSPBITMAP:
            return entry(::CopyImage(data, IMAGE_BITMAP, 0, 0, 0), Kind::Bitmap);
        case CF_PALETTE:
            return entry(CopyPalette(data), Kind::Palette);
        case CF_ENHMETAFILE:
        case CF_DSPENHMETAFILE:
            return entry(::CopyEnhMetaFileW(static_cast<HENHMETAFILE>(data), nullptr), Kind::EnhMetafile);
        case CF_METAFILEPICT:
        case CF_DSPMETAFILEPICT:
            return entry(CopyMetafilePict(data), Kind::MetafilePict);
        case CF_OWNERDISPLAY:
            return std::nullopt;  // drawn by the owner on request: nothing to save
        default:
            break;
    }
    if (format >= CF_PRIVATEFIRST && format <= CF_PRIVATELAST)
        return std::nullopt;  // a value only its owner understands and frees
    // The format number does not tell which kind of object the handle is, so the object itself is
    // asked.
    if (format >= CF_GDIOBJFIRST && format <= CF_GDIOBJLAST) {
        switch (::GetObjectType(data)) {
            case OBJ_BITMAP:
                return entry(::CopyImage(data, IMAGE_BITMAP, 0, 0, 0), Kind::Bitmap);
            case OBJ_PAL:
                return entry(CopyPalette(data), Kind::Palette);
            default:
                return std::nullopt;
        }
    }
    return entry(CopyGlobal(data), Kind::Global);
}

}  // namespace

// Tries at least once, even with a timeout of 0. With a timeout of 100 and a retry of 30, ideal
// pauses give tries at 0, 30, 60, 90 and 100 ms, the last pause being cut to 10. The minimum pause
// of 1 keeps a retry of 0 from spinning.
ClipboardOpen::ClipboardOpen(const platform::ClipboardTiming& timing, std::uint32_t timeoutMs,
                             const ClipboardWait& wait, HWND owner) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (::OpenClipboard(owner)) {
            m_open = true;
            return;
        }
        // Unsigned subtraction stays right when the tick count wraps round to zero.
        const DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= timeoutMs)
            return;
        const std::uint32_t pause =
            std::min<std::uint32_t>(std::max<std::uint32_t>(timing.openRetryMs, 1), timeoutMs - elapsed);
        if (wait)
            wait(pause);
        else
            ::Sleep(pause);
    }
}

ClipboardOpen::~ClipboardOpen() {
    if (m_open)
        ::CloseClipboard();
}

TClipData& TClipData::operator=(TClipData&& other) noexcept {
    if (this != &other) {
        // Has to run before m_kind changes, because the old kind decides how the old handle is
        // freed.
        Free();
        Format = other.Format;
        m_kind = other.m_kind;
        Data = other.Release();
    }
    return *this;
}

void TClipData::Free() {
    if (Data == nullptr)
        return;
    switch (m_kind) {
        case Kind::Global:
            ::GlobalFree(Data);
            break;
        case Kind::Bitmap:
        case Kind::Palette:
            ::DeleteObject(Data);
            break;
        case Kind::EnhMetafile:
            ::DeleteEnhMetaFile(static_cast<HENHMETAFILE>(Data));
            break;
        case Kind::MetafilePict:
            // The metafile goes first: its handle can be read only while the block still exists.
            if (auto* picture = static_cast<METAFILEPICT*>(::GlobalLock(Data))) {
                ::DeleteMetaFile(picture->hMF);
                ::GlobalUnlock(Data);
            }
            ::GlobalFree(Data);
            break;
    }
    Data = nullptr;
}

void TClipBackuper::Backup() {
    Entries.clear();
    ClipboardOpen open(m_timing, m_timing.openTimeoutMs, m_wait);
    if (!open)
        ThrowCannotOpen();

    // Formats are listed in the order they were put on the clipboard, and restoring in that order
    // keeps the owner's preference among them.
    std::vector<UINT> formats;
    for (UINT format = ::EnumClipboardFormats(0); format != 0; format = ::EnumClipboardFormats(format))
        formats.push_back(format);

    // A format the system synthesises is saved too: put back as it reads
    // now, it reads the same, while the system would synthesise it again
    // from the locale of the restore (CF_LOCALE), not of the copy.
    std::vector<TClipData> entries;
    for (UINT format : formats) {
        HANDLE data = ::GetClipboardData(format);
        if (data == nullptr)
            continue;
        if (std::optional<TClipData> copy = Copy(format, data))
            entries.push_back(std::move(*copy));
    }
    // Assigned only after every copy is done, so a throw on the way leaves Entries empty rather
    // than half filled.
    Entries = std::move(entries);
}

void TClipBackuper::Restore() {
    if (!TryRestore(true))
        ThrowCannotOpen();
}

// Without wait the timeout is 0, which means a single try and no call to m_wait. False leaves the
// entries untouched for another attempt; after true they are gone, and a second call would just
// empty the clipboard.
bool TClipBackuper::TryRestore(bool wait) {
    ClipboardOpen open(m_timing, wait ? m_timing.openTimeoutMs : 0, m_wait);
    if (!open)
        return false;
    ::EmptyClipboard();
    for (TClipData& entry : Entries) {
        // Release gives up the accepted handle, so that clearing the entries does not free what
        // the system now owns.
        if (::SetClipboardData(entry.Format, entry.Data) != nullptr)
            entry.Release();
    }
    Entries.clear();
    return true;
}

}  // namespace kb::win32
