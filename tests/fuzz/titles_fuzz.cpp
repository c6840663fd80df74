// Window titles of the two charting programs, upper-cased as the search
// hands them over.
#include <cstdint>
#include <string>

#include "charts/code_table.h"
#include "charts/pickup.h"
#include "core/text.h"
#include "tests/fuzz/fuzz_check.h"

using kb::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Built once per process and not per input; the parsers only get its text, so no run can
    // affect the next.
    static const kb::charts::CodeTable table;
    const std::string title = kb::UpperAscii(kb::fuzz::Text(data, size));

    const std::string between = kb::charts::TextBetween("[", "]", title);
    Check(between.size() <= title.size(), "the text between the markers is part of the title");
    // For a title with "[A]B]" the text must stop before the first "]", so the result can never
    // hold one.
    Check(between.find(']') == std::string::npos, "it ends at the first closing marker");

    const kb::charts::ChartStock kingTrader = kb::charts::ParseKingTraderTitle(title);
    if (kingTrader.found)
        Check(kb::IsStockCode(kingTrader.code), "a 交易师 code is six digits");
    else
        Check(kingTrader.code.empty() && kingTrader.name.empty(), "nothing found is empty");

    const kb::charts::ChartStock dzh = kb::charts::ParseDzhTitle(table.Text(), title);
    if (dzh.found) {
        Check(!dzh.code.empty(), "a 大智慧 stock has a code");
        // Looks the parsed name up again in the same table text; the parser must not pair a name
        // with another entry's code.
        Check(kb::charts::CodeForName(table.Text(), dzh.name) == dzh.code, "the code is the table's for the name");
    }
    return 0;
}
