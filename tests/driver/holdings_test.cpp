#include "driver/holdings.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/error.h"
#include "tests/driver/client_fixture.h"

namespace kb::driver {

void PrintTo(const Holding& h, std::ostream* os) {
    *os << "{" << h.code << ", " << h.name << ", " << h.balance << ", " << h.available << "}";
}

namespace {

Holdings Previous() {
    return {{"000001", "平安银行", "100", "100"}};
}

// The fifth column is one the parser does not collect; it shows that extra columns are passed
// over.
const std::string kHeader = "证券代码\t证券名称\t股票余额\t可用余额\t参考盈亏\r\n";

struct ParseCase {
    const char* what;
    std::string text;
    Holdings rows;
};

class ParseHoldingsTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseHoldingsTest, FillsTheRowsFromTheGridText) {
    Holdings h = Previous();
    ParseHoldings(GetParam().text, h);
    EXPECT_EQ(h, GetParam().rows) << GetParam().what;
}

// The first line that is not blank is the header, whatever it says: after a title line the real
// header is only a data row, so nothing is found. With 可用余额 in columns 2 and 4, counted from 0,
// the row gives 800 from column 4 and not 111. A row with 1001 available of 1000 is dropped, but
// "--" against 100 stays because the comparison needs two numbers. The last case has a full-width
// space after 证券代码, which is not trimmed, so the code column is missing.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseHoldingsTest,
    ::testing::Values(
        ParseCase{"rows in grid order",
                  kHeader + "600000\t浦发银行\t1000\t800\t12.50\r\n000002\t万 科Ａ\t300\t300\t-4.00\r\n",
                  {{"600000", "浦发银行", "1000", "800"}, {"000002", "万 科Ａ", "300", "300"}}},
        ParseCase{"columns found by header text in any order",
                  "可用余额\t股票余额\t备注\t证券名称\t证券代码\n5\t6\tx\t名\t300750\n",
                  {{"300750", "名", "6", "5"}}},
        ParseCase{"a title line before the header becomes the header",
                  "持仓明细\r\n" + kHeader + "600000\t浦发银行\t1\t1\t0\r\n",
                  {}},
        ParseCase{"blank lines before the header do not count",
                  "\r\n \t \r\n" + kHeader + "600000\t浦发银行\t2\t1\t0\r\n",
                  {{"600000", "浦发银行", "2", "1"}}},
        ParseCase{"the later of two equal header fields wins",
                  "证券代码\t证券名称\t可用余额\t股票余额\t可用余额\r\n600000\t浦发银行\t111\t1000\t800\r\n",
                  {{"600000", "浦发银行", "1000", "800"}}},
        ParseCase{"an empty cell keeps its column",
                  kHeader + "600000\t\t5000\t3000\t2000\r\n",
                  {{"600000", "", "5000", "3000"}}},
        ParseCase{"an empty first column counts in the header and in the rows; blanks around cells go",
                  " \t证券代码\t证券名称\t股票余额\t可用余额\t\t \r\n\t 600000\t浦发银行 \t1000\t800 \t\r\n",
                  {{"600000", "浦发银行", "1000", "800"}}},
        ParseCase{"spaces inside a field stay",
                  kHeader + "600000\t浦发 银行\t1 000\t800\t0\r\n",
                  {{"600000", "浦发 银行", "1 000", "800"}}},
        ParseCase{"a quote is an ordinary character of its cell",
                  kHeader + "600000\t浦发'银行\t1000\t800\t0\r\n000002\t\"万科\t300\t300\t0\r\n",
                  {{"600000", "浦发'银行", "1000", "800"}, {"000002", "\"万科", "300", "300"}}},
        ParseCase{"a row whose code cell is not a stock code is skipped",
                  kHeader + "合计\t\t6300\t5300\t0\r\n60000\t浦发银行\t1\t1\t0\r\n\t浦发银行\t1\t1\t0\r\n"
                            "60000A\t浦发银行\t1\t1\t0\r\n000002\t万科Ａ\t300\t300\t0\r\n",
                  {{"000002", "万科Ａ", "300", "300"}}},
        ParseCase{"a row that could sell more than it holds is skipped; amounts that are not numbers are kept",
                  kHeader + "600000\t浦发银行\t1000\t1001\t0\r\n000002\t万科Ａ\t300.00\t300\t0\r\n"
                            "000004\t国华网安\t--\t100\t0\r\n000005\t世纪星源\t100\t\t0\r\n",
                  {{"000002", "万科Ａ", "300.00", "300"},
                   {"000004", "国华网安", "--", "100"},
                   {"000005", "世纪星源", "100", ""}}},
        ParseCase{"lone CR, lone LF and blank lines between rows",
                  kHeader + "600000\t浦发银行\t1\t1\t0\r\r\n\n000002\t万科Ａ\t2\t2\t0\n000004\t国华网安\t3\t3\t0",
                  {{"600000", "浦发银行", "1", "1"}, {"000002", "万科Ａ", "2", "2"}, {"000004", "国华网安", "3", "3"}}},
        ParseCase{"a row too short for the columns is skipped, the next is read",
                  kHeader + "600000\t浦发银行\t1000\r\n合计\r\n000002\t万科Ａ\t300\t300\t0\r\n",
                  {{"000002", "万科Ａ", "300", "300"}}},
        ParseCase{"a row that just reaches the last column is taken",
                  "证券代码\t证券名称\t股票余额\t可用余额\r\n600000\t浦发银行\t1000\t800\r\n",
                  {{"600000", "浦发银行", "1000", "800"}}},
        ParseCase{"a header lacking a column takes no rows but empties the lists",
                  "证券代码\t证券名称\t股票余额\r\n600000\t浦发银行\t1000\r\n",
                  {}},
        ParseCase{"a header without rows empties the lists", kHeader, {}},
        ParseCase{"header names compare byte for byte once blanks around them are gone",
                  "证券代码　\t证券名称\t股票余额\t可用余额\r\n600000\t浦发银行\t1\t1\r\n",
                  {}}));

