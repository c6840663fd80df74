#include "platform/win32/clipboard.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/error.h"
#include "platform/win32/unique_handle.h"

namespace kb::win32 {
namespace {

constexpr int kWidth = 4;
constexpr int kHeight = 3;

void PumpFor(std::uint32_t ms) {
    const DWORD start = ::GetTickCount();
    do {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessageW(&msg);
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    } while (::GetTickCount() - start < ms);
}

// Pumps (the retry timer runs in it) until done() or about 3 s have passed.
template <typename Done>
bool PumpUntil(Done done) {
    const DWORD start = ::GetTickCount();
    while (!done()) {
        if (::GetTickCount() - start > 3000)
            return false;
        PumpFor(10);
    }
    return true;
}

HGLOBAL Global(const void* bytes, std::size_t size) {
    HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, size);
    std::memcpy(::GlobalLock(memory), bytes, size);
    ::GlobalUnlock(memory);
    return memory;
}

std::vector<std::uint32_t> Pixels(HBITMAP bitmap) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kWidth;
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(kWidth) * kHeight);
    WindowDc screen(nullptr);
    ::GetDIBits(screen.get(), bitmap, 0, kHeight, pixels.data(), &info, DIB_RGB_COLORS);
    return pixels;
}

HBITMAP MakeBitmap() {
    WindowDc screen(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen.get(), kWidth, kHeight);
    UniqueHdc dc(::CreateCompatibleDC(screen.get()));
    SelectObjectScope select(dc.get(), bitmap);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ::SetPixel(dc.get(), x, y, RGB(40 * x + 10, 70 * y + 5, 200 - 30 * x));
    return bitmap;
}

// What a program reading the clipboard sees: the formats in order, the bytes
// of the memory formats, the pixels of the bitmap.
struct Snapshot {
    std::vector<UINT> formats;
    std::map<UINT, std::string> bytes;
    std::vector<std::uint32_t> pixels;
    std::vector<BYTE> metafile;  // the enhanced metafile's records
    bool operator==(const Snapshot&) const = default;
};

Snapshot Take() {
    Snapshot s;
    ClipboardOpen open({}, 1000, {});
    EXPECT_TRUE(open);
    for (UINT f = ::EnumClipboardFormats(0); f != 0; f = ::EnumClipboardFormats(f)) {
        s.formats.push_back(f);
        HANDLE data = ::GetClipboardData(f);
        if (f == CF_BITMAP) {
            s.pixels = Pixels(static_cast<HBITMAP>(data));
        } else if (f == CF_ENHMETAFILE) {
            const auto emf = static_cast<HENHMETAFILE>(data);
            s.metafile.resize(::GetEnhMetaFileBits(emf, 0, nullptr));
            ::GetEnhMetaFileBits(emf, static_cast<UINT>(s.metafile.size()), s.metafile.data());
        } else if (f != CF_PALETTE && f != CF_ENHMETAFILE && f != CF_METAFILEPICT && data != nullptr) {
            GlobalLockScope<char> lock(static_cast<HGLOBAL>(data));
            s.bytes[f] = std::string(lock.get(), lock.bytes());
        }
    }
    return s;
}

// Replaces the content, as the trader's programs do.
template <typename Fill>
void Put(Fill fill) {
    ClipboardOpen open({}, 1000, {});
    ASSERT_TRUE(open);
    ::EmptyClipboard();
    fill();
}

void PutText(const wchar_t* text) {
    Put([text] { ::SetClipboardData(CF_UNICODETEXT, Global(text, (std::wcslen(text) + 1) * sizeof(wchar_t))); });
}

// The holdings grid's Ctrl+C.
void GridCopies() {
    PutText(L"证券代码\t证券名称\t股票余额\t可用余额\r\n600000\t浦发银行\t100\t100\r\n");
}

void PutTradersMix() {
    Put([] {
        const wchar_t unicode[] = L"今天的笔记 ü €";
        ::SetClipboardData(CF_UNICODETEXT, Global(unicode, sizeof(unicode)));
        const char ansi[] = "ANSI text of its own";  // not the conversion of the Unicode text
        ::SetClipboardData(CF_TEXT, Global(ansi, sizeof(ansi)));
        const char html[] = "Version:0.9\r\nStartHTML:00000097\r\n<html><b>\xe4\xbb\x8a</b></html>";
        ::SetClipboardData(::RegisterClipboardFormatW(L"HTML Format"), Global(html, sizeof(html)));
        const char raw[] = {1, 0, 2, 0, '\xff', 0, 0, 7};
        ::SetClipboardData(::RegisterClipboardFormatW(L"Kitebar.Test.Private"), Global(raw, sizeof(raw)));
        ::SetClipboardData(CF_BITMAP, MakeBitmap());
    });
}

