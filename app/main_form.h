#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/about_form.h"
#include "app/color_button.h"
#include "charts/code_pickup.h"
#include "charts/code_table.h"
#include "driver/command_report.h"
#include "driver/order_bar.h"
#include "driver/order_journal.h"
#include "driver/window_search.h"
#include "platform/clipboard.h"
#include "platform/clock.h"
#include "platform/data_protection.h"
#include "platform/desktop.h"
#include "platform/files.h"
#include "platform/pump.h"
#include "platform/registry.h"
#include "platform/shell.h"
#include "platform/system_numbers.h"
#include "settings/dialog/settings_bar.h"
#include "settings/settings_model.h"
#include "settings/settings_store.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/menu.h"

namespace kb::app {

namespace bar {
inline constexpr ui::Color kDefaultBarColour = settings::kDefaultBarColour;
inline constexpr const char* kTitle = "Kitebar";
inline constexpr std::uint32_t kTrayCallbackMessage = platform::msg::kUser + 100;
// A second start of the program asks the running bar to show itself.
inline constexpr std::uint32_t kShowBarMessage = platform::msg::kUser + 101;
inline constexpr std::uint32_t kTrayIconId = 1;
inline constexpr std::uint32_t kHintHidePauseMs = 3000;
inline constexpr int kHintFontPoints = 10;
inline constexpr std::uint32_t kLaunchWaitMs = 2000;
inline constexpr std::uint32_t kOpenXDWaitMs = 1500;
}  // namespace bar

// The seams the bar's commands work through; the bar builds its driver from
// them.
struct Seams {
    platform::Desktop& desktop;
    platform::MessagePump& pump;
    platform::Clock& clock;
    platform::Clipboard& clipboard;
    // The settings store's; without them the settings are neither loaded
    // nor saved.
    platform::Registry* registry = nullptr;
    platform::DataProtection* dataProtection = nullptr;
    // Starting the trading client; without both it is never started nor
    // logged in.
    platform::Files* files = nullptr;
    platform::Shell* shell = nullptr;
};

// The order bar: one always-on-top line with the code and quantity boxes,
// the Buy and Sell buttons, two check boxes, the grip and two menus.
// Constructing it makes its window (Createparams) and runs FormCreate; the
// destructor runs FormDestroy.
class TfrmMain : public ui::Form, public driver::OrderBar, public settings::SettingsBar {
public:
    TfrmMain(ui::Application& app, const Seams& seams);
    ~TfrmMain() override;

    // Test hook: called with the name of each handler as it starts, and of
    // each step FormShow takes.
    void SetTrace(std::function<void(const std::string&)> trace) { m_trace = std::move(trace); }
    // The settings dialog that miSet shows, once there is one.
    void SetSettingsDialog(ui::Form* dialog) { m_settingsDialog = dialog; }

    driver::Driver& GetDriver() { return m_driver; }
    settings::Settings& GetSettings() { return m_settings; }
    // The stock code table the pickup reads; the settings dialog shows and
    // edits it, and loads and saves its file.
    charts::CodeTable& GetCodeTable() { return m_codeTable; }
    // Where the settings are stored in this run.
    platform::RegistryRoot SettingsRoot() const { return m_settingsRoot; }

    // ---- driver::OrderBar
    std::string CodeText() override { return code.Text(); }
    std::string CountText() override { return count.Text(); }
    bool LimitOrderChecked() override { return cbXianJia.Checked(); }
    std::string StockName(const std::string& code) override;
    void ShowMessage(const std::string& text) override { GetApp().ShowMessage(text); }
    bool Confirm(const std::string& text) override { return GetApp().Confirm(text); }
    void BringToForeground() override;
    void Notify(const std::string& title, const std::string& body) override;
    void Report(const driver::CommandReport& report) override { m_reporter.Report(report); }

    // ---- settings::SettingsBar
    int BarLeft() const override { return Left(); }
    int BarTop() const override { return Top(); }
    void SetBarPosition(int left, int top) override { SetPosition(left, top); }
    std::uint32_t BarColour() const override { return GetColor(); }
    void ApplyBarColour(std::uint32_t colour) override;
    void SetBarFont(const ui::Font& font) override { SetFont(font); }
    void PresetsChanged() override;
    bool HotKeyFree(std::string_view command, settings::HotKey hotKey) override;
    void HotKeysChanged() override;
    void HoldHotKeys(bool held) override;

    // ---- controls, in tab order
    ui::Button moveit{this, "moveit"};
    TColorButton btBuy{this, "btBuy"};
    ui::Edit code{this, "code"};
    TColorButton btSell{this, "btSell"};
    ui::Edit count{this, "count"};
    ui::CheckBox cbMMC{this, "cbMMC"};
    ui::CheckBox cbXianJia{this, "cbXianJia"};
    ui::Timer Timer1{*this, "Timer1"};