TEST(ParseHoldings, BlankTextKeepsThePreviousLists) {
    for (const std::string& text : {std::string(), std::string(" \r\n\t\r\n  "), std::string("\0\x1f", 2)}) {
        Holdings h = Previous();
        ParseHoldings(text, h);
        EXPECT_EQ(h, (Holdings{{"000001", "平安银行", "100", "100"}}));
    }
}

TEST(HoldingsReport, ListsTheLastGridRowFirstWithCrLfLines) {
    Holdings h;
    // The balance "5%s" is not a number, so its row is kept, and it has to reach the report
    // unchanged instead of being read as a format.
    ParseHoldings(kHeader + "600000\tA股\t1000\t800\t0\r\n000002\tB股\t300\t0\t0\r\n300750\tC 股\t5%s\t5\t0\r\n", h);
    EXPECT_EQ(HoldingsReport(h),
              "发现3只股票持仓！可用余额如下：\r\n\r\n"
              "股票名称(代码)  余额  可用余额\r\n"
              "C 股(300750) 5%s  5\r\n"
              "B股(000002) 300  0\r\n"
              "A股(600000) 1000  800\r\n");
}

// ---- the command against the simulated client

using testing::ClientFixture;
using testing::TraderContent;

// The report for the fixture's three holdings, last grid row first. 300750 has nothing available
// but still counts as a holding.
const std::string kThreeReport =
    "发现3只股票持仓！可用余额如下：\r\n\r\n"
    "股票名称(代码)  余额  可用余额\r\n"
    "宁德时代(300750) 100  0\r\n"
    "万科A(000002) 2300  2300\r\n"
    "浦发银行(600000) 5000  5000\r\n";

class RefreshHoldingsTest : public ClientFixture {
protected:
    const Holdings& Rows() { return driver.holdings(); }
    const Holdings kGridRows{{"600000", "浦发银行", "5000", "5000"},
                             {"000002", "万科A", "2300", "2300"},
                             {"300750", "宁德时代", "100", "0"}};
};

TEST_F(RefreshHoldingsTest, ReportsTheGridInReverseOrderAndPutsTheTradersClipboardBack) {
    const std::uint64_t start = desktop.Elapsed();
    miCheckStockListClick(driver, bar);

    EXPECT_EQ(Rows(), kGridRows);
    EXPECT_EQ(bar.events, (std::vector<std::string>{"foreground", "message " + kThreeReport}));
    // The whole content is compared, so the HTML and the private format have to come back as well
    // as the text.
    EXPECT_EQ(clipboard().Content(), TraderContent());
    EXPECT_FALSE(clipboard().RestorePending());
    // F6, the page switch wait, Ctrl+C on the grid, the copy wait.
    EXPECT_EQ(Journal(start), (std::vector<std::string>{
                                  "0 post MainWindow 256 117",
                                  "0 post MainWindow 257 117",
                                  "300 input - ctrl down 17",
                                  "300 sent HoldingsGrid 256 67",
                                  "300 sent HoldingsGrid 257 67",
                                  "300 input - ctrl up 17",
                              }));
    EXPECT_EQ(desktop.Elapsed() - start, 600u);
}

TEST_F(RefreshHoldingsTest, WithoutShowFillsTheListsSilently) {
    RefreshHoldings(driver, bar, false);
    EXPECT_EQ(Rows(), kGridRows);
    EXPECT_TRUE(bar.events.empty());
    EXPECT_EQ(clipboard().Content(), TraderContent());
}

