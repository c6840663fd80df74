// The settings store as the bar runs it: loaded when the bar is shown, saved
// when it is closed.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "settings/dialog/setting_form.h"
#include "settings/settings_store.h"
#include "sim/desktop/sim_desktop.h"
#include "sim/desktop/sim_registry.h"
#include "ui/headless/headless_backend.h"

namespace kb::app {
namespace {

using settings::kKeyPath;

// Members are destroyed in reverse order, so the bar goes before the trace it writes to, the
// application it was made with and the simulated registry and desktop. The store tests use a fake
// bar; here the real form does the loading and saving.
struct BarWithStore : ::testing::Test {
    sim::SimDesktop sim;
    sim::SimRegistry registry;
    sim::SimDataProtection protection;
    ui::headless::HeadlessBackend backend;
    ui::Application app{backend};
    std::vector<std::string> trace;
    std::unique_ptr<TfrmMain> bar;

    // Kept out of the constructor so that a test can first fill the registry or make it fail, and
    // can start a second bar over the same registry.
    void MakeBar() {
        app.SetTitle("Kitebar");
        Seams seams{sim, sim, sim, sim};
        seams.registry = &registry;
        seams.dataProtection = &protection;
        bar = std::make_unique<TfrmMain>(app, seams);
        bar->SetTrace([this](const std::string& name) { trace.push_back(name); });
    }
};

TEST_F(BarWithStore, ShowingTheBarLoadsPlaceColourAndSettingsFirst) {
    registry.PutDword(kKeyPath, "Left", 100);
    registry.PutDword(kKeyPath, "Top", 50);
    registry.PutDword(kKeyPath, "BGColor", 255);
    registry.PutDword(kKeyPath, "cbSubmit", 1);
    MakeBar();
    bar->Show();
    // An ASSERT, because the next line indexes the trace and would read past its end if the bar
    // had recorded less.
    ASSERT_GE(trace.size(), 3u);
    EXPECT_EQ(trace[1], "LoadSettings");  // right after FormShow itself
    EXPECT_EQ(bar->Left(), 100);
    EXPECT_EQ(bar->Top(), 50);
    for (const ui::Control* c :
         std::vector<const ui::Control*>{bar.get(), &bar->code, &bar->count, &bar->btBuy, &bar->btSell})
        EXPECT_EQ(c->GetColor(), 255u) << c->Name();
    EXPECT_TRUE(bar->GetSettings().Checked(settings::name::cbSubmit));
}

TEST_F(BarWithStore, ClosingSavesTheBarAndTheSettings) {
    MakeBar();
    bar->Show();
    bar->SetPosition(300, 40);
    bar->GetSettings().SetText(settings::name::edPWD, "pw");
    bar->Close();
    EXPECT_TRUE(backend.Terminated());
    EXPECT_EQ(registry.Value(kKeyPath, "Left")->dword, 300u);
    EXPECT_EQ(registry.Value(kKeyPath, "BGColor")->dword, 540621881u);
    EXPECT_EQ(registry.Values(kKeyPath).size(), 19u);
    EXPECT_NE(registry.Value(kKeyPath, "edPWD")->text, "");
    EXPECT_EQ(registry.Value(kKeyPath, "edPWD")->text.find("pw"), std::string::npos);
}

TEST_F(BarWithStore, AFailedWriteIsShownAndTheBarStaysOpen) {
    // In the write order five values come before xjBuy (Left, Top, BGColor, wtSH, wtSZ), and
    // xjSell is the next one after it.
    registry.FailWriting("xjBuy");
    MakeBar();
    bar->Show();
    bar->N3.Click();
    EXPECT_FALSE(backend.Terminated());
    EXPECT_TRUE(bar->Visible());
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_NE(backend.Messages()[0].find("'xjBuy'"), std::string::npos);
    // The user's key is written first: the save stopped there.
    EXPECT_TRUE(registry.Value(platform::RegistryRoot::CurrentUser, kKeyPath, "wtSZ"));
    EXPECT_FALSE(registry.Value(platform::RegistryRoot::CurrentUser, kKeyPath, "xjSell"));
}

// A standard Windows user may not write under the machine's root: the
// settings go under the user's own, with no error at the exit, and the next
// start shows them in the dialog.
TEST_F(BarWithStore, AStandardUserKeepsWhatTheDialogChangedBetweenTwoStarts) {
    using Root = platform::RegistryRoot;
    registry.SetReadOnly(Root::LocalMachine, true);
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        MakeBar();
        EXPECT_EQ(bar->SettingsRoot(), Root::CurrentUser);
        auto dialog = std::make_unique<settings::TfrmSetting>(app, *bar, bar->GetSettings(), bar->GetCodeTable(),
                                                              settings::DialogSeams{sim, nullptr});
        bar->Show();
        if (start == 1) {
            EXPECT_EQ(dialog->xjBuy.ItemIndex(), 3);
            dialog->xjBuy.HandleSelected(1);
            dialog->edPWD.HandleEdited("135790");
            bar->Close();
            EXPECT_TRUE(backend.Terminated());
        } else {
            EXPECT_EQ(dialog->xjBuy.ItemIndex(), 1);
            EXPECT_EQ(dialog->edPWD.Text(), "135790");
        }
        dialog.reset();
        bar.reset();
    }
    EXPECT_TRUE(backend.Messages().empty());
    EXPECT_FALSE(registry.KeyExists(kKeyPath));
    EXPECT_EQ(registry.Values(Root::CurrentUser, kKeyPath).size(), 19u);
}

// Seen: after the settings had been saved once, unticking 自动提交下单 in
// the dialog, hiding the bar and showing it again brought the tick back, and
// the next order was submitted. What the dialog set is saved as it closes;
// the bar's place still only when the bar closes.
TEST_F(BarWithStore, WhatTheDialogSetIsSavedAsItCloses_SoShowingTheBarAgainKeepsIt) {
    registry.PutDword(kKeyPath, "Left", 100);
    registry.PutDword(kKeyPath, "Top", 50);
    registry.PutDword(kKeyPath, "cbSubmit", 1);
    MakeBar();
    settings::TfrmSetting dialog(app, *bar, bar->GetSettings(), bar->GetCodeTable(),
                                 settings::DialogSeams{sim, nullptr});
    bar->SetSettingsDialog(&dialog);
    bar->Show();
    ASSERT_TRUE(dialog.cbSubmit.Checked());
    bar->SetPosition(300, 60);
    backend.WhileModal([&](ui::Form&) { dialog.cbSubmit.Click(); });
    bar->miSet.Click();
    EXPECT_EQ(registry.Value(platform::RegistryRoot::CurrentUser, kKeyPath, "cbSubmit")->dword, 0u);
    EXPECT_EQ(registry.Value(kKeyPath, "cbSubmit")->dword, 0u);
    EXPECT_EQ(registry.Value(kKeyPath, "Left")->dword, 100u);
    EXPECT_FALSE(registry.Value(platform::RegistryRoot::CurrentUser, kKeyPath, "Left"));

    bar->MIMin.Click();
    bar->MIMin.Click();
    ASSERT_TRUE(bar->Visible());
    EXPECT_FALSE(bar->GetSettings().Checked(settings::name::cbSubmit));
    EXPECT_FALSE(dialog.cbSubmit.Checked());
    EXPECT_TRUE(backend.Messages().empty());

    // A value that cannot be written is named; the dialog is closed all the same.
    registry.FailWriting("xjBuy");
    bar->miSet.Click();
    EXPECT_FALSE(dialog.Visible());
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_NE(backend.Messages()[0].find("'xjBuy'"), std::string::npos);
    backend.WhileModal(nullptr);
    bar->SetSettingsDialog(nullptr);
}

// What the bar cannot read (a value of another type, one over the caps, a
// password another Windows user protected) is not replaced by a save while
// the trader leaves that setting alone; the trader is told once which.
TEST_F(BarWithStore, AValueTheBarCannotReadIsKept_AndTheTraderIsToldOnce) {
    sim::SimDataProtection other("someone else");
    const std::string theirs = settings::ProtectCredential(other, "their password");
    registry.PutString(kKeyPath, "cbSubmit", "1");
    registry.PutString(kKeyPath, "edPWD", theirs);
    registry.PutString(kKeyPath, "XDDir", std::string(settings::kMaxStoredTextBytes + 1, 'x'));
    registry.PutDword(kKeyPath, "wtSH", 0);
    MakeBar();
    bar->Show();
    ASSERT_EQ(backend.Balloons().size(), 1u);
    const std::string told = backend.Balloons()[0].text;
    for (const char* title : {"自动提交下单", "交易密码", "委托交易系统的位置"})
        EXPECT_NE(told.find(title), std::string::npos) << told;
    EXPECT_EQ(told.find("委托策略"), std::string::npos) << told;
    bar->MIMin.Click();
    bar->MIMin.Click();
    EXPECT_EQ(backend.Balloons().size(), 1u);

    bar->GetSettings().SetItemIndex(settings::name::wtSH, 1);
    bar->GetSettings().SetText(settings::name::edPWD2, "new");
    bar->Close();
    using platform::RegistryType;
    EXPECT_EQ(registry.Value(kKeyPath, "cbSubmit")->type, RegistryType::String);
    EXPECT_EQ(registry.Value(kKeyPath, "edPWD")->text, theirs);
    EXPECT_EQ(registry.Value(kKeyPath, "XDDir")->text.size(), settings::kMaxStoredTextBytes + 1);
    EXPECT_EQ(registry.Value(kKeyPath, "wtSH")->dword, 1u);
    EXPECT_EQ(settings::UnprotectCredential(protection, registry.Value(kKeyPath, "edPWD2")->text), "new");
    // The user's own key held none of them: there is nothing to keep.
    EXPECT_EQ(registry.Value(platform::RegistryRoot::CurrentUser, kKeyPath, "cbSubmit")->dword, 0u);
}

}  // namespace
}  // namespace kb::app
