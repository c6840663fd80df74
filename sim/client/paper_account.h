#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kb::sim {

// Amounts of money and prices are whole fen (0.01 yuan).
using Fen = std::int64_t;

// One stock's quote as the client shows it. A level is price text such as
// "10.50", or "-" when there is no order at that level (a stock at its limit).
struct Quote {
    std::string name;
    std::array<std::string, 5> ask{"-", "-", "-", "-", "-"};
    std::array<std::string, 5> bid{"-", "-", "-", "-", "-"};
    std::string last = "-";
};
using Quotes = std::map<std::string, Quote>;  // by six-digit code

struct Holding {
    std::string code;
    std::string name;
    std::int64_t balance = 0;    // 股票余额
    std::int64_t available = 0;  // 可用余额: shares bought today are not available (T+1)
    Fen cost = 0;                // reference cost price
};

enum class Side { Buy, Sell };
enum class OrderStatus { Open, Filled, Cancelled };

struct Order {
    int number = 0;
    Side side = Side::Buy;
    std::string code;
    std::string name;
    int type = 0;          // index in the exchange's order-type list; 0 = limit
    std::string typeName;  // that item's text
    Fen price = 0;         // limit price; for a market order the fill price
    Fen limit = 0;         // the limit price as entered, kept when it fills; 0 for a market order
    std::int64_t quantity = 0;
    OrderStatus status = OrderStatus::Open;
    std::uint32_t millis = 0;
};

// An order as the client's panel holds it when its button is pressed: the
// texts as typed and the order type applied last.
struct OrderTicket {
    Side side = Side::Buy;
    std::string code;
    std::string price;
    std::string quantity;
    int type = 0;
};

// The number of the order booked, or 0 and the refusal in the client's words.
struct Placement {
    int number = 0;
    std::string refusal;
};

// The cancel buttons: every open order, the buys, the sells, the newest one.
enum class CancelScope { All, Buys, Sells, Last };

// The simulated client's account: cash, holdings and the day's orders, with
// the exchange's rules for placing, filling and cancelling. An order that
// meets the best counter price fills at once; any other waits until
// cancelled. What it does goes to the client's journal through log.
class PaperAccount {
public:
    // The quotes are the client's and must outlive the account.
    PaperAccount(Fen cash, std::vector<Holding> holdings, const Quotes& quotes,
                 std::function<void(const std::string&)> log);

    Placement Place(const OrderTicket& ticket, std::uint32_t millis);
    // How many orders were cancelled.
    int Cancel(CancelScope scope);

    Fen Cash() const { return m_cash; }
    const std::vector<Holding>& Holdings() const { return m_holdings; }
    const Holding* FindHolding(std::string_view code) const;
    const std::vector<Order>& Orders() const { return m_orders; }
    std::vector<Order> OpenOrders() const;
    // What the client's 可买 and 可卖 labels show for a code.
    std::int64_t MaxBuyable(const std::string& code) const;
    std::int64_t MaxSellable(const std::string& code) const;

    // The holdings as the grid copies them: TAB-separated, CR LF lines.
    std::string HoldingsText() const;
    // Cash, holdings and orders, a line each.
    std::string StateText() const;

private:
    struct Refusal {
        std::string reason;  // for the journal
        std::string shown;   // in the client's words
    };
    // An order read from its ticket, checked rule by rule.
    struct Draft {
        const OrderTicket& ticket;
        Order order;
        std::optional<Fen> fill;  // the best counter price, when the order meets it
    };
    using Rule = std::optional<Refusal> (PaperAccount::*)(Draft&) const;

    std::optional<Refusal> KnownCode(Draft& draft) const;
    std::optional<Refusal> WholeQuantity(Draft& draft) const;
    std::optional<Refusal> Priced(Draft& draft) const;
    std::optional<Refusal> RoundLot(Draft& draft) const;
    std::optional<Refusal> EnoughCash(Draft& draft) const;
    std::optional<Refusal> EnoughShares(Draft& draft) const;
    std::optional<Refusal> OddLotSoldWhole(Draft& draft) const;

    void Reserve(const Draft& draft);
    int Book(Draft& draft, std::uint32_t millis);
    void Fill(Order& order, Fen price);
    void CancelOrder(Order& order);
    Holding* HoldingOf(const std::string& code);

    const Quotes& m_quotes;
    std::function<void(const std::string&)> m_log;
    Fen m_cash;
    std::vector<Holding> m_holdings;
    std::vector<Order> m_orders;
};

// "10.50" for 1050 fen.
std::string FormatFen(Fen value);
// The price text in fen, rounded to the nearest fen; nullopt for "-", empty
// or malformed text and for prices not above 0.
std::optional<Fen> ParsePrice(std::string_view text);
// The client's order-type lists: Shanghai for codes beginning with "6".
const std::vector<std::string>& OrderTypesFor(std::string_view code);

// Words of the client's journal.
const char* SideName(Side side);
const char* CancelScopeName(CancelScope scope);
std::string Quoted(std::string_view text);

}  // namespace kb::sim
