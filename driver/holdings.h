#pragma once

#include <string>
#include <string_view>

#include "driver/client_command.h"
#include "driver/order_bar.h"
#include "driver/window_search.h"

namespace kb::driver {

// Messages of the holdings report and its grid's column headings.
namespace holdings_text {
inline constexpr std::string_view kNoHoldings = "没有发现股票持仓！";
inline constexpr std::string_view kCodeColumn = "证券代码";
inline constexpr std::string_view kNameColumn = "证券名称";
inline constexpr std::string_view kBalanceColumn = "股票余额";
inline constexpr std::string_view kAvailableColumn = "可用余额";
}  // namespace holdings_text

// Fills the holdings from the grid's tab-separated text: the first
// non-blank line names the columns, every later one is a holding. Every TAB
// separates (an empty cell keeps its column) and cells are trimmed. A blank
// text keeps the previous holdings. A row is skipped when it is too short for
// the four columns, when its code cell is not a stock code, or when its
// available amount exceeds its balance.
void ParseHoldings(std::string_view text, Holdings& holdings);

// The report "查询持仓" shows for holdings found, the last grid row first.
std::string HoldingsReport(const Holdings& holdings);

// The clipboard's Unicode text as the program's UTF-8 text.
std::string ReadClipboardText(platform::Clipboard& clipboard);

// Switches the client to its order page, copies the holdings grid through
// the clipboard (the trader's content is put back on every path) and parses
// it. With show, the result is reported to the trader, and so is why nothing
// could be read (a client that is not running in a message box, anything
// else in a notice); the holdings read is not journalled.
void RefreshHoldings(Driver& driver, OrderBar& bar, bool show);
// The read as a step of a command: false when nothing was read (the rows
// stay as the last read left them, and the command's report says why).
bool RefreshHoldings(Driver& driver, OrderBar& bar, bool show, ClientCommand& command);

// "查询持仓".
void miCheckStockListClick(Driver& driver, OrderBar& bar);

}  // namespace kb::driver
