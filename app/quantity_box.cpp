// Handlers whose commands live in the subsystems below the bar (buy and sell,
// holdings, cancel, quantity tools, reductions, code pickup): each is one
// small method that hands the bar's state to its command.
#include "app/main_form.h"
#include "app/preset_menu.h"
#include "charts/pickup.h"
#include "driver/buy_sell.h"
#include "driver/cancel.h"
#include "driver/holdings.h"
#include "quantity/order_quantity.h"
#include "quantity/reductions.h"

namespace kb::app {

namespace {

quantity::BarWriters BoxWriters(TfrmMain& bar) {
    return {[&bar](const std::string& text) { bar.code.SetText(text); },
            [&bar](const std::string& text) { bar.count.SetText(text); }};
}

}  // namespace

void TfrmMain::btBuyClick() {
    Trace("btBuyClick");
    driver::btBuyClick(m_driver, *this, m_settings);
}

void TfrmMain::btSellClick() {
    Trace("btSellClick");
    driver::btSellClick(m_driver, *this, m_settings);
}

void TfrmMain::miBuyAtOnceClick() {
    Trace("miBuyAtOnceClick");
    driver::miBuyAtOnceClick(m_driver, *this, m_settings);
}

void TfrmMain::miSellAtOnceClick() {
    Trace("miSellAtOnceClick");
    driver::miSellAtOnceClick(m_driver, *this, m_settings);
}

void TfrmMain::miSellPercentClick() {
    Trace("miSellPercentClick");
    quantity::miSellPercentClick(m_driver, *this, m_settings, BoxWriters(*this));
}

void TfrmMain::miSellOneClick() {
    Trace("miSellOneClick");
    quantity::miSellOneClick(m_driver, *this, m_settings, BoxWriters(*this));
}

void TfrmMain::miSellALLPercentClick() {
    Trace("miSellALLPercentClick");
    quantity::miSellALLPercentClick(m_driver, *this, m_settings, BoxWriters(*this));
}

void TfrmMain::miSellAllClick() {
    Trace("miSellAllClick");
    quantity::miSellAllClick(m_driver, *this, m_settings, BoxWriters(*this));
}

void TfrmMain::miCQCClick() {
    Trace("miCQCClick");
    driver::miCQCClick(m_driver, *this);
}

void TfrmMain::miCCBuyClick() {
    Trace("miCCBuyClick");
    driver::miCCBuyClick(m_driver, *this);
}

void TfrmMain::miCCSellClick() {
    Trace("miCCSellClick");
    driver::miCCSellClick(m_driver, *this);
}

void TfrmMain::miCCZHClick() {
    Trace("miCCZHClick");
    driver::miCCZHClick(m_driver, *this);
}

void TfrmMain::miCheckStockListClick() {
    Trace("miCheckStockListClick");
    driver::miCheckStockListClick(m_driver, *this);
}

void TfrmMain::miOpenXDClick() {
    Trace("miOpenXDClick");
    LaunchTradingClient(bar::kOpenXDWaitMs);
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

void TfrmMain::Timer1Timer() {
    Trace("Timer1Timer");
    const charts::CodePickup::Decision decision =
        m_pickup.Next(charts::PickUp(m_driver, m_codeTable.Lines(), miMonitorDZH.Checked(), miMonitorJYS.Checked()));
    if (decision.unknownName)
        Notify(charts::UnknownNameTitle(), charts::UnknownNameText(*decision.unknownName));
    if (!decision.fill)
        return;
    // Rewriting an unchanged code would move the trader's caret.
    if (code.Text() != decision.fill->code)
        code.SetText(decision.fill->code);
    code.SetHint(decision.fill->name);
}

void TfrmMain::SetCount(const std::string& fraction, bool buySide) {
    driver::ClientCommand command(m_driver, *this, fraction + " 仓");
    // A quantity orders nothing: it is told, not journalled.
    command.report.journal = false;
    const auto setCount = [this](const std::string& text) { count.SetText(text); };
    if (!quantity::SetCount(m_driver, *this, m_settings, fraction, buySide, setCount, command))
        command.Report();
}

std::string TfrmMain::StockName(const std::string& stockCode) {
    return charts::LookupCodeTable(m_codeTable.Lines(), stockCode);
}

void TfrmMain::countDblClick() {
    Trace("countDblClick");
    SetCount("1/1", cbMMC.Checked());
}

void TfrmMain::countKeyPress(char32_t& key) {
    Trace("countKeyPress");
    if (key == U' ') {
        // Below the box, 10 pixels to its left. The space is then discarded
        // like every other key the box does not take.
        pop.Popup(GetApp().GetBackend().ScreenPointOf(*this, {count.Left() - 10, count.Top() + count.Height()}));
    }
    if (!quantity::CountKeyAllowed(key))
        key = 0;
}

void TfrmMain::miDoubleClick() {
    Trace("miDoubleClick");
    if (const auto doubled = quantity::DoubledQuantity(count.Text()))
        count.SetText(*doubled);
}

void TfrmMain::miClearClick() {
    Trace("miClearClick");
    count.SetText("");
}

void TfrmMain::mi1to2Click() {
    Trace("mi1to2Click");
    SetCount("1/2", cbMMC.Checked());
}

void TfrmMain::mi1to3Click() {
    Trace("mi1to3Click");
    SetCount("1/3", cbMMC.Checked());
}

void TfrmMain::mi1to4Click() {
    Trace("mi1to4Click");
    SetCount("1/4", cbMMC.Checked());
}

void TfrmMain::mi1to5Click() {
    Trace("mi1to5Click");
    SetCount("1/5", cbMMC.Checked());
}

void TfrmMain::mi1to8Click() {
    Trace("mi1to8Click");
    SetCount("1/8", cbMMC.Checked());
}

void TfrmMain::N1101Click() {
    Trace("N1101Click");
    SetCount("1/10", cbMMC.Checked());
}

void TfrmMain::mi2to3Click() {
    Trace("mi2to3Click");
    SetCount("2/3", cbMMC.Checked());
}

void TfrmMain::mi3to4Click() {
    Trace("mi3to4Click");
    SetCount("3/4", cbMMC.Checked());
}

void TfrmMain::mi1to1Click() {
    Trace("mi1to1Click");
    SetCount("1/1", cbMMC.Checked());
}

void TfrmMain::PresetItemClick(ui::MenuItem& item) {
    Trace("PresetItemClick " + item.Caption());
    count.SetText(CaptionQuantity(item.Caption()));
}

}  // namespace kb::app