class ClipboardTest : public ::testing::Test {
protected:
    Win32Clipboard clipboard{[](std::uint32_t ms) { PumpFor(ms); }, {300, 10, 100}};
};

TEST_F(ClipboardTest, EveryFormatOfTheTradersContentComesBackAfterAHoldingsRead) {
    PutTradersMix();
    const Snapshot before = Take();
    ASSERT_FALSE(before.pixels.empty());
    ASSERT_GE(before.formats.size(), 5u);

    auto backup = clipboard.Backup();
    GridCopies();
    EXPECT_EQ(clipboard.ReadUnicodeText(), "证券代码\t证券名称\t股票余额\t可用余额\r\n600000\t浦发银行\t100\t100\r\n");
    backup->Restore();
    EXPECT_EQ(Take(), before);
}

TEST_F(ClipboardTest, AnErrorBetweenBackupAndRestoreStillPutsTheContentBack) {
    PutTradersMix();
    const Snapshot before = Take();
    try {
        auto backup = clipboard.Backup();
        GridCopies();
        throw CommandError("the read failed");
    } catch (const CommandError&) {
    }
    EXPECT_EQ(Take(), before);
}

// A program's own GBK text beside its Unicode one, copied while an English
// keyboard was active (CF_LOCALE 0x0409): both come back as they were. Left
// to the system, the GBK text would be made again from the Unicode one in
// code page 1252, as question marks.
TEST_F(ClipboardTest, TextsOfAnotherLocaleAndSynthesisedFormatsComeBackAsTheyRead) {
    const std::wstring wide = L"浦发银行";
    const std::string gbk = "\xC6\xD6\xB7\xA2\xD2\xF8\xD0\xD0";
    Put([&] {
        ::SetClipboardData(CF_UNICODETEXT, Global(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t)));
        ::SetClipboardData(CF_TEXT, Global(gbk.c_str(), gbk.size() + 1));
        const LCID english = 0x0409;
        ::SetClipboardData(CF_LOCALE, Global(&english, sizeof(english)));
    });
    const Snapshot before = Take();
    ASSERT_EQ(before.bytes.at(CF_TEXT).substr(0, gbk.size()), gbk);
    auto backup = clipboard.Backup();
    GridCopies();
    backup->Restore();
    EXPECT_EQ(Take(), before);

    // Formats the system makes from one a program put there read the same
    // after the restore: texts from a Unicode text, pictures from a bitmap.
    PutText(L"只有 Unicode");
    const Snapshot text = Take();
    backup = clipboard.Backup();
    GridCopies();
    backup->Restore();
    EXPECT_EQ(Take(), text);

    Put([] { ::SetClipboardData(CF_BITMAP, MakeBitmap()); });
    const Snapshot picture = Take();
    backup = clipboard.Backup();
    GridCopies();
    backup->Restore();
    EXPECT_EQ(Take(), picture);
}

TEST_F(ClipboardTest, AnEnhancedMetafileComesBack) {
    Put([] {
        HDC dc = ::CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
        ::Rectangle(dc, 1, 2, 30, 40);
        ::SetClipboardData(CF_ENHMETAFILE, ::CloseEnhMetaFile(dc));
    });
    const Snapshot before = Take();
    ASSERT_FALSE(before.metafile.empty());
    auto backup = clipboard.Backup();
    GridCopies();
    backup->Restore();
    EXPECT_EQ(Take(), before);
}

