#include "driver/order_journal.h"

#include <gtest/gtest.h>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "driver/command_report.h"

namespace kb::driver {
namespace {

// Files in memory, with the data folder of a Windows user. A disk with
// room for a number of bytes more takes them and fails the rest of a write.
struct MemoryFiles final : platform::Files {
    std::map<std::string, std::string> files;
    std::set<std::string> folders;
    bool failWrites = false;
    std::optional<std::size_t> room;
    bool failTruncates = false;
    std::string folder = "C:\\Users\\trader\\AppData\\Local\\Kitebar\\";

    std::string ExecutableFolder() override { return "C:\\Kitebar\\"; }
    bool FileExists(const std::string& path) override { return files.count(path) != 0; }
    std::optional<std::string> ReadFile(const std::string& path) override {
        const auto it = files.find(path);
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    bool WriteFile(const std::string&, std::string_view) override { return false; }
    bool AppendFile(const std::string& path, std::string_view bytes) override {
        if (failWrites)
            return false;
        if (room && *room < bytes.size()) {
            files[path] += bytes.substr(0, *room);
            room = 0;
            return false;
        }
        if (room)
            *room -= bytes.size();
        files[path] += bytes;
        return true;
    }
    bool TruncateFile(const std::string& path, std::uint64_t size) override {
        if (failTruncates || files.count(path) == 0)
            return false;
        files[path].resize(static_cast<std::size_t>(size));
        return true;
    }
    std::string UserDataFolder() override { return folder; }
    bool CreateFolder(const std::string& path) override {
        folders.insert(path);
        return true;
    }
    std::string GbkToUtf8(std::string_view bytes) override { return std::string(bytes); }
    std::string Utf8ToGbk(std::string_view text) override { return std::string(text); }
};

// The data folder, then "orders-" and the date of Buy() as yyyymmdd. The folder has to end in a
// backslash for this to match.
constexpr const char* kToday = "C:\\Users\\trader\\AppData\\Local\\Kitebar\\orders-20261223.csv";
// Ten columns. A report that lacks some values still writes all nine separating commas, so later
// columns keep their place.
constexpr const char* kHeader = "时间,命令,代码,名称,方向,委托类型,价格,数量,按下委托按钮,结果\r\n";

CommandReport Buy() {
    CommandReport r;
    r.time = {2026, 12, 23, 9, 31, 5, 42, 3};
    r.command = "买入";
    r.code = "600000";
    r.name = "浦发银行";
    r.side = OrderSide::Buy;
    r.orderType = "限价委托";
    r.price = "10.62";
    r.quantity = "1000";
    r.buttonPressed = true;
    // In the outcome text the title goes into 【】 and the lines of one box are joined with a space.
    r.answers = {{0x10010, "提示", {"您的买入委托已成功提交，", "合同编号：1001"}}};
    return r;
}

TEST(OrderJournal, OneFileADay_ByteOrderMarkAndHeaderOnce_ThenARowPerReport) {
    MemoryFiles files;
    OrderJournal journal(files);
    EXPECT_EQ(journal.PathFor(Buy().time), kToday);
    ASSERT_TRUE(journal.Write(Buy()));
    // Fields left unset become empty columns, the side among them: six lie between 撤买 and 是 in the
    // expected row.
    CommandReport cancel;
    cancel.time = {2026, 12, 23, 14, 0, 0, 999, 3};
    cancel.command = "撤买";
    cancel.buttonPressed = true;
    cancel.cancel = true;
    ASSERT_TRUE(journal.Write(cancel));
    EXPECT_EQ(files.folders, std::set<std::string>{"C:\\Users\\trader\\AppData\\Local\\Kitebar\\"});
    EXPECT_EQ(files.files.at(kToday), std::string("\xEF\xBB\xBF") + kHeader +
                                          "2026-12-23 09:31:05.042,买入,600000,浦发银行,买入,限价委托,10.62,1000,是,"
                                          "【提示】您的买入委托已成功提交， 合同编号：1001\r\n"
                                          "2026-12-23 14:00:00.999,撤买,,,,,,,是,已按下撤单按钮，交易系统没有提示\r\n");

    CommandReport tomorrow = Buy();
    // The date in the report picks the file, so changing only the day starts a second file with
    // its own mark and header.
    tomorrow.time.day = 24;
    ASSERT_TRUE(journal.Write(tomorrow));
    EXPECT_TRUE(files.files.at("C:\\Users\\trader\\AppData\\Local\\Kitebar\\orders-20261224.csv")
                    .starts_with(std::string("\xEF\xBB\xBF") + kHeader + "2026-12-24 09:31:05.042,买入"));
}

TEST(OrderJournal, FieldsWithACommaAQuoteOrALineBreakAreQuoted) {
    // Quotes inside a quoted field are doubled, so a lone quote becomes four: the opening one, the
    // doubled one and the closing one. Semicolons and tabs do not cause quoting.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"浦发银行", "浦发银行"},
        {"", ""},
        {"A,B", "\"A,B\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"\"", "\"\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"semi;colon\ttab", "semi;colon\ttab"},
    };
    for (const auto& [text, field] : cases)
        EXPECT_EQ(CsvField(text), field) << text;

    CommandReport r = Buy();
    r.name = "平安,\"银行\"";
    r.answers = {{0, "提示", {"委托失败：", "可用资金不足"}}};
    EXPECT_EQ(JournalRow(r),
              "2026-12-23 09:31:05.042,买入,600000,\"平安,\"\"银行\"\"\",买入,限价委托,10.62,1000,是,"
              "【提示】委托失败： 可用资金不足\r\n");
}

// A text that a spreadsheet would take for a formula is written as text,
// with an apostrophe in front inside its quotes; a number stays a number.
TEST(OrderJournal, TextThatLooksLikeAFormulaIsWrittenAsText_NumbersStayNumbers) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"=1+1", "\"'=1+1\""},
        {"+86 10 1234", "\"'+86 10 1234\""},
        {"-ST泰禾", "\"'-ST泰禾\""},
        {"@SUM(A1:A9)", "\"'@SUM(A1:A9)\""},
        {"\t=1", "\"'\t=1\""},
        {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
        {"-", "\"'-\""},
        {"-12.50", "-12.50"},
        {"+5", "+5"},
        {"1000", "1000"},
        {"10.62", "10.62"},
        {"-1e3", "\"'-1e3\""},
        {"a=b", "a=b"},
    };
    for (const auto& [text, field] : cases)
        EXPECT_EQ(CsvField(text), field) << text;

