/*
 * Runs the simulated trading client: it answers the input its host reports, switches pages, fills
 * in quotes and passes orders to the account. Input is written to the journal and matched by
 * window handle against the login window, the current page and the open dialogs; a handle of 0
 * means the window does not exist. Typed text stays in the windows and is read from the host when
 * a quote or an order needs it. Delayed work runs on the host's timer and first checks that the
 * client and the window state it relies on are still there.
 */
#include "sim/client/trading_client.h"

#include <cstdio>
#include <utility>

#include "core/number.h"
#include "core/text.h"
#include "platform/system_numbers.h"

namespace kb::sim {

namespace {

// Windows key codes for digits and capital letters equal their ASCII codes, so those are printed
// as they are. F1 to F12 are counted from kF1, and other keys come out in hex, Enter as 0x0D.
std::string KeyName(std::uint8_t key) {
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z'))
        return std::string(1, static_cast<char>(key));
    char buffer[8];
    if (key >= platform::vk::kF1 && key <= platform::vk::kF12)
        std::snprintf(buffer, sizeof buffer, "F%d", key - platform::vk::kF1 + 1);
    else
        std::snprintf(buffer, sizeof buffer, "0x%02X", key);
    return buffer;
}

}  // namespace

// The account keeps a reference to m_config.quotes, so a quote changed by SetQuote is the one it
// sees next, and m_config must be initialised before m_account. The log callback captures this, so
// the object must stay at one address.
TradingClient::TradingClient(ClientHost& host, ClientConfig config, WindowLayout* layout)
    : m_host(host),
      m_config(std::move(config)),
      m_layout(layout),
      m_account(m_config.cash, m_config.holdings, m_config.quotes, [this](const std::string& line) { Log(line); }),
      m_alive(std::make_shared<bool>(true)) {}

// Callbacks waiting in the host's timer hold a weak reference to this flag; they read false or
// find it expired and return without touching the client. Windows are left to Stop.
TradingClient::~TradingClient() {
    *m_alive = false;
}

void TradingClient::Start() {
    if (m_config.startLoggedIn)
        OpenMain();
    else
        OpenLogin();
}

// Pages go with m_main as its descendants, while the holder and a prebuilt page in it need their
// own call. Zeroing the handles makes page and quote timers give up if they run while the client
// is stopped. Account, journal and settings are kept.
void TradingClient::Stop() {
    for (const Dialog& dialog : std::exchange(m_dialogs, {}))
        m_host.DestroyHostWindow(dialog.window);
    if (m_login.window != 0)
        m_host.DestroyHostWindow(m_login.window);
    m_login = {};
    if (m_main != 0)
        m_host.DestroyHostWindow(m_main);
    if (m_holder != 0)
        m_host.DestroyHostWindow(m_holder);
    m_main = m_pane = m_pageWindow = m_holder = m_quitButton = 0;
    m_page = {};
    m_prebuilt = {};
    m_prebuiltNames.clear();
    m_pageName.clear();
    m_names.clear();
    m_pageNames.clear();
    Log("closed");
}

// The listener is given the local copy, not the element in m_journal: if it causes another line to
// be logged, the vector may move its elements.
void TradingClient::Log(const std::string& line) {
    std::string entry = std::to_string(m_host.Millis()) + " " + line;
    m_journal.push_back(entry);
    if (m_listener)
        m_listener(entry);
}

std::vector<std::string> TradingClient::JournalWith(std::string_view fragment) const {
    std::vector<std::string> out;
    for (const std::string& line : m_journal) {
        if (line.find(fragment) != std::string::npos)
            out.push_back(line);
    }
    return out;
}

Hwnd TradingClient::OrderPage() const {
    return m_pageName == "order" ? m_page.page : 0;
}

std::string TradingClient::Page() const {
    if (m_main != 0)
        return m_pageName;
    return m_login.window != 0 ? "login" : "";
}

void TradingClient::RequestPage(const std::string& page) {
    // The count rises even when the page is already up, which cancels a switch still waiting. On
    // the order page, F3 followed by F6 within the delay stays there: F3 took number 1, F6 made it
    // 2 and returned, and the timer for 1 finds itself out of date.
    const std::uint64_t request = ++m_pageRequest;
    if (page == m_pageName)
        return;
    if (m_config.pageSwitchDelayMs == 0) {
        ShowPage(page);
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    m_host.After(m_config.pageSwitchDelayMs, [this, alive, request, page] {
        if (alive.expired() || !*alive.lock() || request != m_pageRequest || m_main == 0)
            return;
        ShowPage(page);
    });
}

void TradingClient::DestroyPage() {
    if (m_pageWindow == 0)
        return;
    m_pageNames.clear();
    m_host.DestroyHostWindow(m_pageWindow);
    m_pageWindow = 0;
    m_page = {};
}

void TradingClient::ShowPage(const std::string& page) {
    if (page == m_pageName && m_pageWindow != 0)
        return;
    DestroyPage();
    m_pageName = page;
    if (page == "order") {
        // A prebuilt page is moved from the holder to the pane instead of being built now.
        // m_layout cannot be null here, because the holder is made only when there is a layout.
        // The exchange leaves m_prebuilt empty, so the next visit to another page builds a fresh
        // one.
        if (m_prebuilt.page != 0) {
            m_layout->Adopt(m_prebuilt.page, m_pane);
            m_page = std::exchange(m_prebuilt, {});
            m_pageNames = std::exchange(m_prebuiltNames, {});
        } else {
            BuildOrderPage(m_pane);
        }
        m_pageWindow = m_page.page;
        m_side = Side::Buy;
    } else {
        BuildOtherPage(m_pane, page);
        // Now rather than on a timer: a timer comes after queued keys, and
        // the F6 that follows must find the page ready.
        PrebuildOrderPage();
    }
    Log("page " + page + " shown");
}

// Does nothing without a holder or when a page is already waiting, so there is at most one. The
// second pair of swaps must mirror the first, or the hidden page would be taken for the live one.
void TradingClient::PrebuildOrderPage() {
    if (m_holder == 0 || m_prebuilt.page != 0)
        return;
    // Built as the live page is, then set aside: the live page stays as it is.
    std::swap(m_page, m_prebuilt);
    std::swap(m_pageNames, m_prebuiltNames);
    BuildOrderPage(m_holder);
    std::swap(m_page, m_prebuilt);
    std::swap(m_pageNames, m_prebuiltNames);
}

// Names of a prebuilt page sit in m_prebuiltNames and are not searched, so its controls are found
// only once it is shown.
Hwnd TradingClient::ControlWindow(std::string_view name) const {
    for (const auto* names : {&m_names, &m_pageNames}) {
        for (const auto& [window, windowName] : *names) {
            if (windowName == name)
                return window;
        }
    }
    return 0;
}

std::string TradingClient::NameOf(Hwnd window) const {
    if (const auto it = m_names.find(window); it != m_names.end())
        return it->second;
    if (const auto it = m_pageNames.find(window); it != m_pageNames.end())
        return it->second;
    return "window " + HandleText(window);
}

// ---- input

void TradingClient::OnKeyDown(Hwnd window, std::uint8_t key, bool ctrlDown) {
    Log("key " + std::string(ctrlDown ? "Ctrl+" : "") + KeyName(key) + " " + NameOf(window));
    if (m_main == 0)
        return;
    if (window == m_page.grid && m_page.grid != 0 && key == 'C' && ctrlDown) {
        CopyHoldings(window);
        return;
    }
    // On the order page F1 and F2 choose the side and leave the page in place; elsewhere they open
    // the buy and sell pages. Only the page itself and its named controls count, so F1 sent to the
    // main window still switches the page.
    const bool onOrderPage = m_page.page != 0 && (window == m_page.page || m_pageNames.count(window) != 0);
    if (onOrderPage && (key == platform::vk::kF1 || key == platform::vk::kF2)) {
        m_side = key == platform::vk::kF1 ? Side::Buy : Side::Sell;
        Log(std::string("side ") + SideName(m_side));
        return;
    }
    switch (key) {
        case platform::vk::kF1:
            RequestPage("buy");
            break;
        case platform::vk::kF2:
            RequestPage("sell");
            break;
        case platform::vk::kF3:
            RequestPage("cancel");
            break;
        case platform::vk::kF4:
            RequestPage("query");
            break;
        case platform::vk::kF6:
            RequestPage("order");
            break;
        default:
            break;
    }
}

void TradingClient::OnTextSet(Hwnd window, const std::string& text) {
    const std::string name = NameOf(window);
    if (window != 0 && (window == m_login.tradePassword || window == m_login.commPassword)) {
        // Passwords never go into the journal.
        Log("text " + name + " (" + std::to_string(text.size()) + " bytes, hidden)" +
            (m_host.IsEnabled(window) ? "" : " while disabled"));
        return;
    }
    Log("text " + name + " " + Quoted(text));
    for (Side side : {Side::Buy, Side::Sell}) {
        const Hwnd codeEdit = Controls(side).code;
        if (codeEdit == 0 || window != codeEdit)
            continue;
        // Each new code text starts its own timer. RefillSide reads the box when the timer runs,
        // so after two quick changes both timers can show the newer code. Comparing handles drops
        // the refill when the page was replaced meanwhile.
        std::weak_ptr<bool> alive = m_alive;
        m_host.After(m_config.quoteDelayMs, [this, alive, side, codeEdit] {
            if (alive.expired() || !*alive.lock() || Controls(side).code != codeEdit)
                return;
            RefillSide(side);
        });
    }
}

// Only this notification sets appliedType to a chosen item; a selection changed without it shows
// in the combo, but orders keep the earlier type.
void TradingClient::OnComboSelChange(Hwnd combo) {
    const int index = m_host.GetComboSelection(combo);
    for (Side side : {Side::Buy, Side::Sell}) {
        SideControls& c = Controls(side);
        if (c.type == 0 || combo != c.type)
            continue;
        const auto& types = c.quotedCode.empty() ? std::vector<std::string>{"限价委托"} : OrderTypesFor(c.quotedCode);
        if (index < 0 || index >= static_cast<int>(types.size())) {
            Log("select " + NameOf(combo) + " " + std::to_string(index) + " (no such item; type stays " +
                std::to_string(c.appliedType) + ")");
            return;
        }
        c.appliedType = index;
        Log("select " + NameOf(combo) + " " + std::to_string(index) + " " +
            Quoted(types[static_cast<std::size_t>(index)]));
        return;
    }
    Log("select " + NameOf(combo) + " " + std::to_string(index));
}

void TradingClient::OnClick(Hwnd window) {
    Log("click " + NameOf(window));
    // Handles of windows that do not exist are 0, so window 0 would match the first empty one,
    // such as m_login.ok after login, and start a login.
    if (window == 0)
        return;
    if (window == m_login.ok) {
        TryLogin();
    } else if (window == m_login.cancel) {
        Log("login cancelled");
    } else if (window == m_quitButton) {
        Log("quit");
        if (m_onQuit)
            m_onQuit();
    } else if (window == m_page.buy.button) {
        OrderButton(Side::Buy);
    } else if (window == m_page.sell.button) {
        OrderButton(Side::Sell);
    } else if (window == m_page.cancelAll) {
        CancelButton(CancelScope::All);
    } else if (window == m_page.cancelBuys) {
        CancelButton(CancelScope::Buys);
    } else if (window == m_page.cancelSells) {
        CancelButton(CancelScope::Sells);
    } else if (window == m_page.cancelLast) {
        CancelButton(CancelScope::Last);
    } else {
        for (const Dialog& dialog : m_dialogs) {
            if (window == dialog.yes || window == dialog.no) {
                // Returns at once, since closing a dialog may change the list being walked.
                CloseDialog(dialog.window, window == dialog.yes);
                return;
            }
        }
    }
}

// ---- quotes and account

void TradingClient::SetQuote(const std::string& code, const Quote& quote) {
    m_config.quotes[code] = quote;
    // A side whose code had no quote has an empty quotedCode, so a first quote for that code shows
    // only after the code text is set again.
    for (Side side : {Side::Buy, Side::Sell}) {
        if (Controls(side).quotedCode == code)
            RefillSide(side);
    }
}

// The five levels, last price and name are shared by both sides, so the side refilled last decides
// what they show, while max, type and quotedCode belong to one side. An unknown code set for
// selling empties the shared labels but leaves the buy side's quotedCode.
void TradingClient::RefillSide(Side side) {
    SideControls& c = Controls(side);
    const std::string code = Trim(m_host.GetText(c.code));
    const auto quote = m_config.quotes.find(code);
    OrderPageWindows& p = m_page;
    if (code.empty() || quote == m_config.quotes.end()) {
        for (std::size_t i = 0; i < 5; ++i) {
            m_host.SetOwnText(p.ask[i], "");
            m_host.SetOwnText(p.bid[i], "");
        }
        m_host.SetOwnText(p.last, "");
        m_host.SetOwnText(p.quoteName, "");
        m_host.SetOwnText(c.max, "");
        c.quotedCode.clear();
        Log(std::string("quote ") + SideName(side) + " " + Quoted(code) + " unknown: labels emptied");
        return;
    }
    const Quote& q = quote->second;
    for (std::size_t i = 0; i < 5; ++i) {
        m_host.SetOwnText(p.ask[i], q.ask[i]);
        m_host.SetOwnText(p.bid[i], q.bid[i]);
    }
    m_host.SetOwnText(p.last, q.last);
    m_host.SetOwnText(p.quoteName, code + " " + q.name);
    c.quotedCode = code;
    m_host.SetComboItems(c.type, OrderTypesFor(code));
    // The new code may bring another exchange's list, where the old index could mean a different
    // type, so selection and appliedType both go back to the limit order.
    m_host.SetComboSelection(c.type, 0);
    c.appliedType = 0;
    const std::int64_t max = MaxFor(side, code);
    m_host.SetOwnText(c.max, std::to_string(max));
    Log(std::string("quote ") + SideName(side) + " " + code + " " + q.name + " ask1 " + q.ask[0] + " bid1 " + q.bid[0] +
        " last " + q.last + " max " + std::to_string(max));
}

void TradingClient::RefreshMaxLabels() {
    for (Side side : {Side::Buy, Side::Sell}) {
        const SideControls& c = Controls(side);
        if (c.max == 0 || c.quotedCode.empty())
            continue;
        m_host.SetOwnText(c.max, std::to_string(MaxFor(side, c.quotedCode)));
    }
}

std::int64_t TradingClient::MaxFor(Side side, const std::string& code) const {
    return side == Side::Buy ? m_account.MaxBuyable(code) : m_account.MaxSellable(code);
}

Placement TradingClient::PlaceOrder(Side side) {
    const SideControls& c = Controls(side);
    // The texts are read from the windows at this moment, but the type is appliedType and not the
    // combo's current selection.
    Placement placed = m_account.Place(
        {side, m_host.GetText(c.code), m_host.GetText(c.price), m_host.GetText(c.quantity), c.appliedType},
        m_host.Millis());
    if (placed.number != 0)
        RefreshMaxLabels();
    return placed;
}

int TradingClient::CancelOrders(CancelScope scope) {
    const int cancelled = m_account.Cancel(scope);
    RefreshMaxLabels();
    return cancelled;
}

void TradingClient::CopyHoldings(Hwnd) {
    m_host.SetClipboardUnicodeText(m_account.HoldingsText());
    Log("copy holdings to clipboard (" + std::to_string(m_account.Holdings().size()) + " rows)");
}

std::string TradingClient::StateText() const {
    return "page " + Page() + "\nside " + SideName(m_side) + "\n" + m_account.StateText();
}

void TradingClient::TryLogin() {
    // A box the user cannot type into reads as empty to the client.
    auto read = [this](Hwnd box) { return m_host.IsEnabled(box) ? m_host.GetText(box) : std::string(); };
    const bool ok = m_host.GetText(m_login.account) == m_config.account &&
                    read(m_login.tradePassword) == m_config.tradePassword &&
                    read(m_login.commPassword) == m_config.commPassword;
    if (!ok) {
        Log("login failed for account " + Quoted(m_host.GetText(m_login.account)) + ": wrong account or password");
        return;
    }
    Log("login ok for account " + m_config.account);
    // The handle is kept aside so that m_login can be cleared before the window goes: input
    // arriving during the destruction no longer matches the login controls. The names are erased
    // because Windows can give an old handle value to a new window.
    const Hwnd login = m_login.window;
    for (Hwnd w :
         {m_login.window, m_login.account, m_login.tradePassword, m_login.commPassword, m_login.ok, m_login.cancel})
        m_names.erase(w);
    m_login = {};
    m_host.DestroyHostWindow(login);
    OpenMain();
}

}  // namespace kb::sim
