// UniqueHandle for every handle type the program makes one of, and the
// scoped guards beside it: what each releases, when, and how often.
#include "platform/win32/unique_handle.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <utility>

#include "platform/win32/clipboard_backup.h"

namespace kb::win32 {
namespace {

// The twin of a UniqueHandle type: the same handle type and failure value,
// with the type's own close behind a counter, so that "once" can be seen.
template <typename>
struct Counted;
template <typename T, auto Close, INT_PTR Invalid>
struct Counted<UniqueHandle<T, Close, Invalid>> {
    static inline int closes = 0;
    static inline T last{};
    static void Count(T handle) {
        ++closes;
        last = handle;
        Close(handle);
    }
    using Handle = UniqueHandle<T, &Count, Invalid>;
};

bool HandleClosed(HANDLE h) {
    DWORD flags = 0;
    return ::GetHandleInformation(h, &flags) == FALSE;
}

bool GdiObjectDeleted(HGDIOBJ h) {
    return ::GetObjectType(h) == 0;
}

void CALLBACK IgnoreEvent(HWINEVENTHOOK, DWORD, HWND, LONG, LONG, DWORD, DWORD) {}

// One row per handle type: how to make one, whether one has been closed (as
// the system tells it), and the value its functions return on failure.
struct EventRow {
    static constexpr const char* kName = "Event";
    using Handle = UniqueHandleObject;
    static HANDLE Make() { return ::CreateEventW(nullptr, TRUE, FALSE, nullptr); }
    static bool Closed(HANDLE h) { return HandleClosed(h); }
    static HANDLE Failure() { return nullptr; }
};

struct FileRow {
    static constexpr const char* kName = "File";
    using Handle = UniqueFileHandle;
    static HANDLE Make() {
        wchar_t self[MAX_PATH];
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        return ::CreateFileW(self, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    }
    static bool Closed(HANDLE h) { return HandleClosed(h); }
    static HANDLE Failure() { return INVALID_HANDLE_VALUE; }
};

struct GlobalMemoryRow {
    static constexpr const char* kName = "GlobalMemory";
    using Handle = UniqueHglobal;
    static HGLOBAL Make() { return ::GlobalAlloc(GMEM_MOVEABLE, 16); }
    static bool Closed(HGLOBAL h) { return ::GlobalFlags(h) == GMEM_INVALID_HANDLE; }
    static HGLOBAL Failure() { return nullptr; }
};

struct RegistryKeyRow {
    static constexpr const char* kName = "RegistryKey";
    using Handle = UniqueHkey;
    static HKEY Make() {
        HKEY key = nullptr;
        ::RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_QUERY_VALUE, &key);
        return key;
    }
    static bool Closed(HKEY h) {
        return ::RegQueryInfoKeyW(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                  nullptr, nullptr) == ERROR_INVALID_HANDLE;
    }
    static HKEY Failure() { return nullptr; }
};

struct IconRow {
    static constexpr const char* kName = "Icon";
    using Handle = UniqueHicon;
    // A copy: the system's shared icon itself is never destroyed.
    static HICON Make() { return ::CopyIcon(::LoadIconW(nullptr, IDI_APPLICATION)); }
    static bool Closed(HICON h) {
        ICONINFO info{};
        if (!::GetIconInfo(h, &info))
            return true;
        ::DeleteObject(info.hbmMask);
        ::DeleteObject(info.hbmColor);
        return false;
    }
    static HICON Failure() { return nullptr; }
};

struct MenuRow {
    static constexpr const char* kName = "Menu";
    using Handle = UniqueHmenu;
    static HMENU Make() { return ::CreatePopupMenu(); }
    static bool Closed(HMENU h) { return !::IsMenu(h); }
    static HMENU Failure() { return nullptr; }
};

struct BitmapRow {
    static constexpr const char* kName = "Bitmap";
    using Handle = UniqueHbitmap;
    static HBITMAP Make() { return ::CreateBitmap(1, 1, 1, 1, nullptr); }
    static bool Closed(HBITMAP h) { return GdiObjectDeleted(h); }
    static HBITMAP Failure() { return nullptr; }
};

struct BrushRow {
    static constexpr const char* kName = "Brush";
    using Handle = UniqueHbrush;
    static HBRUSH Make() { return ::CreateSolidBrush(RGB(1, 2, 3)); }
    static bool Closed(HBRUSH h) { return GdiObjectDeleted(h); }
    static HBRUSH Failure() { return nullptr; }
};

struct PenRow {
    static constexpr const char* kName = "Pen";
    using Handle = UniqueHpen;
    static HPEN Make() { return ::CreatePen(PS_SOLID, 1, RGB(1, 2, 3)); }
    static bool Closed(HPEN h) { return GdiObjectDeleted(h); }
    static HPEN Failure() { return nullptr; }
};

struct FontRow {
    static constexpr const char* kName = "Font";
    using Handle = UniqueHfont;
    static HFONT Make() {
        LOGFONTW font{};
        font.lfHeight = -12;
        return ::CreateFontIndirectW(&font);
    }
    static bool Closed(HFONT h) { return GdiObjectDeleted(h); }
    static HFONT Failure() { return nullptr; }
};

struct MemoryDcRow {
    static constexpr const char* kName = "MemoryDc";
    using Handle = UniqueHdc;
    static HDC Make() { return ::CreateCompatibleDC(nullptr); }
    static bool Closed(HDC h) { return GdiObjectDeleted(h); }
    static HDC Failure() { return nullptr; }
};

struct WindowRow {
    static constexpr const char* kName = "Window";
    using Handle = UniqueHwnd;
    // Never shown, so its end waits for no window manager.
    static HWND Make() {
        return ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
    }
    static bool Closed(HWND h) { return !::IsWindow(h); }
    static HWND Failure() { return nullptr; }
};

struct WinEventHookRow {
    static constexpr const char* kName = "WinEventHook";
    using Handle = UniqueWinEventHook;
    static HWINEVENTHOOK Make() {
        return ::SetWinEventHook(EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_NAMECHANGE, nullptr, IgnoreEvent,
                                 ::GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    }
    // A hook cannot be asked about; a second unhook fails once it is gone.
    static bool Closed(HWINEVENTHOOK h) { return !::UnhookWinEvent(h); }
    static HWINEVENTHOOK Failure() { return nullptr; }
};

using Rows = ::testing::Types<EventRow, FileRow, GlobalMemoryRow, RegistryKeyRow, IconRow, MenuRow, BitmapRow, BrushRow,
                              PenRow, FontRow, MemoryDcRow, WindowRow, WinEventHookRow>;

struct RowName {
    template <typename Row>
    static std::string GetName(int) {
        return Row::kName;
    }
};

template <typename Row>
class UniqueHandleTest : public ::testing::Test {
protected:
    using Counter = Counted<typename Row::Handle>;
    using Handle = typename Counter::Handle;
    using Raw = decltype(Row::Make());

