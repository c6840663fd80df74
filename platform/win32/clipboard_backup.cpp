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

bool IsText(UINT format) {
    return format == CF_TEXT || format == CF_OEMTEXT || format == CF_UNICODETEXT;
}
bool IsBitmap(UINT format) {
    return format == CF_BITMAP || format == CF_DIB || format == CF_DIBV5;
}
bool IsMetafile(UINT format) {
    return format == CF_METAFILEPICT || format == CF_ENHMETAFILE;
}
UINT CodePageOf(UINT format) {
    return format == CF_OEMTEXT ? CP_OEMCP : CP_ACP;
}

// A text format's content up to its terminating zero, never past the block.
std::optional<std::wstring> WideTextOf(UINT format, HANDLE data) {
    GlobalLockScope<char> lock(static_cast<HGLOBAL>(data));
    if (!lock)
        return std::nullopt;
    const SIZE_T bytes = lock.bytes();
    if (format == CF_UNICODETEXT) {
        const auto* text = reinterpret_cast<const wchar_t*>(lock.get());
        const std::size_t units = bytes / sizeof(wchar_t);
        return std::wstring(text, std::find(text, text + units, L'\0'));
    }
    const char* text = lock.get();
    const int length = static_cast<int>(std::find(text, text + bytes, '\0') - text);
    if (length == 0)
        return std::wstring();
    const int units = ::MultiByteToWideChar(CodePageOf(format), 0, text, length, nullptr, 0);
    if (units <= 0)
        return std::nullopt;
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CodePageOf(format), 0, text, length, wide.data(), units);
    return wide;
}

std::optional<std::string> BytesOf(HANDLE data) {
    GlobalLockScope<char> lock(static_cast<HGLOBAL>(data));
    if (!lock)
        return std::nullopt;
    return std::string(lock.get(), std::find(lock.get(), lock.get() + lock.bytes(), '\0'));
}

std::string Encode(const std::wstring& text, UINT codePage) {
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int bytes = ::WideCharToMultiByte(codePage, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return {};
    std::string out(static_cast<std::size_t>(bytes), '\0');
    ::WideCharToMultiByte(codePage, 0, text.data(), length, out.data(), bytes, nullptr, nullptr);
    return out;
}

// What the enumeration has offered so far, to tell the formats the system
// synthesises (listed after the one they come from) from those a program
// put there itself.
struct SeenFormats {
    std::optional<std::wstring> text;  // the first text format, as UTF-16
    bool bitmap = false;
    bool dib = false;
    bool metafile = false;

    bool Synthesised(UINT format, HANDLE data) const {
        if (IsText(format)) {
            if (!text)
                return false;
            // A program may put its own, different text beside the Unicode
            // one; only a text equal to the conversion is left to the system.
            if (format == CF_UNICODETEXT)
                return WideTextOf(format, data) == text;
            return BytesOf(data) == Encode(*text, CodePageOf(format));
        }
        if (IsBitmap(format))
            return bitmap;
        if (format == CF_PALETTE)
            return dib;
        if (IsMetafile(format))
            return metafile;
        return false;
    }

    void Keep(UINT format, HANDLE data) {
        if (IsText(format) && !text)
            text = WideTextOf(format, data).value_or(std::wstring());
        bitmap = bitmap || IsBitmap(format);
        dib = dib || format == CF_DIB || format == CF_DIBV5;
        metafile = metafile || IsMetafile(format);
    }
};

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

HANDLE CopyMetafilePict(HANDLE source) {
    GlobalLockScope<METAFILEPICT> from(static_cast<HGLOBAL>(source));
    if (!from || from.bytes() < sizeof(METAFILEPICT))
        return nullptr;
    HMETAFILE metafile = ::CopyMetaFileW(from.get()->hMF, nullptr);
    if (metafile == nullptr)
        return nullptr;
    UniqueHglobal copy(::GlobalAlloc(kSharedMoveable, sizeof(METAFILEPICT)));
    GlobalLockScope<METAFILEPICT> to(copy.get());
    if (!to) {
        ::DeleteMetaFile(metafile);
        throw CommandError("Not enough memory to save the clipboard");
    }
    *to.get() = *from.get();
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

ClipboardOpen::ClipboardOpen(const platform::ClipboardTiming& timing, std::uint32_t timeoutMs,
                             const ClipboardWait& wait, HWND owner) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (::OpenClipboard(owner)) {
            m_open = true;
            return;
        }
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

    std::vector<UINT> formats;
    for (UINT format = ::EnumClipboardFormats(0); format != 0; format = ::EnumClipboardFormats(format))
        formats.push_back(format);

    std::vector<TClipData> entries;
    SeenFormats seen;
    for (UINT format : formats) {
        HANDLE data = ::GetClipboardData(format);
        if (data == nullptr || seen.Synthesised(format, data))
            continue;
        std::optional<TClipData> copy = Copy(format, data);
        if (!copy)
            continue;
        seen.Keep(format, data);
        entries.push_back(std::move(*copy));
    }
    Entries = std::move(entries);
}

void TClipBackuper::Restore() {
    if (!TryRestore(true))
        ThrowCannotOpen();
}

bool TClipBackuper::TryRestore(bool wait) {
    ClipboardOpen open(m_timing, wait ? m_timing.openTimeoutMs : 0, m_wait);
    if (!open)
        return false;
    ::EmptyClipboard();
    for (TClipData& entry : Entries) {
        if (::SetClipboardData(entry.Format, entry.Data) != nullptr)
            entry.Release();
    }
    Entries.clear();
    return true;
}

}  // namespace kb::win32