    ui::PopupMenu pop{*this, "pop"};
    ui::MenuItem& N2 = pop.Add("N2", "-");
    ui::MenuItem& miDouble = pop.Add("miDouble", "加倍");
    ui::MenuItem& N6 = pop.Add("N6", "-");
    ui::MenuItem& mi1to2 = pop.Add("mi1to2", "1/2  仓", 16449);
    ui::MenuItem& mi1to3 = pop.Add("mi1to3", "1/3  仓", 16450);
    ui::MenuItem& mi1to4 = pop.Add("mi1to4", "1/4  仓", 16451);
    ui::MenuItem& mi1to5 = pop.Add("mi1to5", "1/5  仓", 16452);
    ui::MenuItem& mi1to8 = pop.Add("mi1to8", "1/8  仓", 16453);
    ui::MenuItem& N1101 = pop.Add("N1101", "1/10 仓", 16454);
    ui::MenuItem& mi2to3 = pop.Add("mi2to3", "2/3  仓", 16455);
    ui::MenuItem& mi3to4 = pop.Add("mi3to4", "3/4  仓", 16456);
    ui::MenuItem& mi1to1 = pop.Add("mi1to1", "1/1  全仓", 16457);
    ui::MenuItem& N4 = pop.Add("N4", "-");
    ui::MenuItem& miClear = pop.Add("miClear", "清空", 16465);

    ui::PopupMenu popmain{*this, "popmain"};
    ui::MenuItem& MIMin = popmain.Add("MIMin", "最小化");
    ui::MenuItem& miMonitorDZH = popmain.Add("miMonitorDZH", "监控大智慧");
    ui::MenuItem& miMonitorJYS = popmain.Add("miMonitorJYS", "监控交易师(KingTrader)");
    ui::MenuItem& N5 = popmain.Add("N5", "-");
    ui::MenuItem& miSellPercent = popmain.Add("miSellPercent", "一键减仓", 16499);
    ui::MenuItem& miSellOne = popmain.Add("miSellOne", "一键清仓", 16501);
    ui::MenuItem& miSellAtOnce = popmain.Add("miSellAtOnce", "一键卖出", 16502);
    ui::MenuItem& miSellALLPercent = popmain.Add("miSellALLPercent", "全部减仓", 16503);
    ui::MenuItem& miSellAll = popmain.Add("miSellAll", "全部清仓", 16504);
    ui::MenuItem& miBuyAtOnce = popmain.Add("miBuyAtOnce", "一键买入", 16505);
    ui::MenuItem& N1 = popmain.Add("N1", "-");
    ui::MenuItem& miCQC = popmain.Add("miCQC", "全部撤单");
    ui::MenuItem& miCCBuy = popmain.Add("miCCBuy", "撤买");
    ui::MenuItem& miCCSell = popmain.Add("miCCSell", "撤卖");
    ui::MenuItem& miCCZH = popmain.Add("miCCZH", "撤最后一笔");
    ui::MenuItem& N7 = popmain.Add("N7", "-");
    ui::MenuItem& miCheckStockList = popmain.Add("miCheckStockList", "查询持仓", 16500);
    ui::MenuItem& miOrderJournal = popmain.Add("miOrderJournal", "委托日志");
    ui::MenuItem& miOpenXD = popmain.Add("miOpenXD", "打开交易系统");
    ui::MenuItem& n9 = popmain.Add("n9", "-");
    ui::MenuItem& miSet = popmain.Add("miSet", "设置", 16467);
    ui::MenuItem& miAbout = popmain.Add("miAbout", "关于");
    ui::MenuItem& N3 = popmain.Add("N3", "退出");

