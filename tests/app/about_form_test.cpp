// The about box's two buttons open the licence and the notices beside the
// program.
#include "app/about_form.h"

#include <gtest/gtest.h>
#include <set>

#include "sim/desktop/sim_desktop.h"
#include "sim/desktop/sim_shell.h"
#include "ui/headless/headless_backend.h"

namespace kb::app {
namespace {

struct BesideProgram final : platform::Files {
    std::set<std::string> present;
    std::string ExecutableFolder() override { return "D:\\Kitebar\\"; }
    bool FileExists(const std::string& path) override { return present.count(path) != 0; }
    std::optional<std::string> ReadFile(const std::string&) override { return std::nullopt; }
    bool WriteFile(const std::string&, std::string_view) override { return false; }
    std::string GbkToUtf8(std::string_view bytes) override { return std::string(bytes); }
    std::string Utf8ToGbk(std::string_view text) override { return std::string(text); }
};

// Only the licence is put in place, so one form shows both outcomes.
TEST(AboutBox, ItsButtonsOpenTheFilesBesideTheProgram_AMissingOneIsTold) {
    sim::SimDesktop desktop;
    sim::SimShell shell{desktop};
    BesideProgram files;
    files.present = {"D:\\Kitebar\\LICENSE.txt"};
    ui::headless::HeadlessBackend backend;
    ui::Application app{backend};
    app.SetTitle("Kitebar");
    ui::Form bar{app, "bar"};
    TfrmAbout about(app, bar, &files, &shell);
    about.btLicence.Click();
    ASSERT_EQ(shell.Log().size(), 1u);
    EXPECT_EQ(shell.Log()[0].path, "D:\\Kitebar\\LICENSE.txt");
    about.btNotices.Click();
    // The shell logs paths it knows no program for as well, so an unchanged count means the
    // missing file was never handed to it.
    EXPECT_EQ(shell.Log().size(), 1u);
    ASSERT_EQ(backend.Messages().size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks the
    // message's beginning and leaves its remainder open.
    EXPECT_EQ(backend.Messages()[0].rfind("找不到 THIRD-PARTY-NOTICES.txt。", 0), 0u) << backend.Messages()[0];
}

TEST(AboutBox, NamesTheClientProfileWhenThereIsOne) {
    ui::headless::HeadlessBackend backend;
    ui::Application app{backend};
    ui::Form bar{app, "bar"};
    // Neither files nor shell is given, as this test clicks no button.
    TfrmAbout about(app, bar, nullptr, nullptr);
    about.Execute({"1.1", "1a2b3c4", "同花顺"});
    EXPECT_EQ(about.lbVersion.Text(), "版本 1.1（构建 1a2b3c4）");
    EXPECT_TRUE(about.lbProfile.Visible());
    EXPECT_EQ(about.lbProfile.Text(), "交易系统配置：同花顺");
}

}  // namespace
}  // namespace kb::app