    CommandReport r = Buy();
    r.name = "=cmd|' /C calc'!A0";
    r.answers = {{0, "", {"@委托失败"}}};
    EXPECT_EQ(JournalRow(r),
              "2026-12-23 09:31:05.042,买入,600000,\"'=cmd|' /C calc'!A0\",买入,限价委托,10.62,1000,是,"
              "\"'@委托失败\"\r\n");
}

TEST(OrderJournal, NoDataFolder_NothingIsWritten) {
    MemoryFiles files;
    files.folder.clear();
    OrderJournal journal(files);
    EXPECT_EQ(journal.Folder(), "");
    EXPECT_EQ(journal.Open(Buy().time), "");
    EXPECT_FALSE(journal.Write(Buy()));
    EXPECT_TRUE(files.files.empty());
}

TEST(OrderJournal, OpenMakesTodaysFileWithItsHeaderOnly) {
    MemoryFiles files;
    OrderJournal journal(files);
    EXPECT_EQ(journal.Open(Buy().time), kToday);
    // The repeated call must leave the file alone; a second header would fail the comparison
    // below.
    EXPECT_EQ(journal.Open(Buy().time), kToday);
    EXPECT_EQ(files.files.at(kToday), std::string("\xEF\xBB\xBF") + kHeader);
}

// The notify function holds a pointer to this object, so a Told must stay in place and outlive the
// Reporter that was given it.
struct Told {
    std::vector<std::pair<std::string, std::string>> notices;
    Reporter::Notify Notify() {
        return [this](const std::string& title, const std::string& body) { notices.emplace_back(title, body); };
    }
};

// A reporter writing to a journal in memory, and what it told.
struct ReporterTest : ::testing::Test {
    // Members are built in the order declared: the journal takes files, and the reporter takes the
    // journal and told, so each must follow what it uses.
    MemoryFiles files;
    OrderJournal journal{files};
    Told told;
    Reporter reporter{&journal, told.Notify()};
};

// A spreadsheet holding the file against writers: the rows wait, in order,
// and go in before the next row once it lets go; the trader is told once
// each time the file becomes unwritable.
TEST_F(ReporterTest, RowsThatCannotBeWrittenWait_AndEachSpellOfFailureIsToldOnce) {
    CommandReport first = Buy();
    reporter.Report(first);
    files.failWrites = true;
    // Different quantities tell the rows apart, so the comparison below would catch a swapped
    // order.
    CommandReport second = Buy(), third = Buy();
    second.quantity = "200";
    third.quantity = "300";
    reporter.Report(second);
    reporter.Report(third);
    EXPECT_EQ(journal.Waiting(), 2u);
    files.failWrites = false;
    CommandReport fourth = Buy();
    fourth.quantity = "400";
    reporter.Report(fourth);
    EXPECT_EQ(journal.Waiting(), 0u);
    EXPECT_EQ(files.files.at(kToday), std::string("\xEF\xBB\xBF") + kHeader + JournalRow(first) + JournalRow(second) +
                                          JournalRow(third) + JournalRow(fourth));
    // A second spell begins here. Three writes fail in all, for the second, third and fifth
    // reports, but the first two share one spell, hence two failure notices.
    files.failWrites = true;
    reporter.Report(Buy());
    std::size_t failures = 0;
    for (const auto& notice : told.notices)
        failures += notice.first == "无法写入委托日志";
    EXPECT_EQ(failures, 2u);
}

CommandReport BuyOf(const char* quantity) {
    CommandReport r = Buy();
    r.quantity = quantity;
    return r;
}

// The disk fills up in the middle of a row: what it took is cut back, the
// row waits and goes in whole, never after a piece of itself.
TEST_F(ReporterTest, ARowIsWrittenWholeOrNotAtAll) {
    const std::string header = std::string("\xEF\xBB\xBF") + kHeader;
    reporter.Report(BuyOf("100"));
    files.room = 20;
    reporter.Report(BuyOf("200"));
    EXPECT_EQ(files.files.at(kToday), header + JournalRow(BuyOf("100")));
    EXPECT_EQ(journal.Waiting(), 1u);
    files.room.reset();
    reporter.Report(BuyOf("300"));
    EXPECT_EQ(files.files.at(kToday),
              header + JournalRow(BuyOf("100")) + JournalRow(BuyOf("200")) + JournalRow(BuyOf("300")));

    // A cut-back that fails keeps every later row out until it works.
    files.room = 20;
    files.failTruncates = true;
    reporter.Report(BuyOf("400"));
    const std::string torn = files.files.at(kToday);
    files.room.reset();
    reporter.Report(BuyOf("500"));
    EXPECT_EQ(files.files.at(kToday), torn);
    EXPECT_EQ(journal.Waiting(), 2u);
    files.failTruncates = false;
    reporter.Report(BuyOf("600"));
    EXPECT_EQ(files.files.at(kToday), header + JournalRow(BuyOf("100")) + JournalRow(BuyOf("200")) +
                                          JournalRow(BuyOf("300")) + JournalRow(BuyOf("400")) +
                                          JournalRow(BuyOf("500")) + JournalRow(BuyOf("600")));

    // A day's file whose header the disk cut short gets it whole once
    // there is room again.
    CommandReport tomorrow = BuyOf("700");
    tomorrow.time.day = 24;
    files.room = 5;
    reporter.Report(tomorrow);
    files.room.reset();
    reporter.Report(tomorrow);
    EXPECT_EQ(files.files.at("C:\\Users\\trader\\AppData\\Local\\Kitebar\\orders-20261224.csv"),
              header + JournalRow(tomorrow) + JournalRow(tomorrow));
}

TEST(Reporter, AFailedJournalWriteIsToldOnce_AndTheReportStillReachesTheTrader) {
    MemoryFiles files;
    files.failWrites = true;
    OrderJournal journal(files);
    Told told;
    Reporter reporter(&journal, told.Notify());
    reporter.Report(Buy());
    reporter.Report(Buy());
    using Notice = std::pair<std::string, std::string>;
    // The failure notice carries the file's path and comes before the notice of the report that
    // met it. The second write fails too but belongs to the same spell, so it adds only the
    // report's own notice.
    EXPECT_EQ(told.notices, (std::vector<Notice>{
                                {"无法写入委托日志", kToday},
                                {"买入 600000 1000股", "【提示】您的买入委托已成功提交， 合同编号：1001"},
                                {"买入 600000 1000股", "【提示】您的买入委托已成功提交， 合同编号：1001"},
                            }));
}

TEST(Reporter, WhatTheTraderIsTold_AndWhatTheJournalKeeps) {
    struct Case {
        const char* what;
        CommandReport report;
        std::vector<std::pair<std::string, std::string>> notices;
        std::string outcome;
    };
    CommandReport twoBoxes = Buy();
    // A box without a title gets no 【】. Boxes are separated by a line break in the notice and by "
    // / " in the outcome, which keeps the outcome on one line.
    twoBoxes.answers.push_back({0, "", {"第二个"}});
    CommandReport notSent = Buy();
    notSent.buttonPressed = false;
    notSent.answers.clear();
    notSent.notSent = "交易系统有对话框没有关闭：【提示】系统维护";
    // Neither pressed nor given a reason for not sending: this combination has an outcome but no
    // notice.
    CommandReport filledIn = Buy();
    filledIn.buttonPressed = false;
    filledIn.answers.clear();
    CommandReport noAnswer = Buy();
    noAnswer.answers.clear();
    CommandReport cancelled;
    cancelled.command = "撤卖";
    cancelled.buttonPressed = true;
    cancelled.cancel = true;
    CommandReport noCode;
    noCode.command = "全部撤单";
    noCode.notSent = "找不到交易系统的委托页面";
    const std::vector<Case> cases = {
        {"two boxes",
         twoBoxes,
         {{"买入 600000 1000股", "【提示】您的买入委托已成功提交， 合同编号：1001\n第二个"}},
         "【提示】您的买入委托已成功提交， 合同编号：1001 / 第二个"},
        {"stopped before the client",
         notSent,
         {{"买入 600000 1000股", "没有发送。交易系统有对话框没有关闭：【提示】系统维护"}},
         "没有发送：交易系统有对话框没有关闭：【提示】系统维护"},
        {"filled in for the trader, who sees it on the page", filledIn, {}, "已填入委托页面，没有按下委托按钮"},
        {"pressed, and the client said nothing",
         noAnswer,
         {{"买入 600000 1000股", "已按下委托按钮，交易系统没有提示"}},
         "已按下委托按钮，交易系统没有提示"},
        {"a cancel pressed, and the client said nothing",
         cancelled,
         {{"撤卖", "已按下撤单按钮，交易系统没有提示"}},
         "已按下撤单按钮，交易系统没有提示"},
        {"a command without code or quantity",
         noCode,
         {{"全部撤单", "没有发送。找不到交易系统的委托页面"}},
         "没有发送：找不到交易系统的委托页面"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Told told;
        // A null journal is accepted, and notices still go out. A new Reporter for each case keeps
        // told-once state from reaching the next one.
        Reporter reporter(nullptr, told.Notify());
        reporter.Report(c.report);
        EXPECT_EQ(told.notices, c.notices);
        EXPECT_EQ(Outcome(c.report), c.outcome);
    }
}

TEST_F(ReporterTest, AnElevatedClientIsToldOncePerRun_AndNeverJournalledAsSent) {
    CommandReport refused = Buy();
    refused.answers.clear();
    refused.buttonPressed = false;
    refused.clientElevated = true;
    reporter.Report(refused);
    reporter.Report(refused);
    ASSERT_EQ(told.notices.size(), 1u);
    EXPECT_EQ(told.notices.front().first, "无法操作交易系统");
    EXPECT_NE(told.notices.front().second.find("请以管理员身份运行 Kitebar"), std::string::npos);
    const std::string& text = files.files.at(kToday);
    // The header and two rows: the second refusal is silent for the trader but is still
    // journalled.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
    EXPECT_NE(text.find(",否,没有发送：交易系统以管理员身份运行，拒绝了输入\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kb::driver