    // ---- the bar's window (bar_window.cpp)
    void CreateParams(ui::WindowParams& params) override { Createparams(params); }
    void Createparams(ui::WindowParams& params);
    void FormCreate();
    void FormShow();
    void FormClose();
    // Windows ends the session: the program ends without closing the bar.
    void FormEndSession();
    void WMMoving(ui::Rect& proposed);
    void moveitMouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y);
    void moveitMouseMove(ui::MouseButton button, ui::ShiftState shift, int x, int y);
    void moveitMouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y);
    // The steps of FormShow and FormClose. The settings dialog's close saves
    // the settings without the bar's place.
    void LoadSettings();
    void LaunchTradingClient(std::uint32_t waitMs);
    void SaveSettings(settings::SaveScope scope = settings::SaveScope::WithPlace);
    // The journal's waiting rows go in now; with tell, the trader hears of
    // those that still cannot.
    void WriteWaitingJournalRows(bool tell);

    // ---- tray icon and hotkeys (tray_hotkeys.cpp)
    void AddTrayIcon();
    void RemoveTrayIcon();
    // Runs the command whose hotkey this is, as its button or menu item
    // would be clicked, started by keys.
    void WMHotKey(std::uint32_t modifiers, std::uint32_t key);
    // Registers the hotkeys of the settings, and lets go of those no longer
    // set (all while held); tells the trader of those another program holds.
    void ApplyHotKeys();
    // The registering of ApplyHotKeys: "Ctrl+F11（买入）" for each hotkey the
    // system refused.
    std::vector<std::string> RegisterHotKeys();
    void FormKeyDown(std::uint16_t& key, ui::ShiftState shift);
    void TrayCallback(std::uint32_t mouseMessage);
    void TaskbarCreated();
    // Another start of the program found this bar running: it shows it (a
    // hidden one too) in front, and ends.
    void ShowForSecondStart();
    void FormDestroy();
    // The identifiers of the Ctrl+F11 and Ctrl+F12 hotkeys (whatever keys
    // the trader gave the two commands).
    std::uint16_t BuyHotKey() const { return m_hotKeys[0].atom; }
    std::uint16_t SellHotKey() const { return m_hotKeys[1].atom; }
    // The hotkey registered for a command now, 0 for none.
    settings::HotKey RegisteredHotKey(std::string_view command) const;

    // ---- the main menu's own items (main_menu.cpp)
    void popmainPopup();
    void MIMinClick();
    void showMainClick();
    void miMonitorDZHClick();
    void miMonitorJYSClick();
    // Opens today's order journal (made with its header if there is none).
    void miOrderJournalClick();
    void miOpenXDClick();
    void miSetClick();
    void miAboutClick();
    // The client profile the bar drives, as the about box names it; empty
    // while the bar knows one kind of client only.
    std::string ClientProfileName() const { return {}; }
    // The about box, once it was opened.
    TfrmAbout* AboutBox() const { return m_about.get(); }
    void N3Click();
    void menuExitClick();

    // ---- orders, reductions, cancels and holdings (order_commands.cpp)
    void btBuyClick();
    void btSellClick();
    void miBuyAtOnceClick();
    void miSellAtOnceClick();
    void miSellPercentClick();
    void miSellOneClick();
    void miSellALLPercentClick();
    void miSellAllClick();
    void miCQCClick();
    void miCCBuyClick();
    void miCCSellClick();
    void miCCZHClick();
    void miCheckStockListClick();

    // ---- the quantity box and its menu (quantity_box.cpp)
    // Fills the quantity box with the fraction ("1/2" ... "1/1") of the
    // buyable (buySide) or sellable amount of the stock in the code box.
    void SetCount(const std::string& fraction, bool buySide);
    void countDblClick();
    void countKeyPress(char32_t& key);
    void miDoubleClick();
    void miClearClick();
    void mi1to2Click();
    void mi1to3Click();
    void mi1to4Click();
    void mi1to5Click();
    void mi1to8Click();
    void N1101Click();
    void mi2to3Click();
    void mi3to4Click();
    void mi1to1Click();
    void ClearPresetMenu();
    void BuildPresetMenu();
    void PresetItemClick(ui::MenuItem& item);

    // ---- the code box and the chart pickup (code_box.cpp)
    void codeKeyPress(char32_t& key);
    void Timer1Timer();
    // A code a reduction puts into the box. Nobody typed it, so the next
    // tick's pickup puts the chart's stock back.
    void SetCommandCode(const std::string& stockCode);

private:
    void SetUpControls();
    void SetUpMenus();
    void ConnectEvents();
    // Shows or hides the bar, with MIMin's caption to match.
    void SetBarVisible(bool visible);
    void Trace(const std::string& name) {
        if (m_trace)
            m_trace(name);
    }

    driver::Driver m_driver;
    settings::Settings m_settings;
    platform::Registry* m_registry;
    platform::DataProtection* m_dataProtection;
    platform::RegistryRoot m_settingsRoot = platform::RegistryRoot::LocalMachine;
    settings::LoadedSettings m_loadedSettings;
    // The titles of the settings the trader has been told could not be read.
    std::set<std::string, std::less<>> m_toldUnreadable;
    platform::Files* m_files;
    platform::Shell* m_shell;
    charts::CodeTable m_codeTable;
    charts::CodePickup m_pickup;
    std::unique_ptr<driver::OrderJournal> m_journal;
    driver::Reporter m_reporter;
    std::function<void(const std::string&)> m_trace;
    ui::Form* m_settingsDialog = nullptr;
    std::unique_ptr<TfrmAbout> m_about;
    // One per command of settings::HotKeyCommands(), in that order. The
    // identifiers are global atoms: "Start hot key" and "Stop hot key" for
    // 买入 and 卖出, the names the earlier bar used, made at the start; the
    // others' when they first get a hotkey.
    struct HotKeySlot {
        std::uint16_t atom = 0;
        settings::HotKey registered = 0;
        // The last hotkey the system refused, not tried again until another
        // is wanted.
        settings::HotKey refused = 0;
    };
    std::vector<HotKeySlot> m_hotKeys;
    bool m_hotKeysHeld = false;
    // Clicks the command's button or menu item.
    void RunHotKeyCommand(std::string_view command);
    // The buttons' hints name their hotkeys.
    void ShowHotKeyHints();
};

}  // namespace kb::app
