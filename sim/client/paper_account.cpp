/*
 * Keeps the books of a simulated stock account: cash, holdings and the day's orders, with money
 * counted in whole fen. An order is checked by a chain of rules that fill in a draft, then its
 * cash or shares are set aside, and then it is recorded and either filled at once or left open.
 * Checks come before changes, so a refused order leaves the account untouched. Cancelling an open
 * order gives back exactly what was set aside for it. Quotes are read when an order is placed; an
 * order left open is not matched again here. The remaining code turns the account into text and
 * limits for display.
 */
#include "sim/client/paper_account.h"

#include <cmath>
#include <cstdio>
#include <span>
#include <utility>

#include "core/number.h"
#include "core/text.h"

namespace kb::sim {

namespace {

// The position in the list is the order type used everywhere else. Index 0 must stay the limit
// order in both lists, because Priced and the confirmation box treat type 0 as the one with a
// price of its own.
const std::vector<std::string> kShanghaiTypes = {"限价委托", "1-最优五档成交剩余撤销", "2-最优五档成交剩余转限价"};
const std::vector<std::string> kShenzhenTypes = {
    "限价委托",           "1-对手方最优价格",           "2-本方最优价格",
    "3-即时成交剩余撤销", "4-最优五档即时成交剩余撤销", "5-全额成交或撤销"};

constexpr std::int64_t kLot = 100;

}  // namespace

std::string FormatFen(Fen value) {
    // The sign is written apart from the digits because -5 fen divided by 100 is 0, which would
    // lose the minus. It comes out as "-0.05".
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(-value) : static_cast<std::uint64_t>(value);
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%s%llu.%02llu", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude / 100), static_cast<unsigned long long>(magnitude % 100));
    return buffer;
}

std::optional<Fen> ParsePrice(std::string_view text) {
    const std::string trimmed = Trim(text);
    const auto number = ReadNumber(trimmed);
    // Written as !(x > 0) so that a NaN is refused along with zero and negatives. The upper limit
    // keeps the product well within what llround can return.
    if (!number || !(*number > 0) || *number > 1e9)
        return std::nullopt;
    // Rounds to the nearest fen: "12.34" gives 1234, while "0.004" rounds to 0 and is refused
    // below.
    const Fen fen = std::llround(*number * 100);
    if (fen <= 0)
        return std::nullopt;
    return fen;
}

const std::vector<std::string>& OrderTypesFor(std::string_view code) {
    // The empty test guards front(). An empty code therefore gets the Shenzhen list, as does any
    // code not starting with 6.
    return (!code.empty() && code.front() == '6') ? kShanghaiTypes : kShenzhenTypes;
}

const char* SideName(Side side) {
    return side == Side::Buy ? "buy" : "sell";
}

const char* CancelScopeName(CancelScope scope) {
    // Indexed by the enum's value, so the names must follow the order of its enumerators.
    static const char* const names[] = {"all", "buys", "sells", "last"};
    return names[static_cast<int>(scope)];
}

// Appended piece by piece: GCC 12 finds a false overlap in "\"" + text.
std::string Quoted(std::string_view text) {
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted += '"';
    quoted += text;
    quoted += '"';
    return quoted;
}

PaperAccount::PaperAccount(Fen cash, std::vector<Holding> holdings, const Quotes& quotes,
                           std::function<void(const std::string&)> log)
    : m_quotes(quotes), m_log(std::move(log)), m_cash(cash), m_holdings(std::move(holdings)) {}

// ---- placing an order: the rules in the order the client applies them

Placement PaperAccount::Place(const OrderTicket& ticket, std::uint32_t millis) {
    // The order matters beyond which refusal is seen first. KnownCode sets the side and code that
    // Priced looks up, and the last two rules of each list need the quantity, and for cash also
    // the price, set before them.
    static constexpr Rule kBuyRules[] = {&PaperAccount::KnownCode, &PaperAccount::WholeQuantity, &PaperAccount::Priced,
                                         &PaperAccount::RoundLot, &PaperAccount::EnoughCash};
    static constexpr Rule kSellRules[] = {&PaperAccount::KnownCode, &PaperAccount::WholeQuantity, &PaperAccount::Priced,
                                          &PaperAccount::EnoughShares, &PaperAccount::OddLotSoldWhole};
    Draft draft{ticket, {}, std::nullopt};
    for (Rule rule : ticket.side == Side::Buy ? std::span<const Rule>(kBuyRules) : std::span<const Rule>(kSellRules)) {
        if (std::optional<Refusal> refusal = (this->*rule)(draft)) {
            m_log(std::string("reject ") + SideName(ticket.side) + " " + Quoted(draft.order.code) + ": " +
                  refusal->reason);
            // Number 0 tells the caller that nothing was placed. The log gets the English reason,
            // the user the shown text.
            return {0, std::move(refusal->shown)};
        }
    }
    // Must come before Book, which may fill the order: Fill relies on the cash or shares having
    // been taken already.
    Reserve(draft);
    return {Book(draft, millis), {}};
}

auto PaperAccount::KnownCode(Draft& draft) const -> std::optional<Refusal> {
    Order& order = draft.order;
    order.side = draft.ticket.side;
    // Stored before the lookup, so that the log line for an unknown code can still quote it.
    order.code = Trim(draft.ticket.code);
    const auto quote = m_quotes.find(order.code);
    if (quote == m_quotes.end())
        return Refusal{"unknown stock code", "证券代码不存在"};
    order.name = quote->second.name;
    return std::nullopt;
}

auto PaperAccount::WholeQuantity(Draft& draft) const -> std::optional<Refusal> {
    const std::string text = Trim(draft.ticket.quantity);
    const auto quantity = ReadInteger(text);
    if (!quantity || *quantity <= 0)
        return Refusal{"quantity " + Quoted(text) + " is not a positive whole number", "委托数量不正确"};
    draft.order.quantity = *quantity;
    return std::nullopt;
}

// A limit order at its own price, a market order at the best counter price;
// either fills at the counter price when it meets it.
auto PaperAccount::Priced(Draft& draft) const -> std::optional<Refusal> {
    Order& order = draft.order;
    const bool buy = order.side == Side::Buy;
    const auto& types = OrderTypesFor(order.code);
    const int type = draft.ticket.type;
    // An index outside this code's list falls back to 0, so the order is then treated as a limit
    // order and needs a valid price.
    order.type = type >= 0 && type < static_cast<int>(types.size()) ? type : 0;
    order.typeName = types[static_cast<std::size_t>(order.type)];
    // at() finds the code because KnownCode has already passed.
    const Quote& quote = m_quotes.at(order.code);
    const std::optional<Fen> best = ParsePrice(buy ? quote.ask[0] : quote.bid[0]);
    if (order.type == 0) {
        const std::string text = Trim(draft.ticket.price);
        const std::optional<Fen> limit = ParsePrice(text);
        if (!limit)
            return Refusal{"price " + Quoted(text) + " is not a valid price", "委托价格不正确"};
        order.price = *limit;
        order.limit = *limit;
    } else if (best) {
        order.price = *best;
    } else {
        return Refusal{std::string("no ") + (buy ? "ask" : "bid") + " for a market order",
                       "没有对手方报价，市价委托失败"};
    }
    // With a best ask of 10.20, a buy at 10.50 fills at 10.20, while a buy at 10.00 leaves fill
    // empty and waits. A market order takes the best price as its own and so always meets it.
    if (best && (buy ? order.price >= *best : order.price <= *best))
        draft.fill = best;
    return std::nullopt;
}

auto PaperAccount::RoundLot(Draft& draft) const -> std::optional<Refusal> {
    const std::int64_t quantity = draft.order.quantity;
    if (quantity % kLot != 0)
        return Refusal{"buy quantity " + std::to_string(quantity) + " is not a multiple of 100",
                       "买入数量必须是100股的整数倍"};
    return std::nullopt;
}

// A buy holds its cost from the moment it is placed: at the fill price when
// it fills, else at its limit.
auto PaperAccount::EnoughCash(Draft& draft) const -> std::optional<Refusal> {
    // Must be the same sum that Reserve takes. 200 shares at 1020 fen need 204000, shown as
    // 2040.00.
    const Fen needed = draft.order.quantity * draft.fill.value_or(draft.order.price);
    if (needed > m_cash)
        return Refusal{"quantity " + std::to_string(draft.order.quantity) + " needs " + FormatFen(needed) +
                           ", cash is " + FormatFen(m_cash),
                       "可用资金不足"};
    return std::nullopt;
}

auto PaperAccount::EnoughShares(Draft& draft) const -> std::optional<Refusal> {
    // A code that is not held has 0 available, so it is refused here. Reserve depends on this when
    // it uses the holding without a null check.
    const std::int64_t available = MaxSellable(draft.order.code);
    if (draft.order.quantity > available)
        return Refusal{
            "quantity " + std::to_string(draft.order.quantity) + " exceeds available " + std::to_string(available),
            "可用股份不足"};
    return std::nullopt;
}

auto PaperAccount::OddLotSoldWhole(Draft& draft) const -> std::optional<Refusal> {
    const std::int64_t quantity = draft.order.quantity;
    // With 250 available, selling 200 or 250 passes, but 150 or 50 is refused.
    if (quantity % kLot != 0 && quantity != MaxSellable(draft.order.code))
        return Refusal{"odd lot " + std::to_string(quantity) + " only when selling all available",
                       "零股须一次全部卖出"};
    return std::nullopt;
}

void PaperAccount::Reserve(const Draft& draft) {
    const Order& order = draft.order;
    if (order.side == Side::Buy)
        m_cash -= order.quantity * draft.fill.value_or(order.price);
    else
        HoldingOf(order.code)->available -= order.quantity;
}

int PaperAccount::Book(Draft& draft, std::uint32_t millis) {
    Order& order = draft.order;
    // The number is the order's position plus one, which stays unique as long as orders are never
    // removed from m_orders. Cancelled ones stay in the list with a new status.
    order.number = static_cast<int>(m_orders.size()) + 1;
    order.millis = millis;
    m_orders.push_back(order);
    m_log("order #" + std::to_string(order.number) + " " + SideName(order.side) + " " + order.code + " " + order.name +
          " " + order.typeName + " price " + FormatFen(order.price) + " qty " + std::to_string(order.quantity));
    // Fill gets the stored copy, not the draft, so that the status and price it sets are kept.
    if (draft.fill)
        Fill(m_orders.back(), *draft.fill);
    else
        m_log("open #" + std::to_string(order.number) + " waits at " + FormatFen(order.price));
    return order.number;
}

void PaperAccount::Fill(Order& order, Fen price) {
    order.status = OrderStatus::Filled;
    order.price = price;
    Holding* h = HoldingOf(order.code);
    if (order.side == Side::Buy) {
        // The holding starts at zero balance, so the average below comes out as the fill price.
        if (h == nullptr) {
            m_holdings.push_back({order.code, order.name, 0, 0, price});
            h = &m_holdings.back();
        }
        const std::int64_t total = h->balance + order.quantity;
        // The average cost weighted by shares, rounded down to a fen: 100 at 1000 and 200 more at
        // 1300 give 360000 / 300 = 1200. It needs the old balance, so it comes before the update.
        // The cash was already taken by Reserve, and available is not raised, so bought shares
        // count as frozen.
        h->cost = total == 0 ? price : (h->cost * h->balance + price * order.quantity) / total;
        h->balance = total;
    } else {
        // Reserve has already lowered available; the balance follows now that the shares are gone.
        h->balance -= order.quantity;
        m_cash += order.quantity * price;
        // Erasing invalidates h, so nothing after this may use it.
        if (h->balance <= 0)
            std::erase_if(m_holdings, [&](const Holding& x) { return x.code == order.code; });
    }
    m_log("fill #" + std::to_string(order.number) + " " + SideName(order.side) + " " + order.code + " qty " +
          std::to_string(order.quantity) + " at " + FormatFen(price) + "; cash " + FormatFen(m_cash));
}

// ---- cancelling

int PaperAccount::Cancel(CancelScope scope) {
    // Found before anything is cancelled. It is the newest order still open, not the newest
    // placed: with 1 and 2 open and 3 filled it is 2. If none is open it stays 0, which matches no
    // order.
    int last = 0;
    for (const Order& o : m_orders) {
        if (o.status == OrderStatus::Open)
            last = o.number;
    }
    auto inScope = [&](const Order& o) {
        switch (scope) {
            case CancelScope::Buys:
                return o.side == Side::Buy;
            case CancelScope::Sells:
                return o.side == Side::Sell;
            case CancelScope::Last:
                return o.number == last;
            case CancelScope::All:
                break;
        }
        return true;
    };
    int cancelled = 0;
    for (Order& o : m_orders) {
        if (o.status == OrderStatus::Open && inScope(o)) {
            CancelOrder(o);
            ++cancelled;
        }
    }
    if (cancelled == 0)
        m_log(std::string("cancel ") + CancelScopeName(scope) + ": nothing to cancel");
    return cancelled;
}

// A buy gives back what it held at its limit; a sell its shares.
void PaperAccount::CancelOrder(Order& order) {
    order.status = OrderStatus::Cancelled;
    if (order.side == Side::Buy) {
        // An open order has no fill price, so Reserve took quantity times this same price.
        m_cash += order.quantity * order.price;
    } else if (Holding* h = HoldingOf(order.code)) {
        h->available += order.quantity;
    }
    m_log("cancel #" + std::to_string(order.number) + " " + SideName(order.side) + " " + order.code + " qty " +
          std::to_string(order.quantity) + " at " + FormatFen(order.price));
}

// ---- reading the account

std::int64_t PaperAccount::MaxBuyable(const std::string& code) const {
    const auto quote = m_quotes.find(code);
    if (quote == m_quotes.end())
        return 0;
    // Values the purchase at the best ask, or at the last price when there is no ask, whatever
    // limit the user typed.
    auto price = ParsePrice(quote->second.ask[0]);
    if (!price)
        price = ParsePrice(quote->second.last);
    if (!price || m_cash <= 0)
        return 0;
    // Whole division drops the odd shares: 1000000 fen at 1230 buys 813, which becomes 8 lots, or
    // 800.
    return m_cash / *price / kLot * kLot;
}

std::int64_t PaperAccount::MaxSellable(const std::string& code) const {
    const Holding* h = FindHolding(code);
    return h == nullptr ? 0 : h->available;
}

// The pointer leads into m_holdings and is valid only until a holding is added or removed.
const Holding* PaperAccount::FindHolding(std::string_view code) const {
    for (const Holding& h : m_holdings) {
        if (h.code == code)
            return &h;
    }
    return nullptr;
}

Holding* PaperAccount::HoldingOf(const std::string& code) {
    // Reuses the const search; dropping const is legal because this method runs on a non-const
    // account.
    return const_cast<Holding*>(std::as_const(*this).FindHolding(code));
}

std::vector<Order> PaperAccount::OpenOrders() const {
    std::vector<Order> out;
    for (const Order& o : m_orders) {
        if (o.status == OrderStatus::Open)
            out.push_back(o);
    }
    return out;
}

std::string PaperAccount::HoldingsText() const {
    std::string text =
        "证券代码\t证券名称\t股票余额\t可用余额\t冻结数量\t参考成本价\t市价\t参考盈亏\t市值\t交易市场\r\n";
    for (const Holding& h : m_holdings) {
        const auto quote = m_quotes.find(h.code);
        // Without a usable last price the cost stands in, so the profit shows as 0.00.
        const Fen price = quote == m_quotes.end() ? h.cost : ParsePrice(quote->second.last).value_or(h.cost);
        const std::int64_t frozen = h.balance - h.available;
        text += h.code + "\t" + h.name + "\t" + std::to_string(h.balance) + "\t" + std::to_string(h.available) + "\t" +
                std::to_string(frozen < 0 ? 0 : frozen) + "\t" + FormatFen(h.cost) + "\t" + FormatFen(price) + "\t" +
                FormatFen((price - h.cost) * h.balance) + "\t" + FormatFen(price * h.balance) + "\t" +
                (h.code.front() == '6' ? "上海Ａ股" : "深圳Ａ股") + "\r\n";
    }
    return text;
}

std::string PaperAccount::StateText() const {
    std::string text = "cash " + FormatFen(m_cash) + "\n";
    for (const Holding& h : m_holdings)
        text += "holding " + h.code + " " + h.name + " balance " + std::to_string(h.balance) + " available " +
                std::to_string(h.available) + "\n";
    for (const Order& o : m_orders) {
        // Indexed by the status value, so the words must keep the order of the enum.
        static const char* status[] = {"open", "filled", "cancelled"};
        text += "order #" + std::to_string(o.number) + " " + SideName(o.side) + " " + o.code + " " + o.typeName +
                " price " + FormatFen(o.price) + " qty " + std::to_string(o.quantity) + " " +
                status[static_cast<int>(o.status)] + "\n";
    }
    return text;
}

}  // namespace kb::sim
