/*
 * Describes how the controls of the client's order page are recognised and holds the handles found
 * for them. Role serves as the index into both the kRoles table and a ControlMap, so the
 * enumerators, the table rows and the count must stay in step. The table is data for a search:
 * class, ID and position among equals tell one control from another.
 */
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/types.h"

namespace kb::driver {

// The controls of the trading client's two-way order page that the bar uses.
enum class Role : std::size_t {
    // The values are array positions, so a new role needs its row at the same place in kRoles.
    BuyCodeEdit,
    SellCodeEdit,
    BuyTypeCombo,
    SellTypeCombo,
    BuyPriceEdit,
    SellPriceEdit,
    BuyQuantityEdit,
    SellQuantityEdit,
    BuyMaxLabel,
    SellMaxLabel,
    BuyButton,
    SellButton,
    AskPrice1Label,
    AskPrice2Label,
    AskPrice3Label,
    AskPrice4Label,
    AskPrice5Label,
    BidPrice1Label,
    BidPrice2Label,
    BidPrice3Label,
    BidPrice4Label,
    BidPrice5Label,
    LastPriceLabel,
    CancelAllButton,
    CancelBuysButton,
    CancelSellsButton,
    CancelLastButton,
    // Must stay the last enumerator: kRoleCount is taken from it, and a role placed after it would
    // index past the end of both arrays.
    HoldingsGrid,
};
inline constexpr std::size_t kRoleCount = static_cast<std::size_t>(Role::HoldingsGrid) + 1;

// How a role is found among the order page's descendants: the ordinal-th
// window (1-based, enumeration order) with exactly this class and ID.
struct RoleSpec {
    Role role;
    std::string_view name;
    std::string_view className;
    std::int32_t id;
    int ordinal;
};

// An ID alone is not enough: 1033 is BuyPriceEdit with class Edit but AskPrice4Label with class
// Static. Class and ID can repeat as well: the first Static 1018 is BuyMaxLabel, the second
// BidPrice1Label.
inline constexpr std::array<RoleSpec, kRoleCount> kRoles = {{
    {Role::BuyCodeEdit, "BuyCodeEdit", "Edit", 1032, 1},
    {Role::SellCodeEdit, "SellCodeEdit", "Edit", 1035, 1},
    {Role::BuyTypeCombo, "BuyTypeCombo", "ComboBox", 1541, 1},
    {Role::SellTypeCombo, "SellTypeCombo", "ComboBox", 1542, 1},
    {Role::BuyPriceEdit, "BuyPriceEdit", "Edit", 1033, 1},
    {Role::SellPriceEdit, "SellPriceEdit", "Edit", 1058, 1},
    {Role::BuyQuantityEdit, "BuyQuantityEdit", "Edit", 1034, 1},
    {Role::SellQuantityEdit, "SellQuantityEdit", "Edit", 1039, 1},
    {Role::BuyMaxLabel, "BuyMaxLabel", "Static", 1018, 1},
    {Role::SellMaxLabel, "SellMaxLabel", "Static", 1019, 1},
    {Role::BuyButton, "BuyButton", "Button", 1006, 1},
    {Role::SellButton, "SellButton", "Button", 1008, 1},
    {Role::AskPrice1Label, "AskPrice1Label", "Static", 1021, 1},
    {Role::AskPrice2Label, "AskPrice2Label", "Static", 1022, 1},
    {Role::AskPrice3Label, "AskPrice3Label", "Static", 1023, 1},
    {Role::AskPrice4Label, "AskPrice4Label", "Static", 1033, 1},
    {Role::AskPrice5Label, "AskPrice5Label", "Static", 1032, 1},
    {Role::BidPrice1Label, "BidPrice1Label", "Static", 1018, 2},
    {Role::BidPrice2Label, "BidPrice2Label", "Static", 1025, 1},
    {Role::BidPrice3Label, "BidPrice3Label", "Static", 1026, 1},
    {Role::BidPrice4Label, "BidPrice4Label", "Static", 1035, 1},
    {Role::BidPrice5Label, "BidPrice5Label", "Static", 1036, 1},
    {Role::LastPriceLabel, "LastPriceLabel", "Static", 1024, 1},
    {Role::CancelAllButton, "CancelAllButton", "Button", 30001, 1},
    {Role::CancelBuysButton, "CancelBuysButton", "Button", 30002, 1},
    {Role::CancelSellsButton, "CancelSellsButton", "Button", 30003, 1},
    {Role::CancelLastButton, "CancelLastButton", "Button", 2053, 1},
    {Role::HoldingsGrid, "HoldingsGrid", "CVirtualGridCtrl", 1047, 1},
}};

// Takes the row by position and does not compare its role field, so rows out of order would give
// another control's class and ID.
constexpr const RoleSpec& SpecOf(Role role) {
    return kRoles[static_cast<std::size_t>(role)];
}

// Title fragments and texts of the trading client the search relies on.
namespace client_text {
inline constexpr std::string_view kTradingWindow = "网上股票交易系统";
inline constexpr std::string_view kLoginWindow = "用户登录";
inline constexpr std::string_view kOrderPageMarker = "买入股票[F1]";
inline constexpr std::string_view kLoginOkButton = "确定(&Y)";
}  // namespace client_text

// One window handle per role, 0 where the role was not found.
class ControlMap {
public:
    platform::Hwnd operator[](Role role) const { return m_handles[static_cast<std::size_t>(role)]; }
    platform::Hwnd& operator[](Role role) { return m_handles[static_cast<std::size_t>(role)]; }
    // Equal only when all handles agree, so one control recreated under a new handle makes two
    // maps differ.
    bool operator==(const ControlMap&) const = default;

private:
    // The braces set each handle to 0, so a fresh map reads as nothing found.
    std::array<platform::Hwnd, kRoleCount> m_handles{};
};

}  // namespace kb::driver
