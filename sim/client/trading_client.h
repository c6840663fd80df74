#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/client/client_host.h"
#include "sim/client/paper_account.h"

namespace kb::sim {

// What the client shows after its order button: nothing (the order goes in
// silently), a confirmation of the order first and then the result, the
// result (its contract number, or why it was refused), or an error for
// every order. The cancel buttons answer too, unless this is None.
enum class Answer { None, Confirm, Result, Error };

struct ClientConfig {
    std::string title = "网上股票交易系统5.0";
    Fen cash = 10'000'000;  // 100,000.00 yuan
    std::vector<Holding> holdings;
    Quotes quotes;
    std::string account = "880012345678";
    std::string tradePassword = "135790";
    std::string commPassword = "2468";
    bool startLoggedIn = true;  // false: the login window opens first
    bool loginEditsDisabled = false;
    // F6 (or another page key) until the page is shown; 0: while the key is
    // handled.
    std::uint32_t pageSwitchDelayMs = 150;
    std::uint32_t quoteDelayMs = 40;  // code set until the labels are filled
    // The page the main window shows first; anything but the two-way order
    // page makes F6 necessary.
    std::string startPage = "query";
    // Hidden controls on top of the usual ones, as clients with thousands of
    // controls have: in the order page ahead of its roles, and in the main
    // window ahead of the page.
    int extraPageControls = 0;
    int extraMainControls = 0;
    Answer answer = Answer::None;
    // A notice shown in a modal box over the main window as it opens (the
    // main window is disabled until it is closed); empty for none.
    std::string startNotice;

    // A few Shanghai and Shenzhen stocks with quotes and two holdings.
    static ClientConfig Example();
};

// Reads the line format tradesim takes, one "key value" per line ('#'
// starts a comment), with the keys of ClientConfigKeys(). Starts from base;
// each error names its line.
struct ConfigResult {
    ClientConfig config;
    std::vector<std::string> errors;
    // Lines with a key the client does not know, for the host (chart windows).
    std::vector<std::pair<std::string, std::string>> other;
};
ConfigResult ParseClientConfig(std::string_view text, ClientConfig base = ClientConfig::Example());

// A configuration key: its name, what its value looks like and what it sets.
struct ConfigKeyHelp {
    std::string_view key;
    std::string_view value;
    std::string_view help;
};
// Every key ParseClientConfig knows, in the order a help lists them.
std::vector<ConfigKeyHelp> ClientConfigKeys();

// Geometry and style hints for hosts that show real windows; the in-memory
// desktop ignores them.
struct WindowHints {
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = true;
    bool dropDownList = false;  // a combo without an edit part
    bool password = false;
    bool group = false;  // a panel drawn with a frame and its text as caption
};
class WindowLayout {
public:
    virtual ~WindowLayout() = default;
    // Called right before the host is asked to create the window it describes.
    virtual void NextWindow(const WindowHints& hints) = 0;
    // Hosts whose windows are slow to create (hundreds of controls take a
    // quarter of a second under Wine, longer than the bar waits after F6)
    // have the order page built ahead of time under a hidden holder, and
    // moved into the main window when F6 shows it.
    virtual bool PrefersPrebuiltPages() const { return false; }
    virtual void Adopt(Hwnd window, Hwnd newParent) = 0;
};

// The trading client the bar drives, as one portable model: its windows
// (main window with pages, the two-way order page with every control the bar
// uses, the login window), its PaperAccount and a journal of everything it
// received. A host creates the windows and feeds it the input; see
// SimDesktop (native tests) and tradesim.exe (Win32).
class TradingClient final : public HostedProgram {
public:
    TradingClient(ClientHost& host, ClientConfig config, WindowLayout* layout = nullptr);
    ~TradingClient() override;
    TradingClient(const TradingClient&) = delete;
    TradingClient& operator=(const TradingClient&) = delete;

    // Opens the first window (main window or login window). The host must be
    // ready to deliver this program's input before.
    void Start();
    // Closes every window of the client.
    void Stop();

    // ---- HostedProgram
    void OnKeyDown(Hwnd window, std::uint8_t key, bool ctrlDown) override;
    void OnTextSet(Hwnd window, const std::string& text) override;
    void OnComboSelChange(Hwnd combo) override;
    void OnClick(Hwnd window) override;
    bool OnCloseRequest(Hwnd window) override;

    // ---- the client's message boxes: a top-level "#32770" window with one
    // Static per line and its buttons, over the main window, which is
    // disabled while one is open.
    // Opens a box with an OK button, as the client shows a notice.
    Hwnd ShowNotice(const std::string& caption, const std::vector<std::string>& lines);
    // The open boxes, the newest first.
    std::vector<Hwnd> Dialogs() const;

    // ---- state
    Fen Cash() const { return m_account.Cash(); }
    const std::vector<Holding>& Holdings() const { return m_account.Holdings(); }
    const Holding* FindHolding(std::string_view code) const { return m_account.FindHolding(code); }
    const std::vector<Order>& Orders() const { return m_account.Orders(); }
    std::vector<Order> OpenOrders() const { return m_account.OpenOrders(); }
    // "login", "order" (the two-way order page), "buy", "sell", "cancel",
    // "query", or "" when the client is closed.
    std::string Page() const;
    Side CurrentSide() const { return m_side; }
    const ClientConfig& Config() const { return m_config; }
    void SetQuote(const std::string& code, const Quote& quote);

