// A form shown modally, as the settings dialog is: the other forms are
// disabled while it shows and enabled again as it hides, however the close
// request reaches it.
#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "ui/application.h"
#include "ui/form.h"
#include "ui/win32/win32_backend.h"
#include "window_test.h"

namespace kb::ui {
namespace {

class Dialog final : public Form {
public:
    Dialog(Application& app, Form& owner) : Form(app, "dialog"), m_owner(owner) {
        SetBounds(200, 200, 300, 200);
        SetClientSize(292, 166);
    }
    void CreateParams(WindowParams& params) override {
        params.style = styles::kCaption | styles::kSysMenu;
        params.owner = &m_owner;
    }

private:
    Form& m_owner;
};

HWND WindowOf(const Form& form) {
    return reinterpret_cast<HWND>(form.Handle());
}

// Whether the bar was enabled when the dialog's window was told it hides.
struct HideProbe {
    HWND bar = nullptr;
    int hides = 0;
    bool barEnabledAtHide = false;
};

LRESULT CALLBACK WatchHide(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    if (message == WM_SHOWWINDOW && !wParam) {
        auto* probe = reinterpret_cast<HideProbe*>(data);
        ++probe->hides;
        probe->barEnabledAtHide = ::IsWindowEnabled(probe->bar) != FALSE;
    }
    return ::DefSubclassProc(hwnd, message, wParam, lParam);
}

struct Harness {
    win32::Win32Backend backend{::GetModuleHandleW(nullptr)};
    Application app{backend};
    Form bar{app, "bar"};
    Dialog dialog{app, bar};
    Harness() {
        bar.SetBounds(100, 100, 300, 60);
        bar.SetClientSize(292, 26);
        bar.Show();
        dialog.HandleNeeded();
    }
};

class ModalForm : public test::SuiteHarness<Harness> {};

// Another program (or the taskbar) asks the dialog to close: posted, or sent
// from another thread, which the system hands to the dialog inside the modal
// loop's wait without that wait returning. Nothing else arrives after it.
TEST_F(ModalForm, ACloseRequestFromOutside_EnablesTheBarAsTheDialogHides_AndEndsTheModalLoop) {
    Harness& h = *s_harness;
    const HWND bar = WindowOf(h.bar);
    const HWND dialog = WindowOf(h.dialog);
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent ? "sent" : "posted");
        HideProbe probe{bar};
        ASSERT_TRUE(::SetWindowSubclass(dialog, &WatchHide, 1, reinterpret_cast<DWORD_PTR>(&probe)));
        std::atomic<bool> returned{false};
        std::atomic<bool> rescued{false};
        std::thread outside([&] {
            const DWORD start = ::GetTickCount();
            while (!(::IsWindowVisible(dialog) && !::IsWindowEnabled(bar)) && ::GetTickCount() - start < 5000)
                ::Sleep(5);
            if (sent)
                ::SendMessageW(dialog, WM_CLOSE, 0, 0);
            else
                ::PostMessageW(dialog, WM_CLOSE, 0, 0);
            // A loop that does not see the hide waits for the next message:
            // one is sent after a while, so the test ends either way.
            const DWORD closed = ::GetTickCount();
            while (!returned && ::GetTickCount() - closed < 3000)
                ::Sleep(5);
            if (!returned) {
                rescued = true;
                ::PostThreadMessageW(::GetWindowThreadProcessId(dialog, nullptr), WM_NULL, 0, 0);
            }
        });
        h.dialog.ShowModal();
        returned = true;
        outside.join();
        ::RemoveWindowSubclass(dialog, &WatchHide, 1);
        EXPECT_EQ(probe.hides, 1);
        EXPECT_TRUE(probe.barEnabledAtHide);
        EXPECT_FALSE(rescued) << "the modal loop went on after the dialog was hidden";
        EXPECT_TRUE(::IsWindowEnabled(bar));
        EXPECT_FALSE(h.dialog.Visible());
    }
}

}  // namespace
}  // namespace kb::ui
