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

// The rows as a table's text holds them.
std::string Rows(const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows)
        text += row + "\r\n";
    return text;
}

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
        EXPECT_EQ(LookupCodeTable(Rows(c.table), c.key), c.answer) << "key \"" << c.key << "\" in " << c.table.front();
}

TEST(LookupCodeTable, RowsEndAtCrLfLfOrCr_AndNoKeyReachesAcrossABreak) {
    const std::string table = "000001\t平安银行\n600036\t招商银行\r000002\t万科A\r\n\r\n000004\t国农科技";
    EXPECT_EQ(LookupCodeTable(table, "000001"), "平安银行");
    EXPECT_EQ(LookupCodeTable(table, "招商银行"), "600036");
    EXPECT_EQ(LookupCodeTable(table, "000002"), "万科A");
    EXPECT_EQ(LookupCodeTable(table, "国农科技"), "000004");  // the last row, without a break
    EXPECT_EQ(CodeForName(table, "万科A"), "000002");
    EXPECT_EQ(LookupCodeTable(table, "平安银行\n600036"), "");
    EXPECT_EQ(LookupCodeTable(table, "\r\n"), "");
    EXPECT_EQ(CodeForName(table, "银行\n600036\t招商银行"), "");
    // Only the rows that hold the key are looked at, in order: the first
    // holds it in a field of its own.
    EXPECT_EQ(LookupCodeTable("600036\n000001,平安银行,600036\n600036\t招商银行", "600036"), "平安银行");
}

TEST(LookupCodeTable, KeyOnlyPartOfARow_AnswersThatRowsName) {
    const CodeTable table;
    EXPECT_EQ(LookupCodeTable(table.Text(), "平安"), "平安银行");
    EXPECT_EQ(LookupCodeTable(table.Text(), "0001"), "平安银行");
}

TEST(CodeForName, AnswersOnlyARowWhoseNameIsTheKey_PastRowsThatMerelyHoldIt) {
    const CodeTable table;
    EXPECT_EQ(CodeForName(table.Text(), "平安银行"), "000001");
    EXPECT_EQ(CodeForName(table.Text(), "平安"), "");
    EXPECT_EQ(CodeForName(table.Text(), "000001"), "");
    EXPECT_EQ(CodeForName(table.Text(), ""), "");
    const std::string rows = Rows({"000522\t白云山A", "600332\t白云山", " 600000;浦发银行"});
    EXPECT_EQ(CodeForName(rows, "白云山"), "600332");
    EXPECT_EQ(CodeForName(rows, "浦发银行"), "600000");
}

// The 2022 listing (4,995 rows once three delisted codes under a name listed
// elsewhere are left out) in code order, then the 743 rows of the 2016
// listing whose names it lacks, in code order.
constexpr std::size_t kNewerRows = 4995;
constexpr std::size_t kRows = 5738;

TEST(BuiltInCodeTable, HoldsTheNewerListingThenTheOlderNames_AsCrLfTextUnmodified) {
    const CodeTable table;
    const std::vector<std::string> rows = SplitLines(table.Text());
    ASSERT_EQ(rows.size(), kRows);
    EXPECT_EQ(rows.front(), "000001\t平安银行");
    EXPECT_EQ(rows[1], "000002\t万科A");
    EXPECT_EQ(rows[kNewerRows - 1], "688981\t中芯国际");
    EXPECT_EQ(rows[kNewerRows], "000002\t万 科Ａ");
    EXPECT_EQ(rows.back(), "603996\t中新科技");
    EXPECT_TRUE(table.Text().starts_with("000001\t平安银行\r\n000002\t万科A\r\n"));
    EXPECT_TRUE(table.Text().ends_with("\r\n"));
    EXPECT_EQ(std::count(table.Text().begin(), table.Text().end(), '\n'), static_cast<std::ptrdiff_t>(kRows));
    EXPECT_EQ(std::count(table.Text().begin(), table.Text().end(), '\r'), static_cast<std::ptrdiff_t>(kRows));
    EXPECT_FALSE(table.Modified());
    std::string previous;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        ASSERT_GT(rows[i].size(), 7u);
        ASSERT_EQ(rows[i][6], '\t') << rows[i];
        const std::string code = rows[i].substr(0, 6);
        if (i == kNewerRows)
            previous.clear();
        EXPECT_GT(code, previous) << rows[i];
        previous = code;
    }
}

TEST(BuiltInCodeTable, EveryNameGivesItsOwnCode_AndEveryCodeItsNewestName) {
    const CodeTable table;
    std::set<std::string> names;
    std::set<std::string> codes;
    for (const std::string& row : SplitLines(table.Text())) {
        const std::string code = row.substr(0, 6);
        const std::string name = row.substr(7);
        EXPECT_EQ(CodeForName(table.Text(), name), code) << row;
        EXPECT_TRUE(names.insert(name).second) << row;
        if (codes.insert(code).second) {
            EXPECT_EQ(LookupCodeTable(table.Text(), code), name) << row;
        }
    }
}

TEST(BuiltInCodeTable, CurrentStocksAndOldNames) {
    const CodeTable table;
    const std::vector<std::pair<const char*, const char*>> byName = {
        {"宁德时代", "300750"},
        {"中芯国际", "688981"},
        {"赛力斯", "601127"},
        {"万科A", "000002"},
        {"万 科Ａ", "000002"},
        {"东方新星", "002755"},
        {"白云山", "600332"},
        {"爱迪尔", "002740"},
        // Listed under two codes in 2022: the one also listed in 2016.
        {"奥赛康", "002755"},
        {"百联股份", "600827"},
        {"东方明珠", "600637"},
    };
    for (const auto& [name, code] : byName)
        EXPECT_EQ(CodeForName(table.Text(), name), code) << name;
    EXPECT_EQ(LookupCodeTable(table.Text(), "002755"), "奥赛康");
    EXPECT_EQ(LookupCodeTable(table.Text(), "600631"), "");
}

TEST(CodeTable, TheTradersEditSetsTheFlag_TextPutInByTheProgramClearsIt) {
    CodeTable table;
    table.Edit("600036\t招商银行\r\n000001\t平安银行");
    EXPECT_TRUE(table.Modified());
    EXPECT_EQ(LookupCodeTable(table.Text(), "000001"), "平安银行");
    table.SetText("");
    EXPECT_FALSE(table.Modified());
    EXPECT_EQ(LookupCodeTable(table.Text(), "000001"), "");
}

}  // namespace
}  // namespace kb::charts
