// The settings store as the bar runs it: loaded when the bar is shown, saved
// when it is closed.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "platform/sim/sim_desktop.h"
#include "platform/sim/sim_registry.h"
#include "settings/settings_store.h"
#include "ui/headless/headless_backend.h"

namespace kb::app {
namespace {

using settings::kKeyPath;

struct BarWithStore : ::testing::Test {
    sim::SimDesktop sim;
    sim::SimRegistry registry;
    sim::SimDataProtection protection;
    ui::headless::HeadlessBackend backend;
    ui::Application app{backend};
    std::vector<std::string> trace;
    std::unique_ptr<TfrmMain> bar;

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
    EXPECT_EQ(registry.Values(kKeyPath).size(), 18u);
    EXPECT_NE(registry.Value(kKeyPath, "edPWD")->text, "");
    EXPECT_EQ(registry.Value(kKeyPath, "edPWD")->text.find("pw"), std::string::npos);
}

TEST_F(BarWithStore, AFailedWriteIsShownAndTheBarStaysOpen) {
    registry.FailWriting("xjBuy");
    MakeBar();
    bar->Show();
    bar->N3.Click();
    EXPECT_FALSE(backend.Terminated());
    EXPECT_TRUE(bar->Visible());
    ASSERT_EQ(backend.Messages().size(), 1u);
    EXPECT_NE(backend.Messages()[0].find("'xjBuy'"), std::string::npos);
    EXPECT_FALSE(registry.Value(kKeyPath, "xjSell"));
}

}  // namespace
}  // namespace kb::app
