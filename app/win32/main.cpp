// kitebar.exe: the order bar on the real system.
#include <windows.h>

#include <cstdint>
#include <exception>

#include "app/main_form.h"
#include "app/win32/single_instance.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/data_protection.h"
#include "platform/win32/files.h"
#include "platform/win32/registry.h"
#include "platform/win32/shell.h"
#include "platform/win32/text.h"
#include "platform/win32/win32_desktop.h"
#include "settings/dialog/setting_form.h"
#include "ui/application.h"
#include "ui/win32/win32_backend.h"

namespace {
// How long a second start waits for the first to show its bar.
constexpr DWORD kFirstBarWaitMs = 10000;
}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    try {
        // Before anything registers the hotkeys or adds an icon.
        kb::app::win32::SingleInstance single;
        if (!single.First()) {
            single.ShowRunning(kb::app::bar::kShowBarMessage, kFirstBarWaitMs);
            return 0;
        }
        kb::win32::Win32Desktop desktop;
        kb::win32::Win32Clock clock;
        kb::win32::Win32MessagePump pump;
        // A clipboard another program holds open is waited for with the
        // bar's messages dispatched, as every other wait is.
        kb::win32::Win32Clipboard clipboard(
            [&pump, &clock](std::uint32_t ms) { kb::platform::PumpWait(pump, clock, ms); });
        kb::win32::Win32Registry registry;
        kb::win32::Win32DataProtection dataProtection;
        kb::win32::Win32Files files;
        kb::win32::Win32Shell shell;
        kb::ui::win32::Win32Backend backend(instance);
        // Waits inside commands dispatch through the same keyboard rules as
        // the main loop.
        pump.SetFilter([&backend](MSG& msg) { return backend.PreTranslate(msg); });
        kb::ui::Application app(backend);
        app.SetTitle(kb::app::bar::kTitle);
        kb::app::TfrmMain frmMain(
            app, kb::app::Seams{desktop, pump, clock, clipboard, &registry, &dataProtection, &files, &shell});
        single.Publish(reinterpret_cast<HWND>(static_cast<UINT_PTR>(frmMain.Handle())), kb::app::bar::kShowBarMessage);
        // Made hidden right after the bar (it loads the code table file) and
        // destroyed before it (writing the file when the table was edited).
        kb::settings::TfrmSetting frmSetting(app, frmMain, frmMain.GetSettings(), frmMain.GetCodeTable(),
                                             kb::settings::DialogSeams{clipboard, &files});
        frmMain.SetSettingsDialog(&frmSetting);
        app.Run();
        return 0;
    } catch (const std::exception& e) {
        // Only what the event dispatch could not take ends up here.
        ::MessageBoxW(nullptr, kb::win32::Widen(e.what()).c_str(), L"Kitebar", MB_OK | MB_ICONERROR);
        return 1;
    }
}
