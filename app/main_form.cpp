/*
 * Builds the order bar and connects it to its handlers. The constructor lays out the controls,
 * sets up the menus and assigns the events before it makes the window and runs FormCreate. From
 * then on clicks, keys, timer ticks and window messages arrive through lambdas that hold the
 * form's pointer and call its methods. Commands share one driver, and shortcuts chosen from the
 * two menus are marked on it as started by keys.
 */
#include "app/main_form.h"

#include "driver/modifier_wait.h"

namespace kb::app {

namespace {

ui::Font MakeFont(const char* face, int height, ui::Color color, bool bold = false, int charset = ui::kCharsetDefault) {
    ui::Font font;
    font.face = face;
    font.height = height;
    font.color = color;
    font.bold = bold;
    font.charset = charset;
    return font;
}

constexpr const char* kSongTi = "宋体";
constexpr const char* kSansSerif = "MS Sans Serif";

}  // namespace

// Members are initialised in the order the class declares them, not the order written here.
// m_journal must stay declared before m_reporter, which takes its raw pointer; destruction then
// runs the other way and the reporter goes first. Without files there is no journal and the
// reporter gets null.
TfrmMain::TfrmMain(ui::Application& app, const Seams& seams)
    : ui::Form(app, "frmMain"),
      m_driver(seams.desktop, seams.pump, seams.clock, seams.clipboard),
      m_registry(seams.registry),
      m_dataProtection(seams.dataProtection),
      m_files(seams.files),
      m_shell(seams.shell),
      m_journal(seams.files ? std::make_unique<driver::OrderJournal>(*seams.files) : nullptr),
      m_reporter(m_journal.get(), [this](const std::string& title, const std::string& body) { Notify(title, body); }) {
    // Chosen once, before anything is loaded, so that LoadSettings and SaveSettings use the same
    // root for the whole run.
    if (m_registry)
        m_settingsRoot = settings::ChooseSettingsRoot(*m_registry);
    SetUpControls();
    SetUpMenus();
    // Events are connected before HandleNeeded, so a message that arrives while the window is
    // being made already finds its handler. FormCreate comes last because the hotkeys and the tray
    // icon need the window.
    ConnectEvents();
    HandleNeeded();
    FormCreate();
}

TfrmMain::~TfrmMain() {
    // The about box is owned by the bar's window and refers to this form, so it goes first.
    // FormDestroy then runs while the bar's handle still exists.
    m_about.reset();
    FormDestroy();
    DestroyHandle();
}

void TfrmMain::SetUpControls() {
    // The outer size is the client size plus a border of one pixel on each side: 448 + 2 by 26 +
    // 2. Controls are placed in client coordinates, and the last check box ends at 396 + 52 = 448,
    // so a wider control means changing both sizes.
    SetBounds(828, 32, 450, 28);
    SetClientSize(448, 26);
    SetColor(bar::kDefaultBarColour);
    SetShowHint(true);
    SetIcon("MAINICON");

    moveit.SetBounds(0, 0, 31, 26);
    moveit.SetPicture("GRIP");
    moveit.SetCursor(ui::Cursor::SizeAll);
    moveit.SetFont(MakeFont(kSansSerif, 11, ui::colors::kWhite));
    moveit.SetHint("移动位置");
    moveit.SetPopupMenu(&popmain);

    btBuy.SetBounds(31, 0, 61, 26);
    btBuy.SetText("买");
    btBuy.SetDefault(true);
    btBuy.SetColor(bar::kDefaultBarColour);
    btBuy.SetFont(MakeFont(kSongTi, 20, ui::colors::kRed, false, ui::kCharsetGb2312));
    btBuy.SetPopupMenu(&popmain);

    code.SetBounds(95, 0, 81, 26);
    code.SetColor(bar::kDefaultBarColour);
    code.SetFont(MakeFont(kSongTi, 21, ui::colors::kAqua, true));
    code.SetHint("代码");

    btSell.SetBounds(179, 0, 61, 26);
    btSell.SetText("卖");
    btSell.SetColor(bar::kDefaultBarColour);
    btSell.SetFont(MakeFont(kSongTi, 20, ui::colors::kLime, true));
    btSell.SetPopupMenu(&popmain);

    count.SetBounds(242, 0, 88, 26);
    count.SetColor(bar::kDefaultBarColour);
    count.SetFont(MakeFont(kSongTi, 19, ui::colors::kWhite, true));
    count.SetHint("委托数量，双击自动填充全仓数量。按空格键或鼠标右键快捷输入预设数量");
    count.SetPopupMenu(&pop);

    cbMMC.SetBounds(336, 5, 54, 17);
    cbMMC.SetText("买仓");
    cbMMC.SetFont(MakeFont(kSansSerif, 13, ui::colors::kFuchsia));
    cbMMC.SetHint("按仓位计算数量时是可买仓位还是可卖仓位");

    cbXianJia.SetBounds(396, 5, 52, 17);
    cbXianJia.SetText("限价");
    cbXianJia.SetFont(MakeFont(kSansSerif, 13, ui::colors::kRed));
    cbXianJia.SetHint("是否限价委托");

    // One tick a second drives the chart pickup. It also limits how long a code set by
    // SetCommandCode stays in the box before the chart's stock can replace it.
    Timer1.SetInterval(1000);
    Timer1.SetEnabled(true);
}

void TfrmMain::SetUpMenus() {
    MIMin.SetDefault(true);
    // The check mark is itself the state: Timer1Timer reads both monitor items on each tick.
    miMonitorDZH.SetChecked(true);
    miCheckStockList.SetHint("刷新股票持仓情况");
    miOrderJournal.SetHint("打开今天的委托日志");
    miSet.SetPicture("MENUSET");
}

void TfrmMain::ConnectEvents() {
    OnShow = [this] { FormShow(); };
    OnClose = [this] { FormClose(); };
    OnEndSession = [this] { FormEndSession(); };
    OnKeyDown = [this](std::uint16_t& key, ui::ShiftState shift) { FormKeyDown(key, shift); };
    OnMoving = [this](ui::Rect& r) { WMMoving(r); };
    OnHotKey = [this](std::uint32_t modifiers, std::uint32_t key) { WMHotKey(modifiers, key); };
    OnMessage = [this](std::uint32_t message, std::uint64_t, std::int64_t lParam) {
        // The low 16 bits of lParam hold the mouse message: 0x00010205 becomes 0x0205, the right
        // button's release.
        if (message == bar::kTrayCallbackMessage)
            TrayCallback(static_cast<std::uint32_t>(lParam & 0xFFFF));
        if (message == bar::kShowBarMessage)
            ShowForSecondStart();
    };
    // Explorer announces a new taskbar after it restarts, when the icons added to the old one are
    // gone.
    OnTaskbarCreated = [this] { TaskbarCreated(); };

    moveit.OnMouseDown = [this](ui::MouseButton b, ui::ShiftState s, int x, int y) { moveitMouseDown(b, s, x, y); };
    moveit.OnMouseMove = [this](ui::MouseButton b, ui::ShiftState s, int x, int y) { moveitMouseMove(b, s, x, y); };
    moveit.OnMouseUp = [this](ui::MouseButton b, ui::ShiftState s, int x, int y) { moveitMouseUp(b, s, x, y); };
    btBuy.OnClick = [this] { btBuyClick(); };
    btSell.OnClick = [this] { btSellClick(); };
    code.OnKeyPress = [this](char32_t& key) { codeKeyPress(key); };
    count.OnKeyPress = [this](char32_t& key) { countKeyPress(key); };
    count.OnDblClick = [this] { countDblClick(); };
    Timer1.OnTimer = [this] { Timer1Timer(); };

    // A command chosen by its shortcut was started by keys, like a hotkey's.
    const auto byKeys = [this](ui::MenuItem& item) {
        // The object has to be named: it lives until Click returns and so covers the whole
        // command, where a temporary would end before the click.
        driver::StartedByKeys keys(m_driver);
        item.Click();
    };
    pop.OnShortCut = byKeys;
    popmain.OnShortCut = byKeys;
    const auto bind = [this](ui::MenuItem& item, void (TfrmMain::*handler)()) {
        // The lambda copies this and the member pointer and does not capture item, so it holds no
        // reference to bind's arguments.
        item.OnClick = [this, handler] { (this->*handler)(); };
    };
    bind(miDouble, &TfrmMain::miDoubleClick);
    bind(mi1to2, &TfrmMain::mi1to2Click);
    bind(mi1to3, &TfrmMain::mi1to3Click);
    bind(mi1to4, &TfrmMain::mi1to4Click);
    bind(mi1to5, &TfrmMain::mi1to5Click);
    bind(mi1to8, &TfrmMain::mi1to8Click);
    bind(N1101, &TfrmMain::N1101Click);
    bind(mi2to3, &TfrmMain::mi2to3Click);
    bind(mi3to4, &TfrmMain::mi3to4Click);
    bind(mi1to1, &TfrmMain::mi1to1Click);
    bind(miClear, &TfrmMain::miClearClick);

    popmain.OnPopup = [this] { popmainPopup(); };
    bind(MIMin, &TfrmMain::MIMinClick);
    bind(miMonitorDZH, &TfrmMain::miMonitorDZHClick);
    bind(miMonitorJYS, &TfrmMain::miMonitorJYSClick);
    bind(miSellPercent, &TfrmMain::miSellPercentClick);
    bind(miSellOne, &TfrmMain::miSellOneClick);
    bind(miSellAtOnce, &TfrmMain::miSellAtOnceClick);
    bind(miSellALLPercent, &TfrmMain::miSellALLPercentClick);
    bind(miSellAll, &TfrmMain::miSellAllClick);
    bind(miBuyAtOnce, &TfrmMain::miBuyAtOnceClick);
    bind(miCQC, &TfrmMain::miCQCClick);
    bind(miCCBuy, &TfrmMain::miCCBuyClick);
    bind(miCCSell, &TfrmMain::miCCSellClick);
    bind(miCCZH, &TfrmMain::miCCZHClick);
    bind(miCheckStockList, &TfrmMain::miCheckStockListClick);
    bind(miOrderJournal, &TfrmMain::miOrderJournalClick);
    bind(miOpenXD, &TfrmMain::miOpenXDClick);
    bind(miSet, &TfrmMain::miSetClick);
    bind(miAbout, &TfrmMain::miAboutClick);
    // N3 is a command, captioned 退出; N1, N2 and N4 to N7 are separators and get no handler.
    bind(N3, &TfrmMain::N3Click);
}

void TfrmMain::BringToForeground() {
    // Windows may refuse the foreground to a process that does not have it, so callers cannot
    // count on the bar being in front afterwards.
    GetApp().GetBackend().SetForegroundWindow(*this);
}

}  // namespace kb::app
