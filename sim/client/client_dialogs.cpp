// The trading client's message boxes: its answers to the order and cancel
// buttons, and notices that block its main window, in the words such clients
// use.
#include <algorithm>
#include <iterator>

#include "core/text.h"
#include "sim/client/trading_client.h"

namespace kb::sim {

namespace {

// The control IDs of a system message box.
constexpr std::int32_t kTextId = 0xFFFF;
constexpr std::int32_t kIdOk = 1;
constexpr std::int32_t kIdYes = 6;
constexpr std::int32_t kIdNo = 7;

constexpr int kBoxWidth = 320;
constexpr int kLineHeight = 22;

const char* SideText(Side side) {
    return side == Side::Buy ? "买入" : "卖出";
}

// Contract numbers as a broker hands them out, one per order of the day.
std::string ContractNumber(int order) {
    // Order numbers start at 1, so the first order of the day shows as "1001".
    return std::to_string(1000 + order);
}

}  // namespace

// Returns as soon as the box is on screen. The answer arrives later, when CloseDialog finds the
// box in m_dialogs by its window and calls onAnswer.
Hwnd TradingClient::OpenDialog(const std::string& caption, const std::vector<std::string>& lines, bool yesNo,
                               std::function<void(bool yes)> onAnswer) {
    // One line gives 40 + 22 + 70 = 132, so the top is 351 - 66 = 285. The box is centred on x
    // 450, y 351, which is the middle of the main window as OpenMain places it.
    const int height = 40 + static_cast<int>(lines.size()) * kLineHeight + 70;
    // Created hidden and shown once its controls are in, as a dialog box is.
    WindowHints box{290, 351 - height / 2, kBoxWidth, height, false};
    Dialog dialog;
    dialog.caption = caption;
    dialog.onAnswer = std::move(onAnswer);
    dialog.window = Create(0, "#32770", 0, caption, box);
    int y = 20;
    for (const std::string& line : lines) {
        Create(dialog.window, "Static", kTextId, line, {20, y, kBoxWidth - 40, 20});
        y += kLineHeight;
    }
    y += 12;
    if (yesNo) {
        dialog.yes = Create(dialog.window, "Button", kIdYes, "是(&Y)", {60, y, 90, 28});
        dialog.no = Create(dialog.window, "Button", kIdNo, "否(&N)", {170, y, 90, 28});
        m_names[dialog.yes] = "DialogYesButton";
        m_names[dialog.no] = "DialogNoButton";
    } else {
        // The single button of a notice is kept in dialog.yes, and dialog.no stays as it was
        // initialised.
        dialog.yes = Create(dialog.window, "Button", kIdOk, "确定", {115, y, 90, 28});
        m_names[dialog.yes] = "DialogOkButton";
    }
    m_names[dialog.window] = "Dialog";
    // m_main is still 0 if a box opens before the main window exists.
    if (m_main != 0)
        m_host.SetEnabled(m_main, false);
    // The local dialog is moved from here, so the code below reads the window from
    // m_dialogs.back().
    m_dialogs.push_back(std::move(dialog));
    m_host.SetVisible(m_dialogs.back().window, true);
    std::string shown;
    for (const std::string& line : lines)
        shown += (shown.empty() ? "" : " | ") + line;
    Log("dialog " + caption + " shown: " + shown);
    return m_dialogs.back().window;
}

void TradingClient::CloseDialog(Hwnd window, bool yes) {
    const auto it =
        std::find_if(m_dialogs.begin(), m_dialogs.end(), [&](const Dialog& d) { return d.window == window; });
    // A window that is no open dialog is ignored, so answering the same box twice runs its
    // callback once.
    if (it == m_dialogs.end())
        return;
    // The entry is taken out of the list before anything else happens. The callback may open
    // another box, which changes m_dialogs and would invalidate the iterator.
    Dialog dialog = std::move(*it);
    m_dialogs.erase(it);
    for (Hwnd w : {dialog.window, dialog.yes, dialog.no})
        m_names.erase(w);
    m_host.DestroyHostWindow(dialog.window);
    // With boxes stacked, the main window stays disabled until the last one closes. This must come
    // before the callback: a notice opened there disables the window again, and enabling it
    // afterwards would undo that.
    if (m_dialogs.empty() && m_main != 0)
        m_host.SetEnabled(m_main, true);
    Log("dialog " + dialog.caption + " answered " + (yes ? "yes" : "no"));
    if (dialog.onAnswer)
        dialog.onAnswer(yes);
}

bool TradingClient::OnCloseRequest(Hwnd window) {
    const bool ours =
        std::any_of(m_dialogs.begin(), m_dialogs.end(), [&](const Dialog& d) { return d.window == window; });
    // The close box counts as "no", so closing an order confirmation places nothing.
    if (ours)
        CloseDialog(window, false);
    return ours;
}

Hwnd TradingClient::ShowNotice(const std::string& caption, const std::vector<std::string>& lines) {
    return OpenDialog(caption, lines, false, nullptr);
}

std::vector<Hwnd> TradingClient::Dialogs() const {
    std::vector<Hwnd> out;
    out.reserve(m_dialogs.size());
    // Reversed, so the box opened last comes first.
    std::transform(m_dialogs.rbegin(), m_dialogs.rend(), std::back_inserter(out),
                   [](const Dialog& dialog) { return dialog.window; });
    return out;
}

void TradingClient::OrderButton(Side side) {
    switch (m_config.answer) {
        case Answer::None:
            PlaceOrder(side);
            return;
        case Answer::Result:
            PlaceAndAnswer(side);
            return;
        case Answer::Error:
            Log(std::string("reject ") + SideName(side) + ": outside trading hours");
            ShowNotice("提示", {"委托失败：当前时间不允许委托"});
            return;
        // Confirm alone leaves the switch; the code below builds its question.
        case Answer::Confirm:
            break;
    }
    const SideControls& c = Controls(side);
    const std::string code = Trim(m_host.GetText(c.code));
    const auto quote = m_config.quotes.find(code);
    const std::string name = quote == m_config.quotes.end() ? std::string() : quote->second.name;
    const auto& types = OrderTypesFor(code);
    // The list depends on the code, so an index can outlive its list. Type 4 fits the six Shenzhen
    // entries but not the three Shanghai ones, and is then shown as type 0, the limit order.
    const int type = c.appliedType < static_cast<int>(types.size()) ? c.appliedType : 0;
    std::vector<std::string> lines = {std::string("操作类别：") + SideText(side), "证券代码：" + code,
                                      "证券名称：" + name};
    if (type == 0)
        lines.push_back("委托价格：" + Trim(m_host.GetText(c.price)));
    else
        lines.push_back("委托方式：" + types[static_cast<std::size_t>(type)]);
    lines.push_back("委托数量：" + Trim(m_host.GetText(c.quantity)));
    lines.push_back("您是否确认以上委托？");
    // The callback carries the side and not the values shown; PlaceAndAnswer starts from the side
    // again. It runs after the box is gone, so its result notice can open as a new box.
    OpenDialog("委托确认", lines, true, [this, side](bool yes) {
        if (yes)
            PlaceAndAnswer(side);
    });
}

void TradingClient::PlaceAndAnswer(Side side) {
    const Placement placed = PlaceOrder(side);
    // Number 0 marks a refusal, and the text to show is then in placed.refusal.
    if (placed.number == 0) {
        ShowNotice("提示", {"委托失败：" + placed.refusal});
        return;
    }
    ShowNotice("提示", {std::string("您的") + SideText(side) + "委托已成功提交，",
                        "合同编号：" + ContractNumber(placed.number)});
}

void TradingClient::CancelButton(CancelScope scope) {
    if (m_config.answer == Answer::Error) {
        Log(std::string("cancel ") + CancelScopeName(scope) + ": refused outside trading hours");
        ShowNotice("提示", {"撤单失败：当前时间不允许撤单"});
        return;
    }
    // Confirm asks no question for a cancel: it acts at once and reports the count, as Result
    // does. None cancels too, but shows nothing.
    const int cancelled = CancelOrders(scope);
    if (m_config.answer == Answer::None)
        return;
    if (cancelled == 0)
        ShowNotice("提示", {"没有可撤销的委托"});
    else
        ShowNotice("提示", {"撤单委托已提交，共" + std::to_string(cancelled) + "笔"});
}

}  // namespace kb::sim
