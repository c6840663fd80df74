// The holdings grid's clipboard text, as any program could leave it there.
#include <cstdint>
#include <string>

#include "core/number.h"
#include "core/text.h"
#include "driver/holdings.h"
#include "quantity/order_quantity.h"
#include "tests/fuzz/fuzz_check.h"

using kb::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = kb::fuzz::Text(data, size);
    kb::driver::Holdings holdings;
    holdings.HoldingCodes = {"000001"};
    holdings.HoldingNames = {"平安银行"};
    holdings.HoldingBalances = {"100"};
    holdings.HoldingAvailable = {"100"};
    kb::driver::ParseHoldings(text, holdings);

    const std::size_t n = holdings.HoldingCodes.size();
    Check(holdings.HoldingNames.size() == n && holdings.HoldingBalances.size() == n &&
              holdings.HoldingAvailable.size() == n,
          "the four lists are parallel");
    if (kb::IsBlank(text))
        Check(n == 1 && holdings.HoldingCodes[0] == "000001", "a blank text keeps the previous lists");
    for (std::size_t i = 0; i < n; ++i) {
        Check(kb::IsStockCode(holdings.HoldingCodes[i]), "every holding has a stock code");
        const auto balance = kb::ReadNumber(holdings.HoldingBalances[i]);
        const auto available = kb::ReadNumber(holdings.HoldingAvailable[i]);
        Check(!balance || !available || *available <= *balance, "no holding sells more than it holds");
        // The first row of a code answers for it.
        const std::string answer = kb::quantity::AvailableFor(holdings, holdings.HoldingCodes[i]);
        std::size_t first = 0;
        while (holdings.HoldingCodes[first] != holdings.HoldingCodes[i])
            ++first;
        Check(answer == holdings.HoldingAvailable[first], "AvailableFor answers from the first row of the code");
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