    void SetUp() override {
        Counter::closes = 0;
        Counter::last = Row::Failure();
    }
    static int Closes() { return Counter::closes; }
    static Raw LastClosed() { return Counter::last; }
    static Raw Make() {
        const Raw made = Row::Make();
        EXPECT_NE(made, Row::Failure()) << "the system made no " << Row::kName;
        return made;
    }
};
TYPED_TEST_SUITE(UniqueHandleTest, Rows, RowName);

TYPED_TEST(UniqueHandleTest, ClosesItsHandleOnceAtScopeEnd) {
    const auto made = this->Make();
    {
        typename TestFixture::Handle handle(made);
        EXPECT_TRUE(handle);
        EXPECT_EQ(handle.get(), made);
    }
    EXPECT_EQ(this->Closes(), 1);
    EXPECT_EQ(this->LastClosed(), made);
    EXPECT_TRUE(TypeParam::Closed(made));
}

TYPED_TEST(UniqueHandleTest, ResetClosesTheHandleHeldAndTakesTheNewOne) {
    const auto first = this->Make();
    const auto second = this->Make();
    typename TestFixture::Handle handle(first);
    handle.reset(second);
    EXPECT_EQ(this->Closes(), 1);
    EXPECT_EQ(this->LastClosed(), first);
    EXPECT_TRUE(TypeParam::Closed(first));
    EXPECT_EQ(handle.get(), second);

    handle.reset();
    EXPECT_EQ(this->Closes(), 2);
    EXPECT_EQ(this->LastClosed(), second);
    EXPECT_FALSE(handle);
    EXPECT_EQ(handle.get(), TypeParam::Failure());
    handle.reset();
    EXPECT_EQ(this->Closes(), 2) << "an empty handle closes nothing";
}

TYPED_TEST(UniqueHandleTest, ReleaseHandsTheHandleOverUnclosed) {
    const auto made = this->Make();
    {
        typename TestFixture::Handle handle(made);
        EXPECT_EQ(handle.release(), made);
        EXPECT_FALSE(handle);
        EXPECT_EQ(handle.get(), TypeParam::Failure());
    }
    EXPECT_EQ(this->Closes(), 0);
    // Whoever took it closes it: here the program's own type.
    { typename TypeParam::Handle owner(made); }
    EXPECT_TRUE(TypeParam::Closed(made));
}

TYPED_TEST(UniqueHandleTest, AMoveHandsOwnershipOver) {
    const auto first = this->Make();
    const auto second = this->Make();
    typename TestFixture::Handle from(first);
    typename TestFixture::Handle to(std::move(from));
    // NOLINTNEXTLINE(bugprone-use-after-move): a handle moved from is empty, which is what is checked.
    EXPECT_FALSE(from);
    EXPECT_EQ(to.get(), first);
    EXPECT_EQ(this->Closes(), 0);

    typename TestFixture::Handle other(second);
    other = std::move(to);
    EXPECT_EQ(this->Closes(), 1) << "the handle assigned over is closed";
    EXPECT_EQ(this->LastClosed(), second);
    EXPECT_TRUE(TypeParam::Closed(second));
    EXPECT_EQ(other.get(), first);
    // NOLINTNEXTLINE(bugprone-use-after-move): as above.
    EXPECT_FALSE(to);

    auto& same = other;
    other = std::move(same);
    EXPECT_EQ(this->Closes(), 1) << "a move onto itself keeps the handle";
    EXPECT_EQ(other.get(), first);
}

TYPED_TEST(UniqueHandleTest, NeverClosesItsTypesFailureValue) {
    EXPECT_EQ(TypeParam::Handle::invalid(), TypeParam::Failure());
    {
        typename TestFixture::Handle failed(TypeParam::Failure());
        EXPECT_FALSE(failed);
        typename TestFixture::Handle empty;
        EXPECT_FALSE(empty);
        EXPECT_EQ(empty.get(), TypeParam::Failure());
        EXPECT_EQ(empty.release(), TypeParam::Failure());
    }
    EXPECT_EQ(this->Closes(), 0);
}

// The scoped guards: each undoes what it did, once, at scope end, and
// undoes nothing when the doing failed.

TEST(ScopedGuardTest, GlobalLockScopeUnlocksOnceAtScopeEnd) {
    UniqueHglobal memory(::GlobalAlloc(GMEM_MOVEABLE, 16));
    ASSERT_TRUE(memory);
    const auto locks = [&] { return ::GlobalFlags(memory.get()) & GMEM_LOCKCOUNT; };
    // A lock of the caller's own around it stays.
    ASSERT_NE(::GlobalLock(memory.get()), nullptr);
    {
        GlobalLockScope<char> lock(memory.get());
        ASSERT_TRUE(lock);
        EXPECT_EQ(locks(), 2u);
        EXPECT_GE(lock.bytes(), 16u);
    }
    EXPECT_EQ(locks(), 1u);
    ::GlobalUnlock(memory.get());

    const GlobalLockScope<char> none(nullptr);
    EXPECT_FALSE(none);
    EXPECT_EQ(none.bytes(), 0u);
}

TEST(ScopedGuardTest, SelectObjectScopePutsThePreviousObjectBack) {
    UniqueHdc dc(::CreateCompatibleDC(nullptr));
    UniqueHbrush brush(::CreateSolidBrush(RGB(1, 2, 3)));
    ASSERT_TRUE(dc);
    ASSERT_TRUE(brush);
    const HGDIOBJ before = ::GetCurrentObject(dc.get(), OBJ_BRUSH);
    {
        SelectObjectScope select(dc.get(), brush.get());
        EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BRUSH), brush.get());
    }
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BRUSH), before);
    EXPECT_FALSE(GdiObjectDeleted(brush.get())) << "the object stays the caller's";

    { SelectObjectScope failed(dc.get(), nullptr); }
    EXPECT_EQ(::GetCurrentObject(dc.get(), OBJ_BRUSH), before);
}