TEST_F(RefreshHoldingsTest, NoClientSaysSoWithoutTheForegroundAndOnlyWithShow) {
    client.Stop();
    for (const bool show : {true, false}) {
        bar.events.clear();
        driver.holdings() = {{"x", "", "", ""}};
        const std::uint64_t sequence = clipboard().SequenceNumber();
        RefreshHoldings(driver, bar, show);
        EXPECT_EQ(bar.events, show ? std::vector<std::string>{"message 请打开交易系统并切换到 双向委托并选择持仓页面！"}
                                   : std::vector<std::string>{});
        // Told by the message box alone.
        for (const CommandReport& report : bar.reports)
            EXPECT_FALSE(report.notice);
        EXPECT_EQ(HoldingCodes(driver.holdings()), std::vector<std::string>{"x"});
        EXPECT_EQ(clipboard().SequenceNumber(), sequence);
    }
}

TEST_F(RefreshHoldingsTest, NoOrderPageAfterF6IsToldInANoticeAndLeavesTheClipboardAlone) {
    // A client window that does not react to F6.
    client.Stop();
    const Hwnd main = desktop.AddWindow(0, "Afx:400000:b", 0, "网上股票交易系统5.0");
    const std::uint64_t sequence = clipboard().SequenceNumber();
    miCheckStockListClick(driver, bar);
    EXPECT_TRUE(bar.events.empty());  // no message box
    ASSERT_EQ(bar.reports.size(), 1u);
    // The reason travels in the report, marked for a notice and not for the journal, while the
    // message box stays for the case of no client at all.
    EXPECT_EQ(bar.reports[0].notSent, "找不到交易系统的委托页面");
    EXPECT_FALSE(bar.reports[0].journal);
    EXPECT_TRUE(bar.reports[0].notice);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(clipboard().SequenceNumber(), sequence);
    ASSERT_FALSE(desktop.Journal().empty());
    EXPECT_EQ(desktop.Journal().back().window, main);  // nothing after the F6
}

TEST_F(RefreshHoldingsTest, WithoutTheGridTheTradersOwnTextIsParsedThenRestored) {
    // The grid goes away while the client switches pages.
    desktop.ScheduleAfter(200, [&] { desktop.DestroyHostWindow(client.ControlWindow("HoldingsGrid")); });
    RefreshHoldings(driver, bar, false);
    EXPECT_EQ(driver.controls()[Role::HoldingsGrid], 0u);
    EXPECT_TRUE(Rows().empty());  // "今天的笔记" is a header without the columns
    EXPECT_EQ(clipboard().Content(), TraderContent());

    // Text shaped like the grid's is taken for holdings, as the grid's would be.
    clipboard().SetContent({{sim::kCfUnicodeText, "证券代码\t证券名称\t股票余额\t可用余额\n000001\t2\t4\t3\n"}});
    miCheckStockListClick(driver, bar);
    EXPECT_EQ(Rows(), (Holdings{{"000001", "2", "4", "3"}}));
    EXPECT_EQ(bar.events.back(), "message " + HoldingsReport(driver.holdings()));
}

TEST_F(RefreshHoldingsTest, NoHoldingsReportAfterTheForeground) {
    // Without the grid the trader's note is taken for a header lacking the columns. That empties
    // the lists, and empty lists give the message that there are no holdings.
    desktop.ScheduleAfter(200, [&] { desktop.DestroyHostWindow(client.ControlWindow("HoldingsGrid")); });
    miCheckStockListClick(driver, bar);
    EXPECT_EQ(bar.events, (std::vector<std::string>{"foreground", "message 没有发现股票持仓！"}));
}

TEST_F(RefreshHoldingsTest, NoUnicodeTextAfterTheCopyKeepsThePreviousRead) {
    // This first read fills the lists from the grid, so there is something to keep when the second
    // one finds no text.
    RefreshHoldings(driver, bar, false);
    // Only a bitmap format is left, so the read gets no text at all. That differs from blank or
    // odd text, because the parser has nothing to work on.
    clipboard().SetContent({{8, "DIB bytes"}});
    desktop.ScheduleAfter(200, [&] { desktop.DestroyHostWindow(client.ControlWindow("HoldingsGrid")); });
    miCheckStockListClick(driver, bar);
    EXPECT_EQ(Rows(), kGridRows);
    EXPECT_EQ(bar.events.back(), "message " + kThreeReport);
    EXPECT_EQ(clipboard().Content(), (std::vector<sim::ClipFormat>{{8, "DIB bytes"}}));
}

