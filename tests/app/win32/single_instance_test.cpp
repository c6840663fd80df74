// One bar per session, as a later start meets the first.
#include "app/win32/single_instance.h"

#include <windows.h>

#include <gtest/gtest.h>
#include <map>
#include <sddl.h>

#include "platform/win32/unique_handle.h"
#include "tests/win32/test_windows.h"
#include "ui/win32/form_window.h"

namespace kb::app::win32 {
namespace {

constexpr UINT kShow = WM_USER + 101;

std::map<HWND, int>& Shows() {
    static std::map<HWND, int> shows;
    return shows;
}

LRESULT CALLBACK CountShows(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == kShow)
        ++Shows()[window];
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// A hidden window of the forms' class: the bar has no title, its dialogs
// have theirs.
kb::win32::UniqueHwnd MakeForm(const wchar_t* title) {
    static const ATOM registered = kb::win32::test::RegisterTestClass(kb::ui::win32::kFormClass, CountShows);
    EXPECT_NE(registered, 0);
    return kb::win32::UniqueHwnd(::CreateWindowExW(0, kb::ui::win32::kFormClass, title, WS_OVERLAPPED, 0, 0, 100, 30,
                                                   nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
}

void DispatchPending() {
    MSG msg;
    while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessageW(&msg);
}

TEST(SingleInstance, ALaterStartShowsTheBarTheFirstPublished) {
    Shows().clear();
    SingleInstance first;
    ASSERT_TRUE(first.First());
    const auto bar = MakeForm(L"");
    first.Publish(bar.get(), kShow);
    SingleInstance later;
    EXPECT_FALSE(later.First());
    EXPECT_TRUE(later.ShowRunning(kShow, 1000));
    DispatchPending();
    EXPECT_EQ(Shows()[bar.get()], 1);
}

// A bar run as administrator makes the record with the default rights of
// its elevated token, which a start without them may not use: that start is
// a later one all the same, and shows the bar rather than opening another.
TEST(SingleInstance, ABarWhoseRecordIsClosedToThisStart_IsShownByItsWindow) {
    Shows().clear();
    PSECURITY_DESCRIPTOR denied = nullptr;
    ASSERT_TRUE(
        ::ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:P(D;;GA;;;WD)", SDDL_REVISION_1, &denied, nullptr));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, denied, FALSE};
    const kb::win32::UniqueHandleObject record(
        ::CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0, 16, L"Local\\Kitebar.Bar"));
    ::LocalFree(denied);
    ASSERT_TRUE(record);
    const auto dialog = MakeForm(L"设置");
    const auto bar = MakeForm(L"");
    SingleInstance later;
    EXPECT_FALSE(later.First());
    EXPECT_TRUE(later.ShowRunning(kShow, 0));
    DispatchPending();
    EXPECT_EQ(Shows()[bar.get()], 1);
    EXPECT_EQ(Shows()[dialog.get()], 0);
}

}  // namespace
}  // namespace kb::app::win32
