#include "charts/pickup.h"

#include <array>

#include "charts/code_table.h"
#include "core/text.h"

namespace kb::charts {

namespace {

std::string FrontTitle(driver::Driver& driver, std::string_view fragment) {
    const std::array<std::string_view, 1> fragments = {fragment};
    return driver.FindFrontWindows(fragments).front().title;
}

}  // namespace

std::string TextBetween(std::string_view opening, std::string_view closing, std::string_view text) {
    const std::string trimmed = Trim(text);
    const std::size_t start = trimmed.find(opening);
    if (start == std::string::npos)
        return {};
    const std::size_t end = trimmed.find(closing, start);
    const std::size_t from = start + opening.size();
    if (end == std::string::npos || end < from)
        return {};
    return trimmed.substr(from, end - from);
}

std::string ReadDzhTitle(driver::Driver& driver) {
    return FrontTitle(driver, title::kDzh);
}

std::string ReadKingTraderTitle(driver::Driver& driver) {
    return FrontTitle(driver, title::kKingTrader);
}

ChartStock ParseDzhTitle(std::string_view table, std::string_view title) {
    if (IsBlank(title))
        return {};
    std::string name = TextBetween("[", "]", title);
    // A lookup that answers with a name (the title held part of a name, or a
    // code) would put that name into the code box.
    std::string code = CodeForName(table, name);
    if (code.empty())
        return {};
    return {true, std::move(code), std::move(name)};
}

ChartStock ParseKingTraderTitle(std::string_view title) {
    if (IsBlank(title))
        return {};
    const std::vector<std::string> fields = SplitQuoted(TextBetween("[", "]", title), "\t-");
    if (fields.size() < 3)
        return {};
    // Whatever else the title carries there would go into the code box and
    // on to the order page as a code.
    std::string code = Trim(fields[1]);
    if (!IsStockCode(code))
        return {};
    return {true, std::move(code), Trim(fields[0])};
}

ChartStock PickUpStock(driver::Driver& driver, std::string_view table, bool watchDzh, bool watchKingTrader) {
    return PickUp(driver, table, watchDzh, watchKingTrader).stock;
}

PickupTick PickUp(driver::Driver& driver, std::string_view table, bool watchDzh, bool watchKingTrader) {
    // One pass over the top-level windows for both programs; a fragment
    // that is not watched is left empty and so matches nothing.
    const std::array<std::string_view, 2> fragments = {watchDzh ? title::kDzh : std::string_view(),
                                                       watchKingTrader ? title::kKingTrader : std::string_view()};
    const std::vector<driver::FrontWindow> front = driver.FindFrontWindows(fragments);
    PickupTick tick;
    ChartStock dzh;
    ChartStock kingTrader;
    if (watchDzh) {
        dzh = ParseDzhTitle(table, front[0].title);
        // As the title shows it: a blank before the name is why it is unknown.
        if (const std::string name = TextBetween("[", "]", front[0].title); !dzh.found && !IsBlank(name))
            tick.unknownName = name;
    }
    if (watchKingTrader)
        kingTrader = ParseKingTraderTitle(front[1].title);
    if (dzh.found && !dzh.code.empty())
        tick.stock = dzh;
    else if (kingTrader.found && !kingTrader.code.empty())
        tick.stock = kingTrader;
    return tick;
}

}  // namespace kb::charts
