// The order, reduction, cancel and holdings commands: each handler hands
// the bar's state to its command in the subsystems below.
#include "app/main_form.h"
#include "driver/buy_sell.h"
#include "driver/cancel.h"
#include "driver/holdings.h"
#include "quantity/reductions.h"

namespace kb::app {

namespace {

// The order of the two writers matters: code first, quantity second. Both take a string, so
// swapping them would still compile. The code goes through SetCommandCode, not straight into the
// box, so that the pickup also forgets its last code. Both hold a reference to the bar and must
// not outlive it.
quantity::BarWriters BoxWriters(TfrmMain& bar) {
    return {[&bar](const std::string& text) { bar.SetCommandCode(text); },
            [&bar](const std::string& text) { bar.count.SetText(text); }};
}

}  // namespace

void TfrmMain::btBuyClick() {
    Trace("btBuyClick");
    // The driver:: prefix is needed: inside the class the plain name finds this method itself,
    // which takes no arguments.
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
    // The bar's OrderBar methods only read the code and quantity boxes, so a reduction, which
    // fills them for each stock it handles, is given the writers as well.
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
    // The cancels and the holdings query get no settings, unlike the orders and reductions above.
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

}  // namespace kb::app
