// The holdings grid's clipboard text, as any program could leave it there.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "core/number.h"
#include "core/text.h"
#include "driver/holdings.h"
#include "quantity/order_quantity.h"
#include "tests/fuzz/fuzz_check.h"

using kb::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = kb::fuzz::Text(data, size);
    const kb::driver::Holdings previous = {{"000001", "平安银行", "100", "100"}};
    kb::driver::Holdings holdings = previous;
    kb::driver::ParseHoldings(text, holdings);
    const std::size_t n = holdings.size();

    if (kb::IsBlank(text)) {
        Check(holdings == previous, "a blank text keeps the previous holdings");
    } else {
        // Each row comes whole from a line of its own after the header, in
        // the text's order: its four cells are trimmed cells of that line.
        const std::vector<std::string> lines = kb::SplitLines(text);
        std::size_t line = 0;
        while (kb::IsBlank(lines[line]))
            ++line;
        for (const kb::driver::Holding& held : holdings) {
            const auto holdsRow = [&held](const std::string& candidate) {
                std::vector<std::string> cells = kb::SplitEvery(candidate, '\t');
                for (std::string& cell : cells)
                    cell = kb::Trim(cell);
                const auto has = [&cells](const std::string& cell) {
                    return std::find(cells.begin(), cells.end(), cell) != cells.end();
                };
                return has(held.code) && has(held.name) && has(held.balance) && has(held.available);
            };
            do
                ++line;
            while (line < lines.size() && !holdsRow(lines[line]));
            Check(line < lines.size(), "every row comes from a line of the text, in order");
        }
    }
    for (const kb::driver::Holding& held : holdings) {
        Check(kb::IsStockCode(held.code), "every holding has a stock code");
        const auto balance = kb::ReadNumber(held.balance);
        const auto available = kb::ReadNumber(held.available);
        Check(!balance || !available || *available <= *balance, "no holding sells more than it holds");
        // The first row of a code answers for it.
        const auto first = std::find_if(holdings.begin(), holdings.end(),
                                        [&held](const kb::driver::Holding& row) { return row.code == held.code; });
        Check(kb::quantity::AvailableFor(holdings, held.code) == first->available,
              "AvailableFor answers from the first row of the code");
    }

    // One CR LF after the title, one for the empty line, one after the column
    // line and one per holding: no cell holds a line break.
    const std::string report = kb::driver::HoldingsReport(holdings);
    std::size_t breaks = 0;
    for (std::size_t at = report.find("\r\n"); at != std::string::npos; at = report.find("\r\n", at + 2))
        ++breaks;
    Check(breaks == n + 3, "one report line per holding");
    return 0;
}
