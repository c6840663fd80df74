/*
 * Runs the bar against a real temporary folder and checks what order reports leave in the day's
 * CSV file, in balloons and in messages. The tests pass the report made by Sell() to the bar or
 * click its journal menu item, then compare the file's exact bytes. Writing is made to fail by
 * putting a plain file where the journal's folder belongs; deleting that file makes writing
 * possible again. Rows held back meanwhile are followed to the bar's close or the end of the
 * Windows session.
 */
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

#include "app/main_form.h"
#include "platform/native/files.h"
#include "sim/desktop/sim_desktop.h"
#include "sim/desktop/sim_shell.h"
#include "ui/headless/headless_backend.h"

namespace kb::app {
namespace {

namespace fs = std::filesystem;
using Balloon = ui::headless::HeadlessBackend::Balloon;

// The bar with real files: the journal lands in a data folder of the test's
// own.
struct BarJournal : ::testing::Test {
    // The process id keeps test processes running at the same time out of each other's folders.
    fs::path local = fs::temp_directory_path() / ("kb-journal-" + std::to_string(::getpid()));
    sim::SimDesktop sim;
    sim::SimShell shell{sim};
    // Appending an empty name leaves a separator at the end of the path.
    native::NativeFiles files{(local / "Kitebar" / "").string()};
    ui::headless::HeadlessBackend backend;
    ui::Application app{backend};
    std::unique_ptr<TfrmMain> bar;

    BarJournal() {
        fs::remove_all(local);
        // Only the outer folder is made here; the Kitebar folder inside it has to come into being
        // when the bar first writes.
        fs::create_directories(local);
        Seams seams{sim, sim, sim, sim};
        seams.files = &files;
        seams.shell = &shell;
        bar = std::make_unique<TfrmMain>(app, seams);
    }
    ~BarJournal() override {
        // The bar ends before the folder is removed, so anything it still writes while ending is
        // cleared away too.
        bar.reset();
        fs::remove_all(local);
    }
    // The date in the name is that of the report in Sell(); the two have to change together.
    fs::path Today() const { return local / "Kitebar" / "orders-20261223.csv"; }
    static std::string Read(const fs::path& path) {
        // Binary mode keeps the byte order mark and the \r\n line ends comparable; a file that
        // cannot be opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

driver::CommandReport Sell() {
    driver::CommandReport r;
    // The last two numbers are 5 milliseconds and the weekday, so the row's time reads
    // 10:00:01.005. The price is left unset and gives the empty field between order type and
    // quantity.
    r.time = {2026, 12, 23, 10, 0, 1, 5, 3};
    r.command = "卖出";
    r.code = "000002";
    r.name = "万科A";
    r.side = driver::OrderSide::Sell;
    r.orderType = "3-即时成交剩余撤销";
    r.quantity = "1000";
    r.buttonPressed = true;
    r.answers = {{0, "提示", {"委托失败：可用股份不足"}}};
    return r;
}

TEST_F(BarJournal, AReportIsJournalledInTodaysFile_AndToldInABalloon) {
    bar->Report(Sell());
    EXPECT_EQ(Read(Today()),
              "\xEF\xBB\xBF时间,命令,代码,名称,方向,委托类型,价格,数量,按下委托按钮,结果\r\n"
              "2026-12-23 10:00:01.005,卖出,000002,万科A,卖出,3-即时成交剩余撤销,,1000,是,"
              "【提示】委托失败：可用股份不足\r\n");
    EXPECT_EQ(backend.Balloons(), (std::vector<Balloon>{{"卖出 000002 1000股", "【提示】委托失败：可用股份不足"}}));
}

TEST_F(BarJournal, TheMenuItemOpensTodaysJournal_MadeWithItsHeaderWhenThereIsNone) {
    bar->miOrderJournal.Click();
    ASSERT_EQ(shell.Log().size(), 1u);
    EXPECT_EQ(shell.Log()[0].path, Today().string());
    EXPECT_EQ(Read(Today()), "\xEF\xBB\xBF时间,命令,代码,名称,方向,委托类型,价格,数量,按下委托按钮,结果\r\n");
    EXPECT_TRUE(backend.Balloons().empty());
}

TEST_F(BarJournal, AJournalThatCannotBeWritten_IsToldOnce_AndTheCommandsGoOn) {
    // A file where the folder should be.
    std::ofstream(local / "Kitebar") << "x";
    bar->Report(Sell());
    // The second report fails to be written just as the first did, yet adds only its own result
    // balloon.
    bar->Report(Sell());
    const Balloon result{"卖出 000002 1000股", "【提示】委托失败：可用股份不足"};
    EXPECT_EQ(backend.Balloons(), (std::vector<Balloon>{{"无法写入委托日志", Today().string()}, result, result}));
    bar->miOrderJournal.Click();
    EXPECT_TRUE(shell.Log().empty());
    EXPECT_EQ(backend.Balloons().back().title, "无法打开委托日志");
}

// Rows waiting for a file that could not be written go in when the bar
// ends; what still cannot, the trader is told of, row by row.
TEST_F(BarJournal, RowsStillWaitingAreWrittenWhenTheBarEnds_OrTheTraderIsToldWhichWereNot) {
    const std::string header = "\xEF\xBB\xBF时间,命令,代码,名称,方向,委托类型,价格,数量,按下委托按钮,结果\r\n";
    driver::CommandReport second = Sell();
    second.quantity = "200";
    // Both rounds use the same bar: the second expects exactly 2 rows to be told, so rows written
    // in the first must no longer be waiting.
    for (const bool writableAgain : {true, false}) {
        SCOPED_TRACE(writableAgain);
        fs::remove_all(local / "Kitebar");
        std::ofstream(local / "Kitebar") << "x";  // a file where the folder should be
        bar->Report(Sell());
        bar->Report(second);
        ASSERT_EQ(backend.Messages().size(), 0u);
        if (writableAgain)
            fs::remove(local / "Kitebar");
        bar->Close();
        EXPECT_TRUE(backend.Terminated());
        if (writableAgain) {
            // The rows go in under a single header, in the order they were reported.
            EXPECT_EQ(Read(Today()), header + driver::JournalRow(Sell()) + driver::JournalRow(second));
            EXPECT_TRUE(backend.Messages().empty());
        } else {
            ASSERT_EQ(backend.Messages().size(), 1u);
            const std::string& told = backend.Messages()[0];
            EXPECT_NE(told.find("2 条"), std::string::npos) << told;
            EXPECT_NE(told.find((local / "Kitebar").string()), std::string::npos) << told;
            EXPECT_NE(told.find(driver::JournalRow(Sell())), std::string::npos) << told;
            EXPECT_NE(told.find(driver::JournalRow(second)), std::string::npos) << told;
        }
    }
}

// Windows ends the session: the rows go in if they can; nobody is there to
// answer a message.
TEST_F(BarJournal, RowsStillWaitingAreWrittenWhenTheWindowsSessionEnds) {
    std::ofstream(local / "Kitebar") << "x";
    bar->Report(Sell());
    // No report follows the removal, so the row can reach the file only through the session's end.
    fs::remove(local / "Kitebar");
    bar->HandleEndSession();
    EXPECT_EQ(Read(Today()), "\xEF\xBB\xBF时间,命令,代码,名称,方向,委托类型,价格,数量,按下委托按钮,结果\r\n" +
                                 driver::JournalRow(Sell()));
    EXPECT_TRUE(backend.Messages().empty());
}

}  // namespace
}  // namespace kb::app
