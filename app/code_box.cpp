// The code box: the keys it takes, the pickup from the charts that fills it
// and the names of the codes.
#include "app/bar_rules.h"
#include "app/main_form.h"
#include "charts/pickup.h"

namespace kb::app {

void TfrmMain::codeKeyPress(char32_t& key) {
    if (!CodeKeyAllowed(key))
        key = 0;
}

void TfrmMain::Timer1Timer() {
    Trace("Timer1Timer");
    const charts::CodePickup::Decision decision =
        m_pickup.Next(charts::PickUp(m_driver, m_codeTable.Text(), miMonitorDZH.Checked(), miMonitorJYS.Checked()));
    if (decision.unknownName)
        Notify(charts::UnknownNameTitle(), charts::UnknownNameText(*decision.unknownName));
    if (!decision.fill)
        return;
    // Rewriting an unchanged code would move the trader's caret.
    if (code.Text() != decision.fill->code)
        code.SetText(decision.fill->code);
    code.SetHint(decision.fill->name);
}

void TfrmMain::SetCommandCode(const std::string& stockCode) {
    code.SetText(stockCode);
    m_pickup.Forget();
}

std::string TfrmMain::StockName(const std::string& stockCode) {
    return charts::LookupCodeTable(m_codeTable.Text(), stockCode);
}

}  // namespace kb::app