TEST_F(RefreshHoldingsTest, AClipboardHeldForAMomentIsWaitedOut) {
    clipboard().HoldOpen(200);
    RefreshHoldings(driver, bar, false);
    EXPECT_EQ(Rows(), kGridRows);
    EXPECT_EQ(clipboard().Content(), TraderContent());
}

TEST_F(RefreshHoldingsTest, AClipboardHeldTooLongAtTheBackupChangesNothing) {
    driver.holdings() = {{"x", "", "", ""}};
    const std::uint64_t start = desktop.Elapsed();
    desktop.ScheduleAfter(100, [&] { clipboard().HoldOpen(10'000); });
    try {
        RefreshHoldings(driver, bar, false);
        FAIL() << "no error";
    } catch (const CommandError& e) {
        EXPECT_STREQ(e.what(), "Cannot open clipboard");
    }
    EXPECT_EQ(desktop.Elapsed() - start, 300u + 1000u);  // the page switch, then the opening bound
    EXPECT_EQ(clipboard().Content(), TraderContent());
    EXPECT_EQ(HoldingCodes(driver.holdings()), std::vector<std::string>{"x"});
    for (const std::string& line : Journal(start))
        EXPECT_EQ(line.find("HoldingsGrid"), std::string::npos) << line;
}

TEST_F(RefreshHoldingsTest, ARestoreThatCannotOpenReportsItAndPutsTheContentBackLater) {
    // A clipboard manager grabs the clipboard right after the grid's copy and
    // keeps it past the read and the restore bound.
    desktop.ScheduleAfter(350, [&] { clipboard().HoldOpen(3000); });
    driver.holdings() = {{"x", "", "", ""}};
    EXPECT_THROW(RefreshHoldings(driver, bar, true), CommandError);
    EXPECT_TRUE(bar.events.empty());
    EXPECT_EQ(HoldingCodes(driver.holdings()), std::vector<std::string>{"x"});  // the read found no text
    EXPECT_TRUE(clipboard().RestorePending());
    EXPECT_EQ(clipboard().UnicodeText(), client.HoldingsText());
    desktop.RunFor(3000);
    EXPECT_FALSE(clipboard().RestorePending());
    EXPECT_EQ(clipboard().Content(), TraderContent());
}

TEST_F(RefreshHoldingsTest, APendingRestoreNeverOverwritesWhatAnotherProgramCopiedSince) {
    desktop.ScheduleAfter(350, [&] { clipboard().HoldOpen(3000); });
    EXPECT_THROW(RefreshHoldings(driver, bar, false), CommandError);
    desktop.RunFor(2000);
    // New content arrives while the restore is still pending. The trader's old content is now out
    // of date, so the restore has to be dropped and not carried out late.
    clipboard().SetContent({{sim::kCfUnicodeText, "newer"}});
    desktop.RunFor(5000);
    EXPECT_FALSE(clipboard().RestorePending());
    EXPECT_EQ(clipboard().UnicodeText(), "newer");
}

TEST_F(RefreshHoldingsTest, ThePendingContentIsPutBackBeforeTheNextBackup) {
    desktop.ScheduleAfter(350, [&] { clipboard().HoldOpen(2500); });
    EXPECT_THROW(RefreshHoldings(driver, bar, false), CommandError);
    // Without a pending restore at this point the next refresh would be an ordinary one and the
    // test would show nothing.
    ASSERT_TRUE(clipboard().RestorePending());
    // The next read starts before the retry: it must not save the grid's text
    // as the trader's.
    RefreshHoldings(driver, bar, false);
    // Gives any retry left over from the first refresh time to act, so a late one with wrong
    // content would be seen below.
    desktop.RunFor(5000);
    EXPECT_EQ(clipboard().Content(), TraderContent());
}

TEST_F(RefreshHoldingsTest, AnErrorBetweenBackupAndRestoreStillPutsTheContentBack) {
    // Another command run inside the copy wait fails.
    desktop.ScheduleAfter(400, [] { throw CommandError("boom"); });
    EXPECT_THROW(RefreshHoldings(driver, bar, true), CommandError);
    EXPECT_TRUE(bar.events.empty());
    EXPECT_EQ(clipboard().Content(), TraderContent());
}

TEST_F(RefreshHoldingsTest, ARefreshNestedInTheCopyWaitLeavesTheTradersContent) {
    // At 350 the outer command has already copied, so the inner one starts with the grid's text on
    // the clipboard. If it saved that as the trader's content, the final comparison would fail.
    desktop.ScheduleAfter(350, [&] { RefreshHoldings(driver, bar, false); });
    RefreshHoldings(driver, bar, true);
    EXPECT_EQ(Rows(), kGridRows);
    EXPECT_EQ(clipboard().Content(), TraderContent());
}

}  // namespace
}  // namespace kb::driver
