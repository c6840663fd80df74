// The settings dialog beside the bar, as the program makes them: shown by
// 设置, changing the bar, its quantity menu and the table the pickup reads.
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "settings/dialog/setting_form.h"
#include "sim/desktop/sim_desktop.h"
#include "ui/headless/headless_backend.h"

namespace kb::app {
namespace {

using settings::TfrmSetting;

// The bar and dialog are held by pointer so that the constructor can set the title first and the
// destructor can choose their order.
struct BarAndDialog : ::testing::Test {
    sim::SimDesktop sim;
    ui::headless::HeadlessBackend backend;
    ui::Application app{backend};
    std::unique_ptr<TfrmMain> bar;
    std::unique_ptr<TfrmSetting> dialog;

    BarAndDialog() {
        app.SetTitle("Kitebar");
        bar = std::make_unique<TfrmMain>(app, Seams{sim, sim, sim, sim});
        // The dialog works on the bar's own settings and code table, so the bar must exist first;
        // edits in the dialog reach the bar through these shared objects.
        dialog = std::make_unique<TfrmSetting>(app, *bar, bar->GetSettings(), bar->GetCodeTable(),
                                               settings::DialogSeams{sim, nullptr});
        bar->SetSettingsDialog(dialog.get());
    }
    ~BarAndDialog() override {
        // The dialog goes first, as at the program's end.
        dialog.reset();
        bar.reset();
    }
    std::vector<ui::Control*> Coloured() { return {bar.get(), &bar->code, &bar->count, &bar->btBuy, &bar->btSell}; }
};

TEST_F(BarAndDialog, IsMadeHidden_AndSetShowsItModallyWithTheBarsColour) {
    bar->Show();
    EXPECT_FALSE(dialog->Visible());
    const auto& realised = backend.RealisedForms();
    EXPECT_EQ(std::count(realised.begin(), realised.end(), dialog.get()), 0);  // its window waits for the first show

    bar->ApplyBarColour(0x123456);
    bar->miSet.Click();
    // The headless backend records the modal show and lets Click return, so the dialog can be
    // checked as closed below.
    ASSERT_EQ(backend.ModalForms(), std::vector<ui::Form*>{dialog.get()});
    EXPECT_EQ(dialog->Params().owner, bar.get());
    EXPECT_EQ(dialog->Panel1.GetColor(), 0x123456u);
    EXPECT_FALSE(dialog->Visible());  // closed again

    // Chosen once more while it is open: brought to the front, not nested.
    dialog->Show();
    // Taken just before the click, so that only this click's request counts; the modal list still
    // holds the one entry from the first show.
    const int foreground = backend.ForegroundRequests();
    bar->miSet.Click();
    EXPECT_EQ(backend.ModalForms().size(), 1u);
    EXPECT_EQ(backend.ForegroundRequests(), foreground + 1);
}

TEST_F(BarAndDialog, ColourChangesInTheDialogRecolourTheBarAndItsBoxesAndButtons) {
    // Sets the answer to the next colour choice in advance, since no real colour dialog opens
    // here.
    backend.SetNextColor(0x00FF00);
    dialog->setcolor.Click();
    for (const ui::Control* c : Coloured())
        EXPECT_EQ(c->GetColor(), 0x00FF00u) << c->Name();
    dialog->Panel1.HandleDblClick();
    for (const ui::Control* c : Coloured())
        EXPECT_EQ(c->GetColor(), 540621881u) << c->Name();
}

TEST_F(BarAndDialog, AChosenFontIsTheBarWindowsOwn_ItsControlsKeepTheirs) {
    const ui::Font buy = bar->btBuy.GetFont();
    const ui::Font code = bar->code.GetFont();
    const ui::Font chosen{.face = "黑体", .height = 16};
    backend.SetNextFont(chosen);
    dialog->setfont.Click();
    EXPECT_EQ(bar->GetFont(), chosen);
    EXPECT_EQ(bar->btBuy.GetFont(), buy);
    EXPECT_EQ(bar->code.GetFont(), code);
}

TEST_F(BarAndDialog, APresetAddedInTheDialogIsInTheQuantityMenuAtOnce) {
    bar->Show();
    dialog->cbNumber.HandleEdited("1500");
    dialog->btAdd.Click();
    // Must stop here on failure, since Item(9) is read below. The eight defaults fill 0 to 7, so
    // the new preset takes 8 and moves N2 to 9; the delete moves it back.
    ASSERT_GT(bar->pop.Count(), 9u);
    EXPECT_EQ(bar->pop.Item(8).Caption(), "1500");
    EXPECT_EQ(&bar->pop.Item(9), &bar->N2);
    dialog->btDelete.Click();
    EXPECT_EQ(&bar->pop.Item(8), &bar->N2);
}

TEST_F(BarAndDialog, TheTraderEditsTheTableInMemo1_AndThePickupUsesItAtTheNextTick) {
    // The tick looks up the name between the brackets of this title. The row added below gives
    // that name the code 688001, with a tab between the two, so the code box gets 688001.
    sim.AddWindow(0, "TChart", 0, "大智慧 - [新股票]");
    dialog->Memo1.HandleEdited(dialog->Memo1.Text() + "688001\t新股票\r\n");
    ASSERT_EQ(backend.RunningTimers().size(), 1u);
    backend.RunningTimers()[0]->Fire();
    EXPECT_EQ(bar->code.Text(), "688001");
    EXPECT_TRUE(bar->GetCodeTable().Modified());
}

TEST_F(BarAndDialog, ASettingChangedInTheDialogIsWhatTheBarReads) {
    // The index counts from zero, so 8 is the ninth entry, 3/4.
    dialog->cbCangWei.HandleSelected(8);
    dialog->cbSubmit.Click();
    EXPECT_EQ(bar->GetSettings().SelectedItemText(settings::name::cbCangWei), "3/4");
    EXPECT_TRUE(bar->GetSettings().Checked(settings::name::cbSubmit));
}

}  // namespace
}  // namespace kb::app
