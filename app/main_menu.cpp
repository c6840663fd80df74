// The main menu's own items: the menu as it opens, showing and hiding the
// bar, the chart monitors, the order journal, starting the client, the
// settings dialog, about and exit.
#include "app/main_form.h"
#include "kitebar_version.h"

namespace kb::app {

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

void TfrmMain::MIMinClick() {
    Trace("MIMinClick");
    SetBarVisible(!Visible());
}

void TfrmMain::SetBarVisible(bool visible) {
    // A show runs FormShow, whose launch wait dispatches messages with the
    // bar counting as shown: the item says what it does then too.
    MIMin.SetCaption(visible ? "最小化" : "显示");
    SetVisible(visible);
    MIMin.SetCaption(Visible() ? "最小化" : "显示");
}

void TfrmMain::showMainClick() {
    MIMinClick();
}

void TfrmMain::miMonitorDZHClick() {
    Trace("miMonitorDZHClick");
    miMonitorDZH.SetChecked(!miMonitorDZH.Checked());
}

void TfrmMain::miMonitorJYSClick() {
    Trace("miMonitorJYSClick");
    miMonitorJYS.SetChecked(!miMonitorJYS.Checked());
}

void TfrmMain::miOrderJournalClick() {
    Trace("miOrderJournalClick");
    if (!m_journal || !m_shell)
        return;
    const std::string path = m_journal->Open(m_driver.clock().Now());
    if (path.empty()) {
        const std::string folder = m_journal->Folder();
        Notify("无法打开委托日志", folder.empty() ? "系统没有给出本地应用数据文件夹" : "无法在 " + folder + " 中写入");
        return;
    }
    m_shell->Open(Handle(), path);
}

void TfrmMain::miOpenXDClick() {
    Trace("miOpenXDClick");
    LaunchTradingClient(bar::kOpenXDWaitMs);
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
    // The hotkey box had them held when the dialog went with its focus.
    HoldHotKeys(false);
    // Showing the bar loads the settings again: what the trader set in the
    // dialog must be stored by then. A value that cannot be written is
    // named in a message, the dialog closed all the same.
    SaveSettings(settings::SaveScope::WithoutPlace);
}

void TfrmMain::miAboutClick() {
    Trace("miAboutClick");
    if (!m_about)
        m_about = std::make_unique<TfrmAbout>(GetApp(), *this, m_files, m_shell);
    if (m_about->Visible()) {
        GetApp().GetBackend().SetForegroundWindow(*m_about);
        return;
    }
    m_about->Execute({KB_VERSION_TEXT, KB_VERSION_BUILD, ClientProfileName()});
}

void TfrmMain::N3Click() {
    Trace("N3Click");
    Close();
}

void TfrmMain::menuExitClick() {
    N3Click();
}

}  // namespace kb::app