    // ---- windows
    Hwnd MainWindow() const { return m_main; }
    Hwnd LoginWindow() const { return m_login.window; }
    Hwnd OrderPage() const;
    // The order page's control of that role name (BuyCodeEdit … HoldingsGrid),
    // or a login control (AccountCombo, TradePasswordEdit, CommPasswordEdit,
    // LoginOkButton); 0 when it does not exist now.
    Hwnd ControlWindow(std::string_view name) const;
    // The name the journal uses for a window.
    std::string NameOf(Hwnd window) const;

    std::string HoldingsText() const { return m_account.HoldingsText(); }
    // The account in a few readable lines (cash, holdings, open orders).
    std::string StateText() const;

    // ---- journal: "<host millis> <what> <details>" per line
    const std::vector<std::string>& Journal() const { return m_journal; }
    std::vector<std::string> JournalWith(std::string_view fragment) const;
    // Called with every new journal line (tradesim writes them to a file).
    void SetJournalListener(std::function<void(const std::string&)> listener) { m_listener = std::move(listener); }
    // Called when the trader presses the toolbar's 退出: the host ends.
    void SetQuitListener(std::function<void()> listener) { m_onQuit = std::move(listener); }

private:
    struct SideControls {
        Hwnd code = 0, type = 0, price = 0, quantity = 0, max = 0, button = 0;
        int appliedType = 0;
        std::string quotedCode;  // the code the labels were last filled for
    };
    struct OrderPageWindows {
        Hwnd page = 0;
        SideControls buy, sell;
        std::array<Hwnd, 5> ask{}, bid{};
        Hwnd last = 0;
        Hwnd cancelAll = 0, cancelBuys = 0, cancelSells = 0, cancelLast = 0;
        Hwnd grid = 0;
        Hwnd quoteName = 0;
    };
    struct LoginWindows {
        Hwnd window = 0, account = 0, tradePassword = 0, commPassword = 0, ok = 0, cancel = 0;
    };

    Hwnd Create(Hwnd parent, std::string_view className, std::int32_t id, std::string_view text,
                const WindowHints& hints);
    void Noise(Hwnd parent, int count, int firstId, int x, int y, bool visible);
    void Log(const std::string& line);

    void OpenLogin();
    void OpenMain();
    void ShowPage(const std::string& page);
    void RequestPage(const std::string& page);
    void DestroyPage();
    void BuildOrderPage(Hwnd parent);
    void BuildSide(Hwnd parent, SideControls& side, bool buy, int x);
    void BuildOtherPage(Hwnd parent, const std::string& page);
    void PrebuildOrderPage();

    void RefillSide(Side side);
    void RefreshMaxLabels();
    std::int64_t MaxFor(Side side, const std::string& code) const;
    SideControls& Controls(Side side) { return side == Side::Buy ? m_page.buy : m_page.sell; }

    struct Dialog {
        Hwnd window = 0;
        std::string caption;
        Hwnd yes = 0, no = 0;  // an OK box has only "yes"
        std::function<void(bool yes)> onAnswer;
    };
    Hwnd OpenDialog(const std::string& caption, const std::vector<std::string>& lines, bool yesNo,
                    std::function<void(bool yes)> onAnswer);
    void CloseDialog(Hwnd window, bool yes);
    // The order button as the configured answer has it.
    void OrderButton(Side side);
    void CancelButton(CancelScope scope);
    void PlaceAndAnswer(Side side);

    // The side's panel as a ticket to the account; the max labels follow.
    Placement PlaceOrder(Side side);
    int CancelOrders(CancelScope scope);
    void CopyHoldings(Hwnd grid);
    void TryLogin();

    ClientHost& m_host;
    ClientConfig m_config;
    WindowLayout* m_layout;
    std::function<void(const std::string&)> m_listener;
    std::vector<std::string> m_journal;

    PaperAccount m_account;

    Hwnd m_main = 0;
    Hwnd m_quitButton = 0;
    std::function<void()> m_onQuit;
    Hwnd m_pane = 0;  // the main window's page area
    Hwnd m_pageWindow = 0;
    std::string m_pageName;
    std::uint64_t m_pageRequest = 0;  // a later page key overrides a pending switch
    OrderPageWindows m_page;
    Hwnd m_holder = 0;  // hidden top-level window of the prebuilt page
    OrderPageWindows m_prebuilt;
    std::map<Hwnd, std::string> m_prebuiltNames;
    LoginWindows m_login;
    std::vector<Dialog> m_dialogs;  // the newest last
    Side m_side = Side::Buy;
    std::map<Hwnd, std::string> m_names;      // main and login windows
    std::map<Hwnd, std::string> m_pageNames;  // the current page's controls
    std::shared_ptr<bool> m_alive;            // delayed reactions check it after the client is gone
};

}  // namespace kb::sim
