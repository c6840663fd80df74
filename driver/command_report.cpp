/*
 * Words a finished command for the trader and the journal, and decides which of the two hear of
 * it. NoticeBody and Outcome test the report in the same order: refused input, then a stop reason,
 * then the client's dialogs, then whether a button was pressed. Reporter writes the journal first
 * and remembers the trouble it has told, so that a lasting failure does not repeat its notice.
 */
#include "driver/command_report.h"

#include "driver/client_ready.h"
#include "driver/order_journal.h"

namespace kb::driver {

namespace {

constexpr std::string_view kNotSent = "没有发送：";
constexpr std::string_view kNoAnswer = "已按下委托按钮，交易系统没有提示";
constexpr std::string_view kNoAnswerToCancel = "已按下撤单按钮，交易系统没有提示";
constexpr std::string_view kFilledIn = "已填入委托页面，没有按下委托按钮";

std::string Unanswered(const CommandReport& report) {
    if (!report.buttonPressed)
        return std::string(kFilledIn);
    return std::string(report.cancel ? kNoAnswerToCancel : kNoAnswer);
}

std::string Answers(const CommandReport& report, std::string_view separator) {
    std::string text;
    for (const ClientDialog& dialog : report.answers)
        text += (text.empty() ? "" : std::string(separator)) + DialogText(dialog);
    return text;
}

// A stop, a refusal or a dialog each make a report worth a notice even though no button was
// pressed.
bool OnlyFilledIn(const CommandReport& report) {
    return report.notSent.empty() && !report.clientElevated && !report.buttonPressed && report.answers.empty();
}

}  // namespace

std::string NoticeTitle(const CommandReport& report) {
    std::string title = report.command;
    if (!report.code.empty())
        title += " " + report.code;
    if (!report.quantity.empty())
        title += " " + report.quantity + "股";
    return title;
}

std::string NoticeBody(const CommandReport& report) {
    if (report.clientElevated)
        return std::string(ready_text::kElevated);
    if (!report.notSent.empty())
        return "没有发送。" + report.notSent;
    if (!report.answers.empty())
        return Answers(report, "\n");
    return Unanswered(report);
}

std::string Outcome(const CommandReport& report) {
    if (report.clientElevated)
        return std::string(kNotSent) + "交易系统以管理员身份运行，拒绝了输入";
    if (!report.notSent.empty())
        return std::string(kNotSent) + report.notSent;
    // The notice puts each dialog on its own line; here " / " joins them, and DialogText has
    // already removed the breaks inside them, so the answer stays on one line.
    if (!report.answers.empty())
        return Answers(report, " / ");
    return Unanswered(report);
}

std::string SeriesNoticeTitle(const std::string& command, std::size_t orders) {
    return command + " " + std::to_string(orders) + "只股票";
}

std::string SeriesNoticeBody(const std::vector<CommandReport>& orders) {
    std::string body;
    for (const CommandReport& order : orders) {
        if (!body.empty())
            body += '\n';
        // Outcome rather than NoticeBody, so an order with several answers still takes a single
        // line.
        body += order.code + " " + order.quantity + "股：" + Outcome(order);
    }
    return body;
}

void Reporter::Report(const CommandReport& report) {
    if (report.journal && m_journal != nullptr) {
        // Told once while the file stays closed to the bar, and again the
        // next time it is.
        const bool written = m_journal->Write(report);
        if (!written && !m_toldJournalFailure)
            m_notify("无法写入委托日志", m_journal->PathFor(report.time));
        // A successful write arms the notice again: failed, failed, written, failed tells the
        // trader at the first and the last.
        m_toldJournalFailure = !written;
    }
    if (report.clientElevated) {
        if (!m_toldElevated)
            m_notify(std::string(ready_text::kElevatedTitle), std::string(ready_text::kElevated));
        m_toldElevated = true;
        // Later refused commands end here without a notice; they are still journalled above when
        // the report asks for it.
        return;
    }
    if (report.notice && !OnlyFilledIn(report))
        m_notify(NoticeTitle(report), NoticeBody(report));
}

}  // namespace kb::driver
