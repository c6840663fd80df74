#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "driver/window_search.h"

namespace kb::charts {

namespace title {
inline constexpr std::string_view kDzh = "大智慧 - [";
inline constexpr std::string_view kKingTrader = "交易师[";
}  // namespace title

// A stock a chart window shows.
struct ChartStock {
    bool found = false;
    std::string code;
    std::string name;
};

// The text between the first opening marker of the trimmed text and the
// first closing marker from there; empty when either is missing.
std::string TextBetween(std::string_view opening, std::string_view closing, std::string_view text);

// The upper-cased title of the front-most 大智慧 or 交易师 window, or empty.
std::string ReadDzhTitle(driver::Driver& driver);
std::string ReadKingTraderTitle(driver::Driver& driver);

// 大智慧 shows the name only; the code comes from the table.
ChartStock ParseDzhTitle(std::string_view table, std::string_view title);
// 交易师 shows name, code and more, separated by TAB or "-"; a code that is
// not six ASCII digits yields nothing.
ChartStock ParseKingTraderTitle(std::string_view title);

// One pickup over the watched programs: 大智慧's stock wins over 交易师's;
// not found when neither shows one.
ChartStock PickUpStock(driver::Driver& driver, std::string_view table, bool watchDzh, bool watchKingTrader);

// A tick's pickup: the winning stock as PickUpStock has it, and the name a
// watched 大智慧 window shows that the table does not know (empty when it
// knows it or shows none).
struct PickupTick {
    ChartStock stock;
    std::string unknownName;
};
PickupTick PickUp(driver::Driver& driver, std::string_view table, bool watchDzh, bool watchKingTrader);

}  // namespace kb::charts
