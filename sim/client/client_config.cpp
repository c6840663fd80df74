#include <cmath>
#include <map>
#include <set>

#include "core/number.h"
#include "core/text.h"
#include "sim/client/trading_client.h"

namespace kb::sim {

namespace {

constexpr int kMaxExtraControls = 20000;

bool IsPriceLevel(const std::string& text) {
    return text == "-" || ParsePrice(text).has_value();
}

std::optional<std::int64_t> ReadCount(const std::string& text) {
    const auto value = ReadInteger(text);
    if (!value || *value < 0)
        return std::nullopt;
    return *value;
}

}  // namespace

ClientConfig ClientConfig::Example() {
    ClientConfig c;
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
    c.holdings.push_back({"600000", "浦发银行", 5000, 5000, 980});
    c.holdings.push_back({"000002", "万科A", 2300, 2300, 1020});
    return c;
}

ConfigResult ParseClientConfig(std::string_view text, ClientConfig base) {
    ConfigResult result{std::move(base), {}, {}};
    ClientConfig& c = result.config;
    static const std::set<std::string> pages = {"order", "buy", "sell", "cancel", "query"};
    int lineNumber = 0;
    for (const std::string& rawLine : SplitLines(text)) {
        ++lineNumber;
        std::string line = Trim(rawLine);
        if (line.empty() || line.front() == '#')
            continue;
        const auto space = line.find_first_of(" \t");
        const std::string key = line.substr(0, space);
        const std::string value = space == std::string::npos ? std::string() : Trim(line.substr(space));
        const std::vector<std::string> fields = SplitQuoted(value, " \t");
        auto error = [&](const std::string& what) {
            result.errors.push_back("line " + std::to_string(lineNumber) + ": " + what + ": " + line);
        };
        auto delay = [&](std::uint32_t& target) {
            const auto ms = ReadInteger(value);
            if (!ms || *ms < 0 || *ms > 5000)
                error("expected milliseconds 0-5000");
            else
                target = static_cast<std::uint32_t>(*ms);
        };
        if (key == "title") {
            c.title = value;
        } else if (key == "cash") {
            const auto number = ReadNumber(value);
            if (!number || *number < 0 || *number > 1e12)
                error("expected an amount in yuan");
            else
                c.cash = std::llround(*number * 100);
        } else if (key == "account") {
            c.account = value;
        } else if (key == "trade-password") {
            c.tradePassword = value;
        } else if (key == "comm-password") {
            c.commPassword = value;
        } else if (key == "start") {
            if (value == "main" || value == "login")
                c.startLoggedIn = value == "main";
            else
                error("expected main or login");
        } else if (key == "login-edits") {
            if (value == "enabled" || value == "disabled")
                c.loginEditsDisabled = value == "disabled";
            else
                error("expected enabled or disabled");
        } else if (key == "switch-delay") {
            delay(c.pageSwitchDelayMs);
        } else if (key == "quote-delay") {
            delay(c.quoteDelayMs);
        } else if (key == "noise-page" || key == "noise-main") {
            const auto count = ReadInteger(value);
            if (!count || *count < 0 || *count > kMaxExtraControls)
                error("expected a number of controls 0-20000");
            else
                (key == "noise-page" ? c.extraPageControls : c.extraMainControls) = *count;
        } else if (key == "start-page") {
            if (pages.count(value) != 0)
                c.startPage = value;
            else
                error("unknown page");
        } else if (key == "answer") {
            static const std::map<std::string, Answer> answers = {{"none", Answer::None},
                                                                  {"confirm", Answer::Confirm},
                                                                  {"result", Answer::Result},
                                                                  {"error", Answer::Error}};
            const auto it = answers.find(value);
            if (it != answers.end())
                c.answer = it->second;
            else
                error("expected none, confirm, result or error");
        } else if (key == "notice") {
            c.startNotice = value;
        } else if (key == "clear-holdings") {
            c.holdings.clear();
        } else if (key == "clear-quotes") {
            c.quotes.clear();
        } else if (key == "holding") {
            const char* holdingForm = "expected CODE NAME BALANCE AVAILABLE COST (available not above balance)";
            if (fields.size() != 5) {
                error(holdingForm);
                continue;
            }
            const auto balance = ReadCount(fields[2]);
            const auto available = ReadCount(fields[3]);
            const auto cost = ParsePrice(fields[4]);
            if (!balance || !available || !cost || available.value() > balance.value()) {
                error(holdingForm);
                continue;
            }
            std::erase_if(c.holdings, [&](const Holding& h) { return h.code == fields[0]; });
            c.holdings.push_back({fields[0], fields[1], balance.value(), available.value(), cost.value()});
        } else if (key == "quote") {
            bool ok = fields.size() == 13;
            for (std::size_t i = 2; ok && i < 13; ++i)
                ok = IsPriceLevel(fields[i]);
            if (!ok) {
                error("expected CODE NAME ASK1..ASK5 BID1..BID5 LAST");
                continue;
            }
            Quote q;
            q.name = fields[1];
            for (std::size_t i = 0; i < 5; ++i) {
                q.ask[i] = fields[2 + i];
                q.bid[i] = fields[7 + i];
            }
            q.last = fields[12];
            c.quotes[fields[0]] = q;
        } else {
            result.other.emplace_back(key, value);
        }
    }
    return result;
}

}  // namespace kb::sim
