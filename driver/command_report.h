#pragma once

#include <functional>
#include <string>
#include <vector>

#include "driver/client_dialog.h"
#include "platform/types.h"

namespace kb::driver {

class OrderJournal;

enum class OrderSide { None, Buy, Sell };

// What became of one command that reached the client or was stopped before
// it: one row of the order journal, and what the trader is told.
struct CommandReport {
    platform::LocalTime time;  // as the command started
    // The trader's name for it: "买入", "卖出", "一键清仓", "撤买", ...
    std::string command;
    std::string code;
    std::string name;
    OrderSide side = OrderSide::None;
    std::string orderType;  // the client's item text, "限价委托"
    std::string price;
    std::string quantity;
    // The order or cancel button was pressed.
    bool buttonPressed = false;
    // A cancel: its button is one of the client's cancel buttons.
    bool cancel = false;
    // Why nothing reached the client; empty when the command sent its input.
    std::string notSent;
    // The client refused the input as one run as administrator does.
    bool clientElevated = false;
    // The client's dialogs after the button, as they appeared.
    std::vector<ClientDialog> answers;

    // Where it goes: a command that reaches for the client is journalled
    // (a holdings read or a quantity tool is not: they order nothing), and
    // told in a notice unless the trader is told otherwise (a message box
    // the command shows, or the one notice at the end of a series).
    bool journal = true;
    bool notice = true;
};

// The notice at the end of a series of orders (one sell per holding): a
// line per order with its code, quantity and outcome.
std::string SeriesNoticeTitle(const std::string& command, std::size_t orders);
std::string SeriesNoticeBody(const std::vector<CommandReport>& orders);

// The notice's title: the command with its code and quantity, "买入 600000
// 1000股"; the command alone when it has neither.
std::string NoticeTitle(const CommandReport& report);
// The client's own words, or why nothing was sent, or what was done.
std::string NoticeBody(const CommandReport& report);
// The journal's last column: the client's answer or why nothing was sent.
std::string Outcome(const CommandReport& report);

// Journals a report and tells the trader through notify what there is to
// tell, as the report asks: an order only filled in on the page (the trader
// sees it there) is not announced, and that the client runs as administrator
// is said once per run, whatever the report asks.
// A journal that cannot be written never stops a command; the trader is told
// once.
class Reporter {
public:
    using Notify = std::function<void(const std::string& title, const std::string& body)>;
    // journal may be null: nothing is written.
    Reporter(OrderJournal* journal, Notify notify) : m_journal(journal), m_notify(std::move(notify)) {}

    void Report(const CommandReport& report);

private:
    OrderJournal* m_journal;
    Notify m_notify;
    bool m_toldElevated = false;
    bool m_toldJournalFailure = false;
};

}  // namespace kb::driver
