// The notification-area icon and the two hotkeys, global and while the bar
// has the keyboard.
#include "app/bar_rules.h"
#include "app/main_form.h"
#include "driver/modifier_wait.h"
#include "platform/system_numbers.h"
#include "settings/hotkeys.h"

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
    // The system reports a hotkey only for the keys it was registered with,
    // which are one command's; MOD_NOREPEAT is no modifier.
    const settings::HotKey pressed = settings::MakeHotKey(modifiers, key);
    const std::span<const settings::HotKeyCommand> commands = settings::HotKeyCommands();
    for (std::size_t i = 0; i < m_hotKeys.size(); ++i) {
        if (m_hotKeys[i].registered != 0 && m_hotKeys[i].registered == pressed) {
            const driver::StartedByKeys keys(m_driver);
            RunHotKeyCommand(commands[i].name);
            return;
        }
    }
}

void TfrmMain::RunHotKeyCommand(std::string_view command) {
    if (command == btBuy.Name()) {
        btBuy.Click();
        return;
    }
    if (command == btSell.Name()) {
        btSell.Click();
        return;
    }
    // Exactly as the item would be chosen, hidden in the menu or not.
    ui::MenuItem* item = popmain.Find(std::string(command));
    if (!item)
        item = pop.Find(std::string(command));
    if (item)
        item->Click();
}

std::vector<std::string> TfrmMain::RegisterHotKeys() {
    ui::Backend& backend = GetApp().GetBackend();
    const std::span<const settings::HotKeyCommand> commands = settings::HotKeyCommands();
    // Those let go first, so that keys moved from one command to another
    // are free for the other.
    std::vector<settings::HotKey> wanted(commands.size());
    for (std::size_t i = 0; i < commands.size(); ++i) {
        wanted[i] = m_hotKeysHeld ? 0 : m_settings.GetHotKey(commands[i].name);
        HotKeySlot& slot = m_hotKeys[i];
        if (slot.registered != 0 && slot.registered != wanted[i]) {
            backend.UnregisterHotKey(*this, slot.atom);
            slot.registered = 0;
        }
        if (wanted[i] != slot.refused)
            slot.refused = 0;
    }
    std::vector<std::string> taken;
    for (std::size_t i = 0; i < commands.size(); ++i) {
        HotKeySlot& slot = m_hotKeys[i];
        if (wanted[i] == 0 || wanted[i] == slot.registered || wanted[i] == slot.refused)
            continue;
        if (slot.atom == 0)
            slot.atom = backend.AddGlobalAtom("Kitebar hot key " + std::string(commands[i].name));
        // One command per press: without MOD_NOREPEAT a key held a moment
        // too long repeats the hotkey.
        if (backend.RegisterHotKey(*this, slot.atom, settings::HotKeyModifiers(wanted[i]) | ui::hotkey::kNoRepeat,
                                   settings::HotKeyVirtualKey(wanted[i]))) {
            slot.registered = wanted[i];
        } else {
            slot.refused = wanted[i];
            taken.push_back(settings::HotKeyText(wanted[i]) + "（" + std::string(commands[i].caption) + "）");
        }
    }
    ShowHotKeyHints();
    return taken;
}

void TfrmMain::ApplyHotKeys() {
    if (const std::vector<std::string> taken = RegisterHotKeys(); !taken.empty())
        Notify("热键被占用", TakenHotKeysText(taken));
}

settings::HotKey TfrmMain::RegisteredHotKey(std::string_view command) const {
    const std::span<const settings::HotKeyCommand> commands = settings::HotKeyCommands();
    for (std::size_t i = 0; i < commands.size() && i < m_hotKeys.size(); ++i) {
        if (commands[i].name == command)
            return m_hotKeys[i].registered;
    }
    return 0;
}

void TfrmMain::ShowHotKeyHints() {
    const auto hint = [](const char* what, settings::HotKey hotKey) {
        return hotKey == 0 ? std::string(what) : std::string(what) + "，全局热键" + settings::HotKeyText(hotKey);
    };
    // While the hotkey box holds them, the buttons keep naming what they
    // will be again.
    btBuy.SetHint(hint("买入", m_hotKeysHeld ? m_settings.GetHotKey(btBuy.Name()) : m_hotKeys[0].registered));
    btSell.SetHint(hint("卖出", m_hotKeysHeld ? m_settings.GetHotKey(btSell.Name()) : m_hotKeys[1].registered));
}

bool TfrmMain::HotKeyFree(std::string_view command, settings::HotKey hotKey) {
    if (RegisteredHotKey(command) == hotKey)
        return true;
    // Registered under an identifier of its own for the asking only.
    constexpr int kProbeId = 0xBFFE;
    ui::Backend& backend = GetApp().GetBackend();
    if (!backend.RegisterHotKey(*this, kProbeId, settings::HotKeyModifiers(hotKey) | ui::hotkey::kNoRepeat,
                                settings::HotKeyVirtualKey(hotKey)))
        return false;
    backend.UnregisterHotKey(*this, kProbeId);
    return true;
}

void TfrmMain::HotKeysChanged() {
    ApplyHotKeys();
}

void TfrmMain::HoldHotKeys(bool held) {
    if (held == m_hotKeysHeld)
        return;
    m_hotKeysHeld = held;
    ApplyHotKeys();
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
    for (const HotKeySlot& slot : m_hotKeys) {
        if (slot.atom != 0)
            backend.UnregisterHotKey(*this, slot.atom);
    }
    for (const HotKeySlot& slot : m_hotKeys) {
        if (slot.atom != 0)
            backend.DeleteGlobalAtom(slot.atom);
    }
    RemoveTrayIcon();
}

}  // namespace kb::app
