// The preset quantities the settings dialog edits.
#include "settings/presets.h"

#include <algorithm>
#include <numeric>

#include "core/error.h"
#include "core/number.h"
#include "settings/settings_store.h"

namespace kb::settings {

namespace {

constexpr std::int32_t kLot = 100;

std::int32_t WholeNumber(const std::string& text) {
    const auto value = ReadInteger(text);
    if (!value)
        throw CommandError("'" + text + "' is not a valid integer value");
    return *value;
}

int Compare(std::int32_t a, std::int32_t b) {
    return a < b ? -1 : (a > b ? 1 : 0);
}

}  // namespace

bool AddPreset(Settings& settings) {
    const std::string text = settings.Text(name::cbNumber);
    std::vector<std::string> items = settings.Items(name::cbNumber);
    if (std::find(items.begin(), items.end(), text) != items.end())
        return false;
    // Plain digits only, as the quantity box itself takes them; leading
    // zeros are kept as typed.
    const bool digits =
        !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto value = digits ? ReadInteger(text) : std::nullopt;
    if (!value || *value <= 0 || *value % kLot != 0)
        return false;
    // No more presets, and no longer a stored list, than the store loads
    // again: past either the next start would find none of them.
    std::size_t stored = text.size();
    for (const std::string& item : items)
        stored += item.size() + 1;
    if (items.size() >= kMaxPresets || stored > kMaxStoredTextBytes)
        return false;
    items.push_back(text);
    const int last = static_cast<int>(items.size()) - 1;
    settings.SetItems(name::cbNumber, std::move(items));
    settings.SetItemIndex(name::cbNumber, last);
    return true;
}

bool DeletePreset(Settings& settings) {
    const std::string text = settings.Text(name::cbNumber);
    std::vector<std::string> items = settings.Items(name::cbNumber);
    const auto found = std::find(items.begin(), items.end(), text);
    if (found == items.end())
        return false;
    const int n = static_cast<int>(items.size());
    const int i = static_cast<int>(found - items.begin());
    items.erase(found);
    settings.SetItems(name::cbNumber, std::move(items));
    // With the only item gone this selects nothing, which empties the box.
    settings.SetItemIndex(name::cbNumber, i < n - 1 ? i : n - 2);
    return true;
}

int CompareQuantityAscending(const std::vector<std::string>& list, std::size_t a, std::size_t b) {
    return Compare(WholeNumber(list.at(a)), WholeNumber(list.at(b)));
}

int CompareQuantityDescending(const std::vector<std::string>& list, std::size_t a, std::size_t b) {
    return Compare(WholeNumber(list.at(b)), WholeNumber(list.at(a)));
}

bool SortPresets(Settings& settings, bool ascending) {
    const std::vector<std::string> copy = settings.Items(name::cbNumber);
    // Every item is checked before anything moves, so a bad one leaves the
    // list as it was and is named even in a list too short to compare.
    for (const std::string& text : copy)
        WholeNumber(text);
    const auto compare = ascending ? CompareQuantityAscending : CompareQuantityDescending;
    std::vector<std::size_t> order(copy.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return compare(copy, a, b) < 0; });
    std::vector<std::string> sorted;
    sorted.reserve(copy.size());
    for (std::size_t i : order)
        sorted.push_back(copy[i]);
    settings.SetItems(name::cbNumber, std::move(sorted));
    settings.SetItemIndex(name::cbNumber, 0);
    return true;
}

}  // namespace kb::settings
