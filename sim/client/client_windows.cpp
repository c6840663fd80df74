// The client's windows as it builds them: the main window with its toolbar,
// function tree and page area, the pages, and the login window, with as
// many hidden controls as a real client has for the bar to search through.
#include <array>
#include <map>
#include <set>
#include <utility>

#include "sim/client/trading_client.h"

namespace kb::sim {

namespace {

// The client's own control IDs on the two-way order page.
namespace id {
constexpr std::int32_t kStatic = -1;
constexpr std::int32_t kBuyCode = 1032, kSellCode = 1035;
constexpr std::int32_t kBuyType = 1541, kSellType = 1542;
constexpr std::int32_t kBuyPrice = 1033, kSellPrice = 1058;
constexpr std::int32_t kBuyQuantity = 1034, kSellQuantity = 1039;
constexpr std::int32_t kBuyMax = 1018, kSellMax = 1019;
constexpr std::int32_t kBuyButton = 1006, kSellButton = 1008;
// Index 0 is the best price. An ID alone does not name a control: 1033 is a Static for ask four
// and an Edit for the buy price, 1032 a Static for ask five and an Edit for the buy code, so a
// search must match class and ID together.
constexpr std::array<std::int32_t, 5> kAsk{1021, 1022, 1023, 1033, 1032};
// 1018 is used by two Static controls, bid one here and kBuyMax, so even class and ID together
// leave two matches and only their order in the window tree tells them apart.
constexpr std::array<std::int32_t, 5> kBid{1018, 1025, 1026, 1035, 1036};
constexpr std::int32_t kLast = 1024;
constexpr std::int32_t kCancelAll = 30001, kCancelBuys = 30002, kCancelSells = 30003, kCancelLast = 2053;
constexpr std::int32_t kGrid = 1047;
constexpr std::int32_t kPane = 59648;  // the frame's first pane, as MFC numbers it
}  // namespace id

// Every (class, ID) pair the bar looks for; noise never takes one of them,
// or the bar's ordinals would count it.
bool IsRolePair(std::string_view className, std::int32_t controlId) {
    // Built on the first call and then kept, since Noise asks at least once for each control it
    // makes.
    static const std::set<std::pair<std::string, std::int32_t>> pairs = [] {
        std::set<std::pair<std::string, std::int32_t>> s;
        for (std::int32_t i :
             {id::kBuyCode, id::kSellCode, id::kBuyPrice, id::kSellPrice, id::kBuyQuantity, id::kSellQuantity})
            s.insert({"Edit", i});
        s.insert({"ComboBox", id::kBuyType});
        s.insert({"ComboBox", id::kSellType});
        for (std::int32_t i : id::kAsk)
            s.insert({"Static", i});
        for (std::int32_t i : id::kBid)
            s.insert({"Static", i});
        for (std::int32_t i : {id::kBuyMax, id::kSellMax, id::kLast})
            s.insert({"Static", i});
        for (std::int32_t i :
             {id::kBuyButton, id::kSellButton, id::kCancelAll, id::kCancelBuys, id::kCancelSells, id::kCancelLast})
            s.insert({"Button", i});
        s.insert({"CVirtualGridCtrl", id::kGrid});
        return s;
    }();
    return pairs.count({std::string(className), controlId}) != 0;
}

}  // namespace

// Hands the hints to the layout just before the host makes the window, because CreateHostWindow
// has no parameter for position, size or style and the layout applies them to the next window.
// Nothing may create another window between the two calls. With no layout the hints are dropped.
Hwnd TradingClient::Create(Hwnd parent, std::string_view className, std::int32_t controlId, std::string_view text,
                           const WindowHints& hints) {
    if (m_layout != nullptr)
        m_layout->NextWindow(hints);
    return m_host.CreateHostWindow(parent, className, controlId, text);
}

// Controls a real client has in numbers (toolbar buttons, hidden dialogs,
// labels) that the bar must search through and never confuse with its own.
void TradingClient::Noise(Hwnd parent, int count, int firstId, int x, int y, bool visible) {
    static const std::array<std::string_view, 6> classes = {"Static", "Button",    "Edit",
                                                            "Static", "AfxWnd42s", "ComboBox"};
    static const std::array<std::string_view, 8> texts = {"", "查询", "刷新", "0.00", "", "人民币", "--", "确定"};
    int nextId = firstId;
    for (int i = 0; i < count; ++i) {
        const std::string_view className = classes[static_cast<std::size_t>(i) % classes.size()];
        // Moves past an ID that would form a role pair with this class; the same number under
        // another class is left alone. The callers start at 2100, 3100, 4000 and 6000, so the
        // first IDs it can meet are 30001 to 30003 under Button, reached only with a very large
        // count.
        while (IsRolePair(className, nextId))
            ++nextId;
        WindowHints hints;
        hints.visible = visible;
        // Eight controls to a row: i = 9 falls in column 1 of row 1, at x + 60 and y + 22.
        hints.x = x + (i % 8) * 60;
        hints.y = y + (i / 8) * 22;
        hints.width = 56;
        hints.height = 20;
        hints.dropDownList = true;
        Create(parent, className, nextId, texts[static_cast<std::size_t>(i) % texts.size()], hints);
        ++nextId;
    }
}

// ---- windows

void TradingClient::OpenLogin() {
    // A child goes after its existing siblings, so the order of the calls below is also the order
    // in which a search meets the controls.
    WindowHints top{200, 150, 360, 230};
    m_login.window = Create(0, "#32770", 0, "用户登录", top);
    m_names[m_login.window] = "LoginWindow";
    Create(m_login.window, "Static", id::kStatic, "账  号", {20, 24, 80, 20});
    m_login.account = Create(m_login.window, "ComboBox", 1001, "", {100, 20, 220, 200});
    Create(m_login.window, "Static", id::kStatic, "交易密码", {20, 60, 80, 20});
    WindowHints pwd{100, 56, 220, 22};
    pwd.password = true;
    m_login.tradePassword = Create(m_login.window, "Edit", 1012, "", pwd);
    Create(m_login.window, "Static", id::kStatic, "通讯密码", {20, 96, 80, 20});
    pwd.y = 92;
    m_login.commPassword = Create(m_login.window, "Edit", 1013, "", pwd);
    // 1 and 2 are Win32's IDOK and IDCANCEL.
    m_login.ok = Create(m_login.window, "Button", 1, "确定(&Y)", {100, 140, 100, 28});
    m_login.cancel = Create(m_login.window, "Button", 2, "取消(&C)", {220, 140, 100, 28});
    // Names serve the journal and ControlWindow. Those of the login window go into m_names because
    // m_pageNames is emptied with the page; TryLogin takes them out again.
    m_names[m_login.account] = "AccountCombo";
    m_names[m_login.tradePassword] = "TradePasswordEdit";
    m_names[m_login.commPassword] = "CommPasswordEdit";
    m_names[m_login.ok] = "LoginOkButton";
    m_names[m_login.cancel] = "LoginCancelButton";
    // TryLogin reads a disabled box as an empty string, so a password written into one does not
    // count until the box is enabled.
    if (m_config.loginEditsDisabled) {
        m_host.SetEnabled(m_login.tradePassword, false);
        m_host.SetEnabled(m_login.commPassword, false);
    }
    Log(std::string("login window opened") + (m_config.loginEditsDisabled ? " (password boxes disabled)" : ""));
}

void TradingClient::OpenMain() {
    m_main = Create(0, "Afx:00400000:b:00010003:00000006:00000000", 0, m_config.title, {0, 62, 900, 578});
    m_names[m_main] = "MainWindow";
    // Toolbar and function tree: the bulk of a real client's controls.
    const Hwnd toolbar = Create(m_main, "AfxControlBar42s", 59419, "", {0, 0, 900, 28});
    static const std::array<std::string_view, 9> tools = {
        "买入[F1]", "卖出[F2]", "撤单[F3]", "查询[F4]", "双向委托[F6]", "刷新[F5]", "修改密码", "锁屏", "退出"};
    // IDs run from 32771 to 32779. Only the quit button's handle is kept; a click on one of the
    // others is written to the journal and does nothing more.
    for (std::size_t i = 0; i < tools.size(); ++i) {
        const Hwnd tool = Create(toolbar, "Button", 32771 + static_cast<std::int32_t>(i), tools[i],
                                 {4 + static_cast<int>(i) * 88, 2, 84, 24});
        if (tools[i] == "退出")
            m_quitButton = tool;
    }
    const Hwnd tree = Create(m_main, "AfxWnd42s", 59650, "", {0, 30, 120, 500});
    static const std::array<std::string_view, 12> items = {"买入",     "卖出",     "撤单",     "双向委托",
                                                           "查询",     "资金股份", "当日委托", "当日成交",
                                                           "历史成交", "资金明细", "新股申购", "银证转账"};
    for (std::size_t i = 0; i < items.size(); ++i)
        Create(tree, "Static", id::kStatic, items[i], {8, 8 + static_cast<int>(i) * 24, 104, 20});
    const Hwnd hidden = Create(m_main, "AfxWnd42s", 0, "", {0, 0, 0, 0, false});
    Noise(hidden, 140 + m_config.extraMainControls, 4000, 0, 0, false);
    Create(m_main, "msctls_statusbar32", 59393, "就绪", {0, 532, 900, 20});
    m_pane = Create(m_main, "AfxMDIFrame42s", id::kPane, "", {122, 30, 770, 500});
    // A hidden top-level window in which the order page is built ahead of time. It has to exist
    // before ShowPage below, since PrebuildOrderPage does nothing while m_holder is 0. It is not a
    // child of m_main, so Stop destroys it separately.
    if (m_layout != nullptr && m_layout->PrefersPrebuiltPages())
        m_holder = Create(0, "#32770", 0, "", {0, 0, 770, 500, false});
    Log("main window opened: " + m_config.title);
    // Calls ShowPage and not RequestPage, so the first page appears without the page switch delay.
    ShowPage(m_config.startPage);
    if (!m_config.startNotice.empty())
        ShowNotice("提示", {m_config.startNotice});
}

void TradingClient::BuildOtherPage(Hwnd parent, const std::string& page) {
    static const std::map<std::string, std::string> titles = {
        {"buy", "买入股票"}, {"sell", "卖出股票"}, {"cancel", "撤单"}, {"query", "资金股份查询"}};
    // A page missing from the table shows its own name as the caption.
    const auto title = titles.find(page);
    m_pageWindow = Create(parent, "#32770", 0, "", {0, 0, 770, 500});
    Create(m_pageWindow, "Static", id::kStatic, title == titles.end() ? page : title->second, {10, 8, 300, 20});
    Create(m_pageWindow, "Static", id::kStatic, "（模拟页面：双向委托请按 F6）", {10, 36, 400, 20});
    // A real page's controls, hidden: the page reads as empty, the search
    // still has them to go through.
    Noise(m_pageWindow, 60, 6000, 10, 60, false);
}

// Builds one half of the order page at horizontal position x and fills side with the handles. The
// controls sit three levels below parent, inside panel and inner, so a search has to go through
// descendants and not just children.
void TradingClient::BuildSide(Hwnd parent, SideControls& side, bool buy, int x) {
    WindowHints panelHints{x, 36, 240, 250};
    panelHints.group = true;
    const Hwnd panel = Create(parent, "#32770", 0, buy ? "买入" : "卖出", panelHints);
    const Hwnd inner = Create(panel, "#32770", 0, "", {4, 18, 232, 228});
    int y = 6;
    // Makes the caption and returns the row's top, moving y on by 30. It is called inside the
    // argument list of Create, so each caption exists before its control and precedes it among the
    // siblings. The first call returns 6 and puts the caption at 9; after five rows y is 156 and
    // the button lands at 160.
    auto row = [&](std::string_view caption) {
        Create(inner, "Static", id::kStatic, caption, {6, y + 3, 70, 20});
        const int top = y;
        y += 30;
        return top;
    };
    side.code = Create(inner, "Edit", buy ? id::kBuyCode : id::kSellCode, "", {80, row("证券代码"), 140, 22});
    WindowHints combo{80, row("报价方式"), 140, 200};
    combo.dropDownList = true;
    side.type = Create(inner, "ComboBox", buy ? id::kBuyType : id::kSellType, "", combo);
    side.price = Create(inner, "Edit", buy ? id::kBuyPrice : id::kSellPrice, "",
                        {80, row(buy ? "买入价格" : "卖出价格"), 140, 22});
    side.max = Create(inner, "Static", buy ? id::kBuyMax : id::kSellMax, "",
                      {80, row(buy ? "可买(股)" : "可卖(股)") + 3, 140, 20});
    side.quantity = Create(inner, "Edit", buy ? id::kBuyQuantity : id::kSellQuantity, "",
                           {80, row(buy ? "买入数量" : "卖出数量"), 140, 22});
    side.button = Create(inner, "Button", buy ? id::kBuyButton : id::kSellButton, buy ? "买入[B]" : "卖出[S]",
                         {80, y + 4, 100, 28});
    // Until a code is quoted the list holds the limit order alone. OnComboSelChange assumes the
    // same single entry while quotedCode is empty, so the two must change together; RefillSide
    // puts in the exchange's full list.
    m_host.SetComboItems(side.type, {"限价委托"});
    m_host.SetComboSelection(side.type, 0);
    // These names also mark which controls belong to the order page: OnKeyDown looks them up in
    // m_pageNames to let F1 and F2 change the side.
    const std::string prefix = buy ? "Buy" : "Sell";
    m_pageNames[side.code] = prefix + "CodeEdit";
    m_pageNames[side.type] = prefix + "TypeCombo";
    m_pageNames[side.price] = prefix + "PriceEdit";
    m_pageNames[side.max] = prefix + "MaxLabel";
    m_pageNames[side.quantity] = prefix + "QuantityEdit";
    m_pageNames[side.button] = prefix + "Button";
}

// Builds the whole order page under parent and writes only m_page and m_pageNames.
// PrebuildOrderPage depends on this: it swaps these two members aside to build a second page, so
// setting m_pageWindow or m_side here would disturb the page on screen. ShowPage sets both.
void TradingClient::BuildOrderPage(Hwnd parent) {
    OrderPageWindows& p = m_page;
    p.page = Create(parent, "#32770", 0, "", {0, 0, 770, 500});
    m_pageNames[p.page] = "OrderPage";
    // Hidden dialogs of other functions come first in a real client's tree;
    // some of their controls share IDs with the ones the bar uses, under
    // other classes.
    const Hwnd stash = Create(p.page, "#32770", 0, "", {0, 0, 0, 0, false});
    // Each pair comes close to a real one: Edit 1018 to Static 1018, Static 1006 to Button 1006,
    // grid 1048 to grid 1047. The stash is the page's first child, so a search by ID alone would
    // stop here.
    static const std::array<std::pair<std::string_view, std::int32_t>, 10> traps = {{{"Button", 1018},
                                                                                     {"Edit", 1018},
                                                                                     {"Static", 1034},
                                                                                     {"Static", 1006},
                                                                                     {"Button", 1032},
                                                                                     {"Edit", 1024},
                                                                                     {"Edit", 1021},
                                                                                     {"Edit", 1047},
                                                                                     {"Static", 30001},
                                                                                     {"CVirtualGridCtrl", 1048}}};
    for (const auto& [className, trapId] : traps)
        Create(stash, className, trapId, "", {0, 0, 0, 0, false});
    Noise(stash, 150 + m_config.extraPageControls, 2100, 0, 0, false);

    Create(p.page, "Static", id::kStatic, "买入股票[F1]", {10, 10, 120, 20});
    Create(p.page, "Static", id::kStatic, "卖出股票[F2]", {462, 10, 120, 20});
    // The buy side has to come before the quotes: both hold a Static 1018, and this order makes
    // the max label the first match and bid one the second.
    BuildSide(p.page, p.buy, true, 10);

    WindowHints quoteHints{256, 36, 200, 290};
    quoteHints.group = true;
    const Hwnd quotes = Create(p.page, "#32770", 0, "五档行情", quoteHints);
    p.quoteName = Create(quotes, "Static", id::kStatic, "", {10, 20, 180, 20});
    int y = 44;
    static const std::array<std::string_view, 5> askCaptions = {"卖一", "卖二", "卖三", "卖四", "卖五"};
    static const std::array<std::string_view, 5> bidCaptions = {"买一", "买二", "买三", "买四", "买五"};
    // Counts down so that ask one ends up next to the last price: ask five stands at y = 44, ask
    // one at 132, the last price at 154 and the bids from 176 to 264. The index still means the
    // level, so ask[0] is the best ask although it is created last.
    for (int i = 4; i >= 0; --i, y += 22) {
        Create(quotes, "Static", id::kStatic, askCaptions[static_cast<std::size_t>(i)], {10, y, 50, 20});
        p.ask[static_cast<std::size_t>(i)] =
            Create(quotes, "Static", id::kAsk[static_cast<std::size_t>(i)], "", {70, y, 100, 20});
    }
    Create(quotes, "Static", id::kStatic, "最新价", {10, y, 50, 20});
    p.last = Create(quotes, "Static", id::kLast, "", {70, y, 100, 20});
    y += 22;
    for (int i = 0; i < 5; ++i, y += 22) {
        Create(quotes, "Static", id::kStatic, bidCaptions[static_cast<std::size_t>(i)], {10, y, 50, 20});
        p.bid[static_cast<std::size_t>(i)] =
            Create(quotes, "Static", id::kBid[static_cast<std::size_t>(i)], "", {70, y, 100, 20});
    }

    BuildSide(p.page, p.sell, false, 462);

    WindowHints barHints{10, 330, 750, 34};
    const Hwnd bar = Create(p.page, "#32770", 0, "", barHints);
    p.cancelAll = Create(bar, "Button", id::kCancelAll, "全撤(Z /)", {0, 2, 90, 28});
    p.cancelBuys = Create(bar, "Button", id::kCancelBuys, "撤买(X)", {96, 2, 90, 28});
    p.cancelSells = Create(bar, "Button", id::kCancelSells, "撤卖(C)", {192, 2, 90, 28});
    p.cancelLast = Create(bar, "Button", id::kCancelLast, "撤最后一笔", {288, 2, 90, 28});
    // No handle is kept, so a click on this button reaches the journal and nothing else.
    Create(bar, "Button", 2054, "刷新", {384, 2, 90, 28});

    const Hwnd tabs = Create(p.page, "#32770", 0, "", {10, 366, 750, 130});
    static const std::array<std::string_view, 4> tabNames = {"持仓", "当日委托", "当日成交", "可撤"};
    for (std::size_t i = 0; i < tabNames.size(); ++i)
        Create(tabs, "Static", id::kStatic, tabNames[i], {static_cast<int>(i) * 80, 0, 76, 20});
    // The window gets no rows here. Ctrl+C on it is answered by OnKeyDown, which puts the holdings
    // on the clipboard.
    p.grid = Create(tabs, "CVirtualGridCtrl", id::kGrid, "", {0, 22, 750, 108});
    Noise(p.page, 80, 3100, 0, 0, false);

    m_pageNames[p.cancelAll] = "CancelAllButton";
    m_pageNames[p.cancelBuys] = "CancelBuysButton";
    m_pageNames[p.cancelSells] = "CancelSellsButton";
    m_pageNames[p.cancelLast] = "CancelLastButton";
    m_pageNames[p.grid] = "HoldingsGrid";
    static const std::array<std::string_view, 5> nth = {"1", "2", "3", "4", "5"};
    for (std::size_t i = 0; i < 5; ++i) {
        // Index 0 becomes AskPrice1Label and BidPrice1Label, index 4 the pair numbered 5.
        m_pageNames[p.ask[i]] = "AskPrice" + std::string(nth[i]) + "Label";
        m_pageNames[p.bid[i]] = "BidPrice" + std::string(nth[i]) + "Label";
    }
    m_pageNames[p.last] = "LastPriceLabel";
}

}  // namespace kb::sim
