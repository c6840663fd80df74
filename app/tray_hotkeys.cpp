// The notification-area icon and the two hotkeys, global and while the bar
// has the keyboard.
#include "app/bar_rules.h"
#include "app/main_form.h"
#include "driver/modifier_wait.h"
#include "platform/system_numbers.h"

namespace kb::app {

namespace {

ui::TrayIconData IconRecord(TfrmMain& bar) {
    ui::TrayIconData icon;
    icon.form = &bar;
    icon.id = bar::kTrayIconId;
    icon.callbackMessage = bar::kTrayCallbackMessage;
    icon.tip = bar::kTitle;
    return icon;
}

}  // namespace

void TfrmMain::AddTrayIcon() {
    if (GetApp().GetBackend().AddTrayIcon(IconRecord(*this)))
        return;
    ShowMessage("创建托盘图标出错！");
    // Start-up goes on and shows the bar once; the loop then ends without
    // closing the bar, so nothing is saved.
    GetApp().Terminate();
}

void TfrmMain::RemoveTrayIcon() {
    GetApp().GetBackend().RemoveTrayIcon(IconRecord(*this));
}

void TfrmMain::TaskbarCreated() {
    // A restarted shell has forgotten the icon; without it a hidden bar
    // could not be reached again. A failure here is not reported: the
    // program keeps running with its hotkeys.
    GetApp().GetBackend().AddTrayIcon(IconRecord(*this));
}

void TfrmMain::Notify(const std::string& title, const std::string& body) {
    GetApp().GetBackend().ShowTrayBalloon(IconRecord(*this), title, body);
}

void TfrmMain::ShowForSecondStart() {
    Trace("ShowForSecondStart");
    SetBarVisible(true);
    GetApp().GetBackend().SetForegroundWindow(*this);
}

void TfrmMain::WMHotKey(std::uint32_t modifiers, std::uint32_t key) {
    const driver::StartedByKeys keys(m_driver);
    if (IsCtrlOnly(modifiers) && key == platform::vk::kF11)
        btBuy.Click();
    if (IsCtrlOnly(modifiers) && key == platform::vk::kF12)
        btSell.Click();
}

void TfrmMain::FormKeyDown(std::uint16_t& key, ui::ShiftState shift) {
    const driver::StartedByKeys keys(m_driver);
    if (shift.ctrl && key == platform::vk::kF11)
        btBuy.Click();
    if (shift.ctrl && key == platform::vk::kF12)
        btSell.Click();
}

void TfrmMain::TrayCallback(std::uint32_t mouseMessage) {
    if (mouseMessage == platform::msg::kLButtonDblClk) {
        SetBarVisible(true);
    }
    if (mouseMessage == platform::msg::kLButtonDown || mouseMessage == platform::msg::kRButtonDown) {
        ui::Backend& backend = GetApp().GetBackend();
        backend.SetForegroundWindow(*this);
        popmain.Popup(backend.CursorPos());
    }
}

void TfrmMain::FormDestroy() {
    Trace("FormDestroy");
    ui::Backend& backend = GetApp().GetBackend();
    backend.UnregisterHotKey(*this, m_buyHotKey);
    backend.UnregisterHotKey(*this, m_sellHotKey);
    backend.DeleteGlobalAtom(m_buyHotKey);
    backend.DeleteGlobalAtom(m_sellHotKey);
    RemoveTrayIcon();
}

}  // namespace kb::app
