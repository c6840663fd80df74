#include "charts/pickup.h"

#include <gtest/gtest.h>

#include "charts/code_table.h"
#include "sim/desktop/sim_desktop.h"

namespace kb::charts {
namespace {

TEST(TextBetween, TakesFromTheFirstOpeningToTheNextClosing_Untrimmed) {
    struct Case {
        std::string_view opening, closing, text, result;
    };
    // An empty result stands both for a missing marker and for nothing between the markers: x[]
    // and x[abc answer alike.
    const Case cases[] = {
        {"[", "]", "大智慧 - [平安银行]", "平安银行"},
        {"[", "]", "  a[ b ]c[d]\t\r\n", " b "},
        {"[", "]", "x[]", ""},
        {"[", "]", "x[abc", ""},
        {"[", "]", "x]abc", ""},
        {"[", "]", "x]a[b", ""},    // no closing after the opening
        {"[", "]", "x]a[b]", "b"},  // a closing before the opening does not count
        {"<<", ">", "<<>", ""},     // closing inside the opening marker
        {"ab", "b", "xaby", ""},    // closing starts inside the opening: empty
        {"[", "]", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextBetween(c.opening, c.closing, c.text), c.result) << c.text;
}

TEST(ParseDzhTitle, TheNameInBracketsIsLookedUp) {
    const CodeTable table;
    struct Case {
        std::string_view title;
        bool found;
        std::string_view code, name;
    };
    const Case cases[] = {
        {"大智慧 - [平安银行]", true, "000001", "平安银行"},
        {"  大智慧 - [万 科Ａ] 日线  ", true, "000002", "万 科Ａ"},
        // Titles arrive upper-cased, as do the table's ASCII letters.
        {"大智慧 - [*ST南电A]", true, "000037", "*ST南电A"},
        {"大智慧 - [GQY视讯]", true, "300076", "GQY视讯"},
        {"大智慧 - [TCL 集团]", true, "000100", "TCL 集团"},
        {"大智慧 - [Gqy视讯]", false, "", ""},
        {"大智慧 - [ 平安银行]", false, "", ""},
        {"大智慧 - [不存在股]", false, "", ""},
        {"大智慧 - 平安银行", false, "", ""},
        {"大智慧 - [平安银行", false, "", ""},
        {"大智慧 - []", false, "", ""},
        {" \t ", false, "", ""},
        // Part of a name or a code would put a name into the code box.
        {"大智慧 - [平安]", false, "", ""},
        {"大智慧 - [000001]", false, "", ""},
    };
    for (const Case& c : cases) {
        const ChartStock stock = ParseDzhTitle(table.Text(), c.title);
        EXPECT_EQ(stock.found, c.found) << c.title;
        EXPECT_EQ(stock.code, c.code) << c.title;
        EXPECT_EQ(stock.name, c.name) << c.title;
    }
}

TEST(ParseKingTraderTitle, NameCodeAndAtLeastOneMoreField_FromTheTitleAlone) {
    struct Case {
        std::string_view title;
        bool found;
        std::string_view code, name;
    };
    // Dash and tab both separate, and a run of them counts as one. 平安银行--000001--X-Y therefore
    // still has its code second and a field after it, while 平安银行-000001- ends with two fields and
    // is refused.
    const Case cases[] = {
        {"交易师[平安银行-000001-X]", true, "000001", "平安银行"},
        {"交易师[平安银行\t000001\t日线]", true, "000001", "平安银行"},
        {"交易师[ 平安银行 - 000001 -X]", true, "000001", "平安银行"},
        {"交易师[平安银行--000001--X-Y]", true, "000001", "平安银行"},
        // Only six ASCII digits are a code the bar can order.
        {"交易师[新股票-123-X]", false, "", ""},
        {"交易师[平安银行-0000012-X]", false, "", ""},
        {"交易师[平安银行-００００01-X]", false, "", ""},
        {"交易师[平安银行-SZ0001-X]", false, "", ""},
        {"交易师[平安银行-000001\x01-X]", true, "000001", "平安银行"},  // trimmed first
        {"交易师[平安银行-000001]", false, "", ""},
        {"交易师[平安银行-000001-]", false, "", ""},
        {"交易师 平安银行-000001-X", false, "", ""},
        {"交易师['平安-银行'-000001-X]", true, "000001", "'平安-银行'"},
        {"", false, "", ""},
    };
    for (const Case& c : cases) {
        const ChartStock stock = ParseKingTraderTitle(c.title);
        EXPECT_EQ(stock.found, c.found) << c.title;
        EXPECT_EQ(stock.code, c.code) << c.title;
        EXPECT_EQ(stock.name, c.name) << c.title;
    }
}

struct ChartWindows : ::testing::Test {
    sim::SimDesktop sim;
    // One simulated desktop fills all four of the driver's seams, so a window opened by a test is
    // what the driver sees. It is declared first because the driver is built from it.
    driver::Driver driver{sim, sim, sim, sim};
    const CodeTable table;

    platform::Hwnd Open(std::string_view title) { return sim.AddWindow(0, "TChart", 0, title); }
};

TEST_F(ChartWindows, TitlesComeFromTheFrontMostMatchingWindow_UpperCased) {
    EXPECT_EQ(ReadDzhTitle(driver), "");
    Open("Notepad - [abc]");
    Open("大智慧 - [平安银行]");
    Open("大智慧 - [gqy视讯] 日线");  // created last: in front
    // This window is in front of both 大智慧 windows, yet ReadDzhTitle must pass over it: only
    // matching titles compete for the front place.
    Open("交易师[平安银行-000001-x]");
    EXPECT_EQ(ReadDzhTitle(driver), "大智慧 - [GQY视讯] 日线");
    EXPECT_EQ(ReadKingTraderTitle(driver), "交易师[平安银行-000001-X]");
}

TEST_F(ChartWindows, DzhWinsOverKingTrader_EachOnlyWhenWatched) {
    EXPECT_FALSE(PickUpStock(driver, table.Text(), true, true).found);
    Open("交易师[万 科Ａ-000002-X]");
    EXPECT_EQ(PickUpStock(driver, table.Text(), true, true).code, "000002");
    EXPECT_FALSE(PickUpStock(driver, table.Text(), true, false).found);
    Open("大智慧 - [平安银行]");
    const ChartStock both = PickUpStock(driver, table.Text(), true, true);
    EXPECT_EQ(both.code, "000001");
    EXPECT_EQ(both.name, "平安银行");
    EXPECT_EQ(PickUpStock(driver, table.Text(), false, true).code, "000002");
    EXPECT_FALSE(PickUpStock(driver, table.Text(), false, false).found);
}

TEST_F(ChartWindows, UnknownDzhNameLetsKingTraderWin) {
    Open("大智慧 - [不存在股]");
    Open("交易师[万 科Ａ-000002-X]");
    EXPECT_EQ(PickUpStock(driver, table.Text(), true, true).code, "000002");
}

}  // namespace
}  // namespace kb::charts
