#pragma once

#include <windows.h>

#include <functional>
#include <gtest/gtest.h>

#include "ui/win32/win32_backend.h"

namespace kb::test {

// Dispatches, through the program's keyboard rules, until done() or the time
// is up.
inline bool PumpUntil(ui::win32::Win32Backend& backend, const std::function<bool()>& done, DWORD timeoutMs = 3000) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        MSG msg;
        while (::PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!backend.PreTranslate(msg)) {
                ::TranslateMessage(&msg);
                ::DispatchMessageW(&msg);
            }
        }
        if (done())
            return true;
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
}

inline void Activate(ui::win32::Win32Backend& backend, HWND window) {
    ::SetForegroundWindow(window);
    PumpUntil(backend, [&] { return ::GetForegroundWindow() == window; });
}

// A suite that makes its harness once: under Wine without a window manager
// every hide of a window waits seconds for the unmapping.
template <typename Harness>
class SuiteHarness : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_harness = new Harness; }
    static void TearDownTestSuite() {
        delete s_harness;
        s_harness = nullptr;
    }
    static inline Harness* s_harness = nullptr;
};

}  // namespace kb::test
