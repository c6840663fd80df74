#include "charts/code_table.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <set>

#include "core/text.h"

namespace kb::charts {
namespace {

struct LookupCase {
    std::vector<std::string> table;
    std::string key;
    std::string answer;
};

TEST(LookupCodeTable, AnswersTheFirstRowHoldingTheKey_CodeForItsNameElseItsName) {
    const std::vector<LookupCase> cases = {
        {{"000001\t平安银行", "000002\t万 科Ａ"}, "平安银行", "000001"},
        {{"000001\t平安银行", "000002\t万 科Ａ"}, "000002", "万 科Ａ"},
        {{"000001\t平安银行", "000002\t万 科Ａ"}, "万 科Ａ", "000002"},
        {{"000001\t平安银行", "000002\t万 科Ａ"}, "", ""},
        {{"000001\t平安银行", "000002\t万 科Ａ"}, "招商银行", ""},
        // Comma and semicolon separate like TAB; two separators count as one.
        {{"600036,招商银行"}, "招商银行", "600036"},
        {{"600036;招商银行"}, "600036", "招商银行"},
        {{"600036\t;,招商银行\tX"}, "招商银行", "600036"},
        // A row with one field never answers; the scan goes on.
        {{"600036", "600036\t招商银行"}, "600036", "招商银行"},
        // Blanks and control characters around a row are not part of it.
        {{"   000001\t平安银行\r"}, "平安银行", "000001"},
        {{"\t000001\t平安银行"}, "000001", "平安银行"},
        // Inside a row they are: a blank before the name makes it another name.
        {{"000001\t 平安银行"}, "平安银行", " 平安银行"},
        // Exact and case-sensitive.
        {{"300052\tGqy视讯"}, "GQY视讯", ""},
        {{"300052\tGQY视讯"}, "GQY视讯", "300052"},
        // Quoted parts are not split, and keep their quotes.
        {{"000001\t\"平安,银行\""}, "\"平安,银行\"", "000001"},
        {{"000001\t'平安;银行'"}, "000001", "'平安;银行'"},
    };
    for (const LookupCase& c : cases)
        EXPECT_EQ(LookupCodeTable(c.table, c.key), c.answer) << "key \"" << c.key << "\" in " << c.table.front();
}

TEST(LookupCodeTable, KeyOnlyPartOfARow_AnswersThatRowsName) {
    const CodeTable table;
    EXPECT_EQ(LookupCodeTable(table.Lines(), "平安"), "平安银行");
    EXPECT_EQ(LookupCodeTable(table.Lines(), "0001"), "平安银行");
}

TEST(CodeForName, AnswersOnlyWhenTheRowsNameIsTheKey) {
    const CodeTable table;
    EXPECT_EQ(CodeForName(table.Lines(), "平安银行"), "000001");
    EXPECT_EQ(CodeForName(table.Lines(), "平安"), "");
    EXPECT_EQ(CodeForName(table.Lines(), "000001"), "");
    EXPECT_EQ(CodeForName(table.Lines(), ""), "");
}

TEST(BuiltInCodeTable, HoldsTheListedRowsInCodeOrder_AsCrLfTextUnmodified) {
    const CodeTable table;
    const std::vector<std::string>& rows = table.Lines();
    ASSERT_EQ(rows.size(), 2905u);
    EXPECT_EQ(rows.front(), "000001\t平安银行");
    EXPECT_EQ(rows[1], "000002\t万 科Ａ");
    EXPECT_EQ(rows.back(), "603999\t读者传媒");
    EXPECT_TRUE(table.Text().starts_with("000001\t平安银行\r\n000002\t万 科Ａ\r\n"));
    EXPECT_TRUE(table.Text().ends_with("\r\n"));
    EXPECT_EQ(std::count(table.Text().begin(), table.Text().end(), '\n'), 2905);
    EXPECT_EQ(std::count(table.Text().begin(), table.Text().end(), '\r'), 2905);
    EXPECT_FALSE(table.Modified());
    std::string previous;
    for (const std::string& row : rows) {
        ASSERT_GT(row.size(), 7u);
        ASSERT_EQ(row[6], '\t') << row;
        const std::string code = row.substr(0, 6);
        EXPECT_GT(code, previous);
        previous = code;
    }
}

TEST(BuiltInCodeTable, EveryNameGivesItsOwnCode_AndEveryCodeItsName) {
    const CodeTable table;
    std::set<std::string> names;
    for (const std::string& row : table.Lines()) {
        const std::string code = row.substr(0, 6);
        const std::string name = row.substr(7);
        EXPECT_EQ(LookupCodeTable(table.Lines(), name), code) << row;
        EXPECT_EQ(LookupCodeTable(table.Lines(), code), name) << row;
        EXPECT_TRUE(names.insert(name).second) << row;
    }
}

TEST(CodeTable, TheTradersEditSetsTheFlag_TextPutInByTheProgramClearsIt) {
    CodeTable table;
    table.Edit("600036\t招商银行\r\n000001\t平安银行");
    EXPECT_TRUE(table.Modified());
    EXPECT_EQ(table.Lines(), (std::vector<std::string>{"600036\t招商银行", "000001\t平安银行"}));
    EXPECT_EQ(LookupCodeTable(table.Lines(), "000001"), "平安银行");
    table.SetText("");
    EXPECT_FALSE(table.Modified());
    EXPECT_TRUE(table.Lines().empty());
    EXPECT_EQ(LookupCodeTable(table.Lines(), "000001"), "");
}

}  // namespace
}  // namespace kb::charts