// Another program keeps the clipboard open with its window until released,
// or for a given time. A thread of ours with its own window holds it the way
// another program would.
class Holder {
public:
    explicit Holder(DWORD ms = INFINITE) : m_release(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        UniqueHandleObject opened(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
        m_thread = std::thread([this, ms, event = opened.get()] {
            // Clipboard managers open it with their own window.
            UniqueHwnd window(
                ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
            if (::OpenClipboard(window.get()))
                ::SetEvent(event);
            ::WaitForSingleObject(m_release.get(), ms);
            ::CloseClipboard();
        });
        EXPECT_EQ(::WaitForSingleObject(opened.get(), 2000), WAIT_OBJECT_0);
    }
    ~Holder() {
        Release();
        m_thread.join();
    }
    void Release() { ::SetEvent(m_release.get()); }

private:
    UniqueHandleObject m_release;
    std::thread m_thread;
};

TEST_F(ClipboardTest, AClipboardHeldForAMomentIsWaitedOut) {
    PutTradersMix();
    const Snapshot before = Take();
    Holder holder(200);
    const DWORD start = ::GetTickCount();
    auto backup = clipboard.Backup();
    EXPECT_GE(::GetTickCount() - start, 150u);
    GridCopies();
    backup->Restore();
    EXPECT_EQ(Take(), before);
}

// tradesim's copy of its grid: no pump to run, and its window owns the text.
TEST(ClipboardOpen, WithoutAWaitSleepsOutAShortHoldAndTheOwnerOwnsWhatIsPut) {
    const UniqueHwnd window(
        ::CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
    Holder holder(200);
    {
        ClipboardOpen open({}, 1000, {}, window.get());
        ASSERT_TRUE(open);
        ::EmptyClipboard();
        ::SetClipboardData(CF_UNICODETEXT, Global(L"grid", sizeof L"grid"));
    }
    EXPECT_EQ(::GetClipboardOwner(), window.get());
    EXPECT_EQ(ReadClipboardText({}, {}), "grid");
}

TEST_F(ClipboardTest, AClipboardHeldTooLongFailsTheBackupAndLosesNothing) {
    PutTradersMix();
    const Snapshot before = Take();
    {
        Holder holder;
        try {
            clipboard.Backup();
            FAIL() << "no error";
        } catch (const CommandError& e) {
            EXPECT_STREQ(e.what(), "Cannot open clipboard");
        }
    }
    EXPECT_EQ(Take(), before);
}

TEST_F(ClipboardTest, ARestoreThatCannotOpenPutsTheContentBackOnceTheClipboardIsFree) {
    PutTradersMix();
    const Snapshot before = Take();
    auto backup = clipboard.Backup();
    GridCopies();
    {
        Holder holder;
        EXPECT_THROW(backup->Restore(), CommandError);
        EXPECT_TRUE(clipboard.RestorePending());
        PumpFor(150);  // a retry while still held changes nothing
        EXPECT_TRUE(clipboard.RestorePending());
    }
    EXPECT_TRUE(PumpUntil([&] { return !clipboard.RestorePending(); }));
    EXPECT_EQ(Take(), before);
}

TEST_F(ClipboardTest, APendingRestoreLeavesContentAnotherProgramCopiedSince) {
    PutTradersMix();
    auto backup = clipboard.Backup();
    GridCopies();
    {
        Holder holder;
        EXPECT_THROW(backup->Restore(), CommandError);
    }
    PutText(L"newer");
    EXPECT_TRUE(PumpUntil([&] { return !clipboard.RestorePending(); }));
    EXPECT_EQ(clipboard.ReadUnicodeText(), "newer");
}

TEST_F(ClipboardTest, ARestoreStillPendingWhenTheProgramEndsGetsALastTry) {
    PutTradersMix();
    const Snapshot before = Take();
    {
        Win32Clipboard ending([](std::uint32_t ms) { PumpFor(ms); }, {300, 10, 60000});
        auto backup = ending.Backup();
        GridCopies();
        {
            Holder holder;
            EXPECT_THROW(backup->Restore(), CommandError);
        }
        ASSERT_TRUE(ending.RestorePending());  // the retry is a minute away
    }
    EXPECT_EQ(Take(), before);
}

TEST(Win32ClipboardRetry, ARetryDueWhileTheNextBackupWaitsLeavesTheTradersContentWhole) {
    PutTradersMix();
    const Snapshot before = Take();
    std::unique_ptr<Holder> holder;
    bool releaseInWait = false;
    // The other program lets go while the next backup waits for it, and the
    // retry timer of the failed restore comes due in that same wait.
    Win32Clipboard clipboard(
        [&](std::uint32_t ms) {
            if (releaseInWait) {
                releaseInWait = false;
                holder.reset();
                PumpFor(200);
                return;
            }
            PumpFor(ms);
        },
        {500, 10, 100});
    auto backup = clipboard.Backup();
    GridCopies();
    holder = std::make_unique<Holder>();
    EXPECT_THROW(backup->Restore(), CommandError);
    ASSERT_TRUE(clipboard.RestorePending());

    releaseInWait = true;
    auto next = clipboard.Backup();
    EXPECT_FALSE(releaseInWait);
    EXPECT_FALSE(clipboard.RestorePending());
    GridCopies();
    next->Restore();
    EXPECT_EQ(Take(), before);
}

}  // namespace
}  // namespace kb::win32
