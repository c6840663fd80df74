// The bar's window, lifecycle and own handlers.
#include "app/bar_rules.h"
#include "app/main_form.h"
#include "app/preset_menu.h"
#include "driver/launch.h"
#include "driver/modifier_wait.h"
#include "kitebar_version.h"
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
    m_startHotKeyAtom = backend.AddGlobalAtom("Start hot key");
    m_stopHotKeyAtom = backend.AddGlobalAtom("Stop hot key");
    // One order per press: without MOD_NOREPEAT a key held a moment too long
    // repeats the hotkey. A hotkey another program holds does not work in
    // this copy; the trader hears of it once the tray icon is there, rather
    // than at the first order that does not happen.
    const bool buyKey = backend.RegisterHotKey(*this, m_startHotKeyAtom, ui::hotkey::kControl | ui::hotkey::kNoRepeat,
                                               platform::vk::kF11);
    const bool sellKey = backend.RegisterHotKey(*this, m_stopHotKeyAtom, ui::hotkey::kControl | ui::hotkey::kNoRepeat,
                                                platform::vk::kF12);
    // The found-window and holdings lists live in the driver, empty, from
    // the bar's construction on.
    AddTrayIcon();
    if (const std::string taken = TakenHotKeysText(buyKey, sellKey); !taken.empty())
        Notify("热键被占用", taken);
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
}

void TfrmMain::LoadSettings() {
    Trace("LoadSettings");
    if (m_registry && m_dataProtection)
        settings::LoadSettings({*m_registry, *m_dataProtection, settings::kKeyPath, m_settingsRoot}, *this, m_settings);
}

void TfrmMain::ClearPresetMenu() {
    Trace("ClearPresetMenu");
    app::ClearPresetMenu(pop);
}

void TfrmMain::BuildPresetMenu() {
    Trace("BuildPresetMenu");
    app::BuildPresetMenu(pop, m_settings.Items(settings::name::cbNumber),
                         [this](ui::MenuItem& item) { PresetItemClick(item); });
}

void TfrmMain::LaunchTradingClient(std::uint32_t waitMs) {
    Trace("LaunchTradingClient " + std::to_string(waitMs));
    if (m_files && m_shell)
        driver::LaunchTradingClient(m_driver, m_settings, {*m_files, *m_shell, Handle()}, waitMs);
}

void TfrmMain::SaveSettings() {
    Trace("SaveSettings");
    if (m_registry && m_dataProtection)
        settings::SaveSettings({*m_registry, *m_dataProtection, settings::kKeyPath, m_settingsRoot}, *this, m_settings);
}

void TfrmMain::PresetsChanged() {
    ClearPresetMenu();
    BuildPresetMenu();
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

void TfrmMain::MIMinClick() {
    Trace("MIMinClick");
    SetVisible(!Visible());
    MIMin.SetCaption(Visible() ? "最小化" : "显示");
}

void TfrmMain::showMainClick() {
    MIMinClick();
}

void TfrmMain::popmainPopup() {
    Trace("popmainPopup");
    const ui::Control* component = popmain.PopupComponent();
    if (component == &btSell) {
        miBuyAtOnce.SetVisible(false);
        miSellAtOnce.SetVisible(true);
    }
    if (component == &btBuy) {
        miBuyAtOnce.SetVisible(true);
        miSellAtOnce.SetVisible(false);
    }
    const bool reductions = component != &btBuy;
    miSellPercent.SetVisible(reductions);
    miSellOne.SetVisible(reductions);
    miSellALLPercent.SetVisible(reductions);
    miSellAll.SetVisible(reductions);
}

void TfrmMain::miSetClick() {
    Trace("miSetClick");
    if (!m_settingsDialog)
        return;
    // Chosen again from the tray menu while it is open: it is brought to the
    // front, not shown modally a second time inside its own loop.
    if (m_settingsDialog->Visible()) {
        GetApp().GetBackend().SetForegroundWindow(*m_settingsDialog);
        return;
    }
    m_settingsDialog->ShowModal();
}

void TfrmMain::miAboutClick() {
    Trace("miAboutClick");
    GetApp().GetBackend().ShowAboutBox(*this, "Kitebar " KB_VERSION_TEXT, "一键下单工具条");
}

void TfrmMain::N3Click() {
    Trace("N3Click");
    Close();
}

void TfrmMain::menuExitClick() {
    N3Click();
}

void TfrmMain::FormKeyDown(std::uint16_t& key, ui::ShiftState shift) {
    const driver::StartedByKeys keys(m_driver);
    if (shift.ctrl && key == platform::vk::kF11)
        btBuy.Click();
    if (shift.ctrl && key == platform::vk::kF12)
        btSell.Click();
}

void TfrmMain::codeKeyPress(char32_t& key) {
    if (!CodeKeyAllowed(key))
        key = 0;
}

}  // namespace kb::app