TEST(ScopedGuardTest, WindowDcAndPaintScopeReleaseTheirDcOnce) {
    UniqueHwnd window(WindowRow::Make());
    ASSERT_TRUE(window);
    HDC got = nullptr;
    {
        const WindowDc dc(window.get());
        ASSERT_TRUE(dc);
        got = dc.get();
    }
    EXPECT_EQ(::ReleaseDC(window.get(), got), 0) << "a second release finds it released";

    ::InvalidateRect(window.get(), nullptr, FALSE);
    {
        const PaintScope paint(window.get());
        ASSERT_NE(paint.dc(), nullptr);
        got = paint.dc();
        RECT update{};
        EXPECT_FALSE(::GetUpdateRect(window.get(), &update, FALSE)) << "the paint took the update region";
    }
    EXPECT_EQ(::ReleaseDC(window.get(), got), 0);
}

// The clipboard is the session's: while the guard holds it for a window,
// another thread cannot open it, and can once the guard is gone.
TEST(ScopedGuardTest, ClipboardOpenClosesTheClipboardAtScopeEnd) {
    UniqueHwnd owner(WindowRow::Make());
    ASSERT_TRUE(owner);
    const auto openElsewhere = [] {
        bool opened = false;
        std::thread([&] {
            opened = ::OpenClipboard(nullptr) != FALSE;
            if (opened)
                ::CloseClipboard();
        }).join();
        return opened;
    };
    {
        const ClipboardOpen open(platform::ClipboardTiming{}, 0, {}, owner.get());
        ASSERT_TRUE(open);
        EXPECT_FALSE(openElsewhere());
    }
    EXPECT_TRUE(openElsewhere());
}

}  // namespace
}  // namespace kb::win32
