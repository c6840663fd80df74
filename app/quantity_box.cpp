// The quantity box: fractions of the position, doubling and clearing, the
// keys it takes, and the preset items of its menu.
#include "app/main_form.h"
#include "app/preset_menu.h"
#include "quantity/order_quantity.h"

namespace kb::app {

void TfrmMain::SetCount(const std::string& fraction, bool buySide) {
    driver::ClientCommand command(m_driver, *this, fraction + " 仓");
    // A quantity orders nothing: it is told, not journalled.
    command.report.journal = false;
    const auto setCount = [this](const std::string& text) { count.SetText(text); };
    if (!quantity::SetCount(m_driver, *this, m_settings, fraction, buySide, setCount, command))
        command.Report();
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

void TfrmMain::ClearPresetMenu() {
    Trace("ClearPresetMenu");
    app::ClearPresetMenu(pop);
}

void TfrmMain::BuildPresetMenu() {
    Trace("BuildPresetMenu");
    app::BuildPresetMenu(pop, m_settings.Items(settings::name::cbNumber),
                         [this](ui::MenuItem& item) { PresetItemClick(item); });
}

void TfrmMain::PresetsChanged() {
    ClearPresetMenu();
    BuildPresetMenu();
}

void TfrmMain::PresetItemClick(ui::MenuItem& item) {
    Trace("PresetItemClick " + item.Caption());
    count.SetText(CaptionQuantity(item.Caption()));
}

}  // namespace kb::app
