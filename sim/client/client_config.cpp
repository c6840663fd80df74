#include <cmath>
#include <functional>
#include <map>
#include <set>

#include "core/number.h"
#include "core/text.h"
#include "sim/client/trading_client.h"

namespace kb::sim {

namespace {

// The message in SetControlCount spells this limit out, so the two must change together.
constexpr int kMaxExtraControls = 20000;

// A level may be "-", as in a quote where nobody sells. The text is only checked here, not
// converted.
bool IsPriceLevel(const std::string& text) {
    return text == "-" || ParsePrice(text).has_value();
}

// Zero is allowed; a negative number gives nullopt just like text that is no number, so callers
// need one test.
std::optional<std::int64_t> ReadCount(const std::string& text) {
    const auto value = ReadInteger(text);
    if (!value || *value < 0)
        return std::nullopt;
    return *value;
}

// A line's value, and its fields as the quoted splitter reads them.
struct Value {
    // Both members are references into the parser's loop, so a setter must copy what it wants to
    // keep.
    const std::string& text;
    const std::vector<std::string>& fields;
};
// Sets what a key names from its value; nullptr, or what the value should
// have been.
using Setter = const char* (*)(ClientConfig&, const Value&);

// The member is a template argument, so each text key gets a function of its own with the plain
// Setter signature the table needs. The whole value is taken, inner spaces included, and an empty
// one is accepted.
template <std::string ClientConfig::*Member>
const char* SetText(ClientConfig& c, const Value& v) {
    c.*Member = v.text;
    return nullptr;
}

template <std::uint32_t ClientConfig::*Member>
const char* SetDelay(ClientConfig& c, const Value& v) {
    const auto ms = ReadInteger(v.text);
    // The range is checked before the cast, which would turn a negative number into a huge delay.
    if (!ms || *ms < 0 || *ms > 5000)
        return "expected milliseconds 0-5000";
    c.*Member = static_cast<std::uint32_t>(*ms);
    return nullptr;
}

template <int ClientConfig::*Member>
const char* SetControlCount(ClientConfig& c, const Value& v) {
    const auto count = ReadInteger(v.text);
    if (!count || *count < 0 || *count > kMaxExtraControls)
        return "expected a number of controls 0-20000";
    c.*Member = *count;
    return nullptr;
}

const char* SetCash(ClientConfig& c, const Value& v) {
    const auto number = ReadNumber(v.text);
    if (!number || *number < 0 || *number > 1e12)
        return "expected an amount in yuan";
    // Cash is kept in hundredths of a yuan. Rounding matters: 0.29 * 100 is slightly under 29 in
    // floating point, and cutting it off would give 28.
    c.cash = std::llround(*number * 100);
    return nullptr;
}

const char* SetStart(ClientConfig& c, const Value& v) {
    if (v.text != "main" && v.text != "login")
        return "expected main or login";
    c.startLoggedIn = v.text == "main";
    return nullptr;
}

const char* SetLoginEdits(ClientConfig& c, const Value& v) {
    if (v.text != "enabled" && v.text != "disabled")
        return "expected enabled or disabled";
    // The field holds the opposite of the key's sense: "enabled" stores false.
    c.loginEditsDisabled = v.text == "disabled";
    return nullptr;
}

const char* SetStartPage(ClientConfig& c, const Value& v) {
    static const std::set<std::string> pages = {"order", "buy", "sell", "cancel", "query"};
    if (pages.count(v.text) == 0)
        return "unknown page";
    c.startPage = v.text;
    return nullptr;
}

const char* SetAnswer(ClientConfig& c, const Value& v) {
    static const std::map<std::string, Answer> answers = {
        {"none", Answer::None}, {"confirm", Answer::Confirm}, {"result", Answer::Result}, {"error", Answer::Error}};
    const auto it = answers.find(v.text);
    if (it == answers.end())
        return "expected none, confirm, result or error";
    c.answer = it->second;
    return nullptr;
}

// Drops the base config's holdings and those of earlier lines alike, so it belongs before the
// holding lines that should stay. Text after the key is ignored.
const char* ClearHoldings(ClientConfig& c, const Value&) {
    c.holdings.clear();
    return nullptr;
}

const char* ClearQuotes(ClientConfig& c, const Value&) {
    c.quotes.clear();
    return nullptr;
}

// A holding replaces one of the same code.
const char* AddHolding(ClientConfig& c, const Value& v) {
    const char* form = "expected CODE NAME BALANCE AVAILABLE COST (available not above balance)";
    // The count comes first because the indexes below rely on it.
    if (v.fields.size() != 5)
        return form;
    const auto balance = ReadCount(v.fields[2]);
    const auto available = ReadCount(v.fields[3]);
    const auto cost = ParsePrice(v.fields[4]);
    if (!balance || !available || !cost || *available > *balance)
        return form;
    // Reached only once the whole line has passed, so a bad line leaves the earlier holding alone.
    // A replaced holding moves to the end of the list.
    std::erase_if(c.holdings, [&](const Holding& h) { return h.code == v.fields[0]; });
    c.holdings.push_back({v.fields[0], v.fields[1], *balance, *available, *cost});
    return nullptr;
}

const char* SetQuote(ClientConfig& c, const Value& v) {
    // Field 0 is the code, 1 the name, 2-6 the asks, 7-11 the bids and 12 the last price. The loop
    // tests ok first, so a line with too few fields is never indexed.
    bool ok = v.fields.size() == 13;
    for (std::size_t i = 2; ok && i < 13; ++i)
        ok = IsPriceLevel(v.fields[i]);
    if (!ok)
        return "expected CODE NAME ASK1..ASK5 BID1..BID5 LAST";
    Quote q;
    q.name = v.fields[1];
    for (std::size_t i = 0; i < 5; ++i) {
        q.ask[i] = v.fields[2 + i];
        q.bid[i] = v.fields[7 + i];
    }
    q.last = v.fields[12];
    // A second quote for the same code replaces the first entirely.
    c.quotes[v.fields[0]] = q;
    return nullptr;
}

struct Key {
    ConfigKeyHelp help;
    Setter set;
};

// The one table of the keys: the parser reads it, and tradesim's --help
// prints it.
const Key kKeys[] = {
    {{"title", "TEXT", "the main window's title (网上股票交易系统5.0)"}, SetText<&ClientConfig::title>},
    {{"cash", "YUAN", "the account's cash (100000)"}, SetCash},
    {{"account", "TEXT", "the account the login window takes"}, SetText<&ClientConfig::account>},
    {{"trade-password", "TEXT", "the trading password it takes"}, SetText<&ClientConfig::tradePassword>},
    {{"comm-password", "TEXT", "the communication password it takes"}, SetText<&ClientConfig::commPassword>},
    {{"start", "main|login", "open the main window, or the login window first"}, SetStart},
    {{"login-edits", "enabled|disabled", "the login window's password boxes take no text while disabled"},
     SetLoginEdits},
    {{"switch-delay", "MS", "from F6 (or another page key) until the page shows, 0-5000 (150)"},
     SetDelay<&ClientConfig::pageSwitchDelayMs>},
    {{"quote-delay", "MS", "from a code set until the quote labels are filled, 0-5000 (40)"},
     SetDelay<&ClientConfig::quoteDelayMs>},
    {{"noise-page", "N", "hidden controls in the order page ahead of its own, up to 20000"},
     SetControlCount<&ClientConfig::extraPageControls>},
    {{"noise-main", "N", "hidden controls in the main window ahead of the page, up to 20000"},
     SetControlCount<&ClientConfig::extraMainControls>},
    {{"start-page", "order|buy|sell|cancel|query", "the page the main window shows first (query)"}, SetStartPage},
    {{"answer", "none|confirm|result|error", "what the order and cancel buttons answer with (none)"}, SetAnswer},
    {{"notice", "TEXT", "a box over the main window as it opens"}, SetText<&ClientConfig::startNotice>},
    {{"clear-holdings", "", "no holdings (before holding lines)"}, ClearHoldings},
    {{"clear-quotes", "", "no quotes (before quote lines)"}, ClearQuotes},
    {{"holding", "CODE NAME BALANCE AVAILABLE COST", "a holding, replacing one of the same code"}, AddHolding},
    {{"quote", "CODE NAME ASK1..ASK5 BID1..BID5 LAST", "a stock's five levels and last price; a level may be -"},
     SetQuote},
};

const Key* FindKey(std::string_view key) {
    for (const Key& k : kKeys) {
        if (k.help.key == key)
            return &k;
    }
    return nullptr;
}

}  // namespace

std::vector<ConfigKeyHelp> ClientConfigKeys() {
    std::vector<ConfigKeyHelp> keys;
    keys.reserve(std::size(kKeys));
    for (const Key& k : kKeys)
        keys.push_back(k.help);
    return keys;
}

ClientConfig ClientConfig::Example() {
    ClientConfig c;
    // Takes the asks before the bids, as a quote line does. In the data below the best level
    // stands first: asks rise, bids fall.
    auto quote = [](std::string name, std::array<std::string, 5> ask, std::array<std::string, 5> bid,
                    std::string last) {
        return Quote{std::move(name), std::move(ask), std::move(bid), std::move(last)};
    };
    c.quotes["600000"] = quote("浦发银行", {"10.51", "10.52", "10.53", "10.54", "10.55"},
                               {"10.50", "10.49", "10.48", "10.47", "10.46"}, "10.50");
    c.quotes["600519"] = quote("贵州茅台", {"1688.00", "1688.50", "1689.00", "1690.00", "1690.88"},
                               {"1687.99", "1687.50", "1687.00", "1686.00", "1685.00"}, "1688.00");
    c.quotes["000001"] = quote("平安银行", {"12.35", "12.36", "12.37", "12.38", "12.39"},
                               {"12.34", "12.33", "12.32", "12.31", "12.30"}, "12.34");
    c.quotes["000002"] =
        quote("万科A", {"8.02", "8.03", "8.04", "8.05", "8.06"}, {"8.01", "8.00", "7.99", "7.98", "7.97"}, "8.01");
    // The last trade between bid and ask: a limit order at the last price waits.
    c.quotes["600036"] = quote("招商银行", {"35.10", "35.11", "35.12", "35.13", "35.14"},
                               {"35.05", "35.04", "35.03", "35.02", "35.01"}, "35.08");
    // At its upper limit: nobody sells.
    c.quotes["300750"] =
        quote("宁德时代", {"-", "-", "-", "-", "-"}, {"220.00", "219.99", "219.98", "219.97", "219.96"}, "220.00");
    // Both codes held also have a quote above; keep that when changing either list.
    c.holdings.push_back({"600000", "浦发银行", 5000, 5000, 980});
    c.holdings.push_back({"000002", "万科A", 2300, 2300, 1020});
    return c;
}

ConfigResult ParseClientConfig(std::string_view text, ClientConfig base) {
    ConfigResult result{std::move(base), {}, {}};
    int lineNumber = 0;
    for (const std::string& rawLine : SplitLines(text)) {
        ++lineNumber;
        const std::string line = Trim(rawLine);
        if (line.empty() || line.front() == '#')
            continue;
        const auto space = line.find_first_of(" \t");
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : Trim(line.substr(space));
        const Key* known = FindKey(key);
        if (known == nullptr) {
            result.other.emplace_back(key, value);
            continue;
        }
        const std::vector<std::string> fields = SplitQuoted(value, " \t");
        if (const char* expected = known->set(result.config, {value, fields}))
            result.errors.push_back("line " + std::to_string(lineNumber) + ": " + expected + ": " + line);
    }
    return result;
}

}  // namespace kb::sim
