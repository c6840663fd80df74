// The bar's window: made, shown and closed with the settings it loads and
// saves, its colour, and moving it by the grip.
#include "app/bar_rules.h"
#include "app/main_form.h"
#include "driver/launch.h"
#include "platform/system_numbers.h"
#include "settings/settings_store.h"

namespace kb::app {

void TfrmMain::Createparams(ui::WindowParams& params) {
    params.style = ui::styles::kPopup | ui::styles::kBorder;
    params.exStyle = ui::styles::kExToolWindow | ui::styles::kExTopmost;
    params.ownerIsDesktop = true;
}

void TfrmMain::FormCreate() {
    Trace("FormCreate");
    // There is no hidden application window: the bar is the only window and
    // a tool window owned by the desktop, so there is no taskbar button to
    // take away.
    GetApp().SetHintHidePause(bar::kHintHidePauseMs);
    ui::Backend& backend = GetApp().GetBackend();
    m_hotKeys.resize(settings::HotKeyCommands().size());
    m_hotKeys[0].atom = backend.AddGlobalAtom("Start hot key");
    m_hotKeys[1].atom = backend.AddGlobalAtom("Stop hot key");
    // A hotkey another program holds does not work in this copy; the trader
    // hears of it once the tray icon is there, rather than at the first
    // order that does not happen.
    const std::vector<std::string> taken = RegisterHotKeys();
    AddTrayIcon();
    if (!taken.empty())
        Notify("热键被占用", TakenHotKeysText(taken));
    GetApp().SetHintFontSize(bar::kHintFontPoints);
}

void TfrmMain::FormShow() {
    Trace("FormShow");
    LoadSettings();
    ClearPresetMenu();
    BuildPresetMenu();
    LaunchTradingClient(bar::kLaunchWaitMs);
}

void TfrmMain::FormClose() {
    Trace("FormClose");
    // A value that cannot be written escapes as a CommandError: its message
    // is shown and the bar stays open.
    SaveSettings();
    WriteWaitingJournalRows(true);
}

void TfrmMain::FormEndSession() {
    Trace("FormEndSession");
    // Nobody is there to answer a message, and the settings are not saved
    // then; a row the journal still can take is kept.
    WriteWaitingJournalRows(false);
}

void TfrmMain::WriteWaitingJournalRows(bool tell) {
    if (!m_journal || m_journal->Flush())
        return;
    // Shown as a message, not a balloon: the icon goes with the bar.
    if (tell)
        ShowMessage(m_journal->WaitingRowsText());
}

void TfrmMain::LoadSettings() {
    Trace("LoadSettings");
    if (!m_registry || !m_dataProtection)
        return;
    settings::LoadSettings({*m_registry, *m_dataProtection, settings::kKeyPath, m_settingsRoot}, *this, m_settings,
                           &m_loadedSettings);
    // Told once a run: every show loads again and finds them again.
    std::string titles;
    for (const std::string& name : m_loadedSettings.unreadable) {
        const std::string title = settings::StoredValueTitle(name);
        if (m_toldUnreadable.insert(title).second)
            titles += (titles.empty() ? "" : "、") + std::string(title);
    }
    if (!titles.empty())
        Notify("有设置无法读取",
               "注册表里这些设置的值无法读取（类型不对、太长，或者是别的 Windows 用户加密的密码），"
               "保存时不会覆盖，除非您在设置中修改：" +
                   titles);
    ApplyHotKeys();
}

void TfrmMain::LaunchTradingClient(std::uint32_t waitMs) {
    Trace("LaunchTradingClient " + std::to_string(waitMs));
    if (m_files && m_shell)
        driver::LaunchTradingClient(m_driver, m_settings, {*m_files, *m_shell, Handle()}, waitMs);
}

void TfrmMain::SaveSettings(settings::SaveScope scope) {
    Trace("SaveSettings");
    if (m_registry && m_dataProtection)
        settings::SaveSettings({*m_registry, *m_dataProtection, settings::kKeyPath, m_settingsRoot}, *this, m_settings,
                               scope, &m_loadedSettings);
}

void TfrmMain::ApplyBarColour(std::uint32_t colour) {
    SetColor(colour);
    code.SetColor(colour);
    count.SetColor(colour);
    btBuy.SetColor(colour);
    btSell.SetColor(colour);
}

void TfrmMain::WMMoving(ui::Rect& proposed) {
    proposed = ClampMovingRect(proposed, GetApp().GetBackend().WorkArea(), Height(), Width());
}

void TfrmMain::moveitMouseDown(ui::MouseButton button, ui::ShiftState, int, int) {
    Trace("moveitMouseDown");
    if (button != ui::MouseButton::Left)
        return;
    ui::Backend& backend = GetApp().GetBackend();
    backend.ReleaseCapture();
    backend.SysCommand(*this, platform::sc::kDragMove);
}

void TfrmMain::moveitMouseMove(ui::MouseButton, ui::ShiftState, int, int) {
    // Activating the application window matters only where one exists; the
    // bar has none.
}

void TfrmMain::moveitMouseUp(ui::MouseButton, ui::ShiftState, int, int) {}

}  // namespace kb::app
