#include "driver/launch.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "platform/system_numbers.h"
#include "sim/client/trading_client.h"
#include "sim/desktop/sim_desktop.h"
#include "sim/desktop/sim_shell.h"
#include "ui/headless/headless_backend.h"

namespace kb::driver {
namespace {

namespace names = settings::name;

// Program path, existing file, XDDir setting and shell installation all use this one string; a
// test breaks the launch by making one of them differ.
constexpr const char* kXiadan = "C:\\Program Files\\HTWT\\xiadan.exe";
// Just a recognisable value to find again in the shell's log.
constexpr Hwnd kOwner = 0x4711;

// Only the existence of files matters here.
class FakeFiles final : public platform::Files {
public:
    // Compared character by character, so a path with a leading blank is a different file.
    std::set<std::string> existing;

    std::string ExecutableFolder() override { return "C:\\Kitebar\\"; }
    bool FileExists(const std::string& path) override { return existing.count(path) != 0; }
    std::optional<std::string> ReadFile(const std::string&) override { return std::nullopt; }
    bool WriteFile(const std::string&, std::string_view) override { return false; }
    // Both conversions hand the bytes back unchanged, so the expected texts can be compared as
    // they are written here.
    std::string GbkToUtf8(std::string_view bytes) override { return std::string(bytes); }
    std::string Utf8ToGbk(std::string_view text) override { return std::string(text); }
};

// The example configuration starts logged in, which LaunchLoggedIn relies on; here the client
// opens its login window instead.
sim::ClientConfig LoggedOut(bool editsDisabled = false) {
    sim::ClientConfig config = sim::ClientConfig::Example();
    config.startLoggedIn = false;
    config.loginEditsDisabled = editsDisabled;
    return config;
}

// The simulated client installed at XDDir but not running, and the settings
// that start and log it in.
class Launch : public ::testing::Test {
protected:
    explicit Launch(sim::ClientConfig config = LoggedOut()) : client(desktop, std::move(config)) {
        desktop.SetProgram(&client);
        desktop.SetProgramPath(&client, kXiadan);
        files.existing.insert(kXiadan);
        settings.SetChecked(names::cbAutoRunXD, true);
        settings.SetChecked(names::cbAutoLogin, true);
        settings.SetText(names::XDDir, kXiadan);
        settings.SetText(names::edZhanghao, "880012345678");
        settings.SetText(names::edPWD, "135790");
        settings.SetText(names::edPWD2, "2468");
    }

    // The client's windows appear startupMs after the shell is asked, so 800 falls inside a wait
    // of 2000 and 2500 falls after it.
    void InstallClient(std::uint32_t startupMs) {
        shell.Install(kXiadan, startupMs, [this] { client.Start(); });
    }
    // Takes no simulated time, which is why tests can go on to expect an elapsed time of 0. The
    // journal is cleared so that only the launch's own messages are left in it.
    void StartClientNow() {
        client.Start();
        desktop.ClearJournal();
    }
    void Run(std::uint32_t waitMs) { LaunchTradingClient(driver, settings, {files, shell, kOwner}, waitMs); }

    // "<ms since start> <sent|post> <window> <message> <wParam> [text]".
    std::vector<std::string> Journal(std::uint64_t since) const {
        std::vector<std::string> out;
        for (const sim::JournalEntry& e : desktop.Journal()) {
            // Times are given relative to `since`, and entries before it are dropped. Input
            // entries are left out, so only sent and posted messages are compared.
            if (e.time < since || e.kind == sim::JournalEntry::Kind::Input)
                continue;
            // Windows made by the test are looked up first; the others are left to the client to
            // name.
            const auto named = names_.find(e.window);
            std::string line = std::to_string(e.time - since) +
                               (e.kind == sim::JournalEntry::Kind::Sent ? " sent " : " post ") +
                               (named != names_.end() ? named->second : client.NameOf(e.window)) + " " +
                               std::to_string(e.message) + " " + std::to_string(e.wParam);
            if (e.message == platform::msg::kSetText)
                line += " " + e.text;
            out.push_back(line);
        }
        return out;
    }
    // Looks for the messages that change a login window: setting text, enabling and pressing the
    // mouse. Messages that only read a window do not count, so the launch may look around without
    // failing a test. It covers the journal since it was last cleared.
    bool Typed() const {
        for (const sim::JournalEntry& e : desktop.Journal()) {
            if (e.message == platform::msg::kSetText || e.message == platform::msg::kEnable ||
                e.message == platform::msg::kLButtonDown)
                return true;
        }
        return false;
    }

    // Declared first because the client, the shell and the driver are constructed from it; it is
    // also destroyed after them.
    sim::SimDesktop desktop;
    sim::TradingClient client;
    sim::SimShell shell{desktop};
    FakeFiles files;
    settings::Settings settings;
    Driver driver{desktop, desktop, desktop, desktop};
    std::map<Hwnd, std::string> names_;  // windows the test made itself
};

// Message 10 is WM_ENABLE with 1 for enabled, 12 is WM_SETTEXT, and 513 and 514 are the left
// button going down and up. Each box is enabled and filled by sent messages at 0 ms; the click is
// posted after a pause of 1000 ms.
const std::vector<std::string> kLoginAtOnce = {
    "0 sent AccountCombo 10 1",      "0 sent AccountCombo 12 0 880012345678",
    "0 sent TradePasswordEdit 10 1", "0 sent TradePasswordEdit 12 0 135790",
    "0 sent CommPasswordEdit 10 1",  "0 sent CommPasswordEdit 12 0 2468",
    "1000 post LoginOkButton 513 0", "1000 post LoginOkButton 514 0",
};

class LaunchLoggedIn : public Launch {
protected:
    LaunchLoggedIn() : Launch(sim::ClientConfig::Example()) {}
};

TEST_F(LaunchLoggedIn, NothingIsStartedOrTyped_WhateverAutoLoginSays) {
    StartClientNow();
    for (bool autoLogin : {true, false}) {
        settings.SetChecked(names::cbAutoLogin, autoLogin);
        Run(2000);
        EXPECT_TRUE(shell.Log().empty());
        EXPECT_FALSE(Typed());
        EXPECT_EQ(desktop.Elapsed(), 0u);
    }
}

TEST_F(Launch, OpenLoginWindow_NothingIsStarted_FieldsFilledAtOnceAndOkClickedASecondLater) {
    StartClientNow();
    const std::uint64_t start = desktop.Elapsed();
    Run(2000);
    EXPECT_TRUE(shell.Log().empty());
    EXPECT_EQ(Journal(start), kLoginAtOnce);
    // The wait of 2000 belongs to a start. With the login window already open, only the pause of
    // 1000 before the click is spent.
    EXPECT_EQ(desktop.Elapsed() - start, 1000u);
    desktop.Settle();
    EXPECT_NE(client.MainWindow(), 0u);
    EXPECT_EQ(client.LoginWindow(), 0u);
}

TEST_F(Launch, OpenLoginWindowWithoutAutoLogin_NothingHappens) {
    StartClientNow();
    settings.SetChecked(names::cbAutoLogin, false);
    Run(2000);
    EXPECT_TRUE(shell.Log().empty());
    EXPECT_FALSE(Typed());
    EXPECT_EQ(desktop.Elapsed(), 0u);
}

// Blanks and tabs at both ends are cut from all three credentials, unlike XDDir, which is used as
// typed.
TEST_F(Launch, BlanksAroundTheCredentialsAreNotTyped) {
    StartClientNow();
    settings.SetText(names::edZhanghao, " 880012345678\t");
    settings.SetText(names::edPWD, "  135790 ");
    settings.SetText(names::edPWD2, "2468 ");
    Run(2000);
    EXPECT_EQ(Journal(0), kLoginAtOnce);
    desktop.Settle();
    EXPECT_EQ(client.JournalWith("login ok").size(), 1u);
}

class LaunchDisabledEdits : public Launch {
protected:
    LaunchDisabledEdits() : Launch(LoggedOut(true)) {}
};

// The expected journal is the same as for enabled boxes: the enable message is sent in either
// case, not only when a box is found disabled.
TEST_F(LaunchDisabledEdits, DisabledFieldsAreEnabledBeforeTheirTextIsSet) {
    StartClientNow();
    Run(2000);
    // The journal has each enable right before its text; the client, which
    // reads a disabled box as empty, accepts the passwords.
    EXPECT_EQ(Journal(0), kLoginAtOnce);
    desktop.Settle();
    EXPECT_EQ(client.JournalWith("login ok").size(), 1u);
    EXPECT_NE(client.MainWindow(), 0u);
}

// This setting governs the login as well as the start: auto login is still checked here and a
// login window is open, yet nothing is typed.
TEST_F(Launch, AutoRunOff_NothingHappens_EvenWithALoginWindowOpen) {
    StartClientNow();
    settings.SetChecked(names::cbAutoRunXD, false);
    Run(2000);
    EXPECT_TRUE(shell.Log().empty());
    EXPECT_FALSE(Typed());
    EXPECT_EQ(desktop.Elapsed(), 0u);
}

// A login window is open and the shell could start the client, so the path alone is what holds
// both back. The second path lies in the client's own folder, but no such file exists.
TEST_F(Launch, XDDirNamingNoFile_NothingHappens) {
    StartClientNow();
    InstallClient(100);
    // The path is used exactly as typed: with a blank around it, it names no file.
    for (const char* path : {"", "C:\\Program Files\\HTWT\\other.exe", " C:\\Program Files\\HTWT\\xiadan.exe"}) {
        settings.SetText(names::XDDir, path);
        Run(2000);
        EXPECT_TRUE(shell.Log().empty()) << path;
        EXPECT_FALSE(Typed()) << path;
        EXPECT_EQ(desktop.Elapsed(), 0u) << path;
    }
}

TEST_F(Launch, WithoutAutoLogin_TheClientIsOnlyStarted) {
    InstallClient(300);
    settings.SetChecked(names::cbAutoLogin, false);
    Run(1500);
    ASSERT_EQ(shell.Log().size(), 1u);
    EXPECT_EQ(shell.Log()[0].time, 0u);
    EXPECT_EQ(shell.Log()[0].owner, kOwner);
    EXPECT_EQ(shell.Log()[0].path, kXiadan);
    // The whole wait is spent, though the login window is there after 300 ms and no login is to
    // follow.
    EXPECT_EQ(desktop.Elapsed(), 1500u);
    EXPECT_NE(client.LoginWindow(), 0u);
    EXPECT_FALSE(Typed());
}

// The window opens at 800 ms but is looked for only when the wait of 2000 is over: the boxes are
// filled at 2000 and OK is clicked at 3000.
TEST_F(Launch, Started_LoginWindowAppearsWithinTheWait_ClientIsLoggedIn) {
    InstallClient(800);
    Run(2000);
    ASSERT_EQ(shell.Log().size(), 1u);
    std::vector<std::string> expected;
    expected.reserve(kLoginAtOnce.size());
    // stoi reads the number up to the first blank, so "1000 post LoginOkButton 513 0" becomes
    // "3000 post LoginOkButton 513 0".
    for (const std::string& line : kLoginAtOnce)
        expected.push_back(std::to_string(std::stoi(line) + 2000) + line.substr(line.find(' ')));
    EXPECT_EQ(Journal(0), expected);
    EXPECT_EQ(desktop.Elapsed(), 3000u);
    desktop.Settle();
    EXPECT_NE(client.MainWindow(), 0u);
    EXPECT_EQ(client.LoginWindow(), 0u);
    // Asked again once it runs, the bar leaves it alone.
    desktop.ClearJournal();
    Run(2000);
    EXPECT_EQ(shell.Log().size(), 1u);
    EXPECT_FALSE(Typed());
}

// The credentials go only to a login window of a program in the client's
// folder: another program's window titled alike, even in front, gets
// nothing, and the client is started and logged in as if it were not there.
// The parameter is the other program's file; null when it cannot be told.
class OtherLogin : public Launch, public ::testing::WithParamInterface<const char*> {};

TEST_P(OtherLogin, GetsNothing_AndTheClientIsStartedAndLoggedIn) {
    if (GetParam() != nullptr)
        desktop.SetProgramPath(nullptr, GetParam());
    // Windows added while no program is set belong to the foreign program. The client is made
    // current again before it is installed, so that its own windows count as its own.
    desktop.SetProgram(nullptr);
    const Hwnd other = desktop.AddWindow(0, "#32770", 0, "某某办公系统 - 用户登录");
    names_[other] = "Other";
    names_[desktop.AddWindow(other, "ComboBox", 0, "")] = "Other";
    names_[desktop.AddWindow(other, "Edit", 0, "")] = "Other";
    names_[desktop.AddWindow(other, "Button", 0, "确定(&Y)")] = "Other";
    desktop.SetProgram(&client);
    InstallClient(800);
    Run(2000);
    ASSERT_EQ(shell.Log().size(), 1u);
    const std::vector<std::string> journal = Journal(0);
    // The full number of messages with none of them to "Other" means that the client's window got
    // them all.
    EXPECT_EQ(journal.size(), kLoginAtOnce.size());
    for (const std::string& line : journal)
        EXPECT_EQ(line.find(" Other "), std::string::npos) << line;
    desktop.Settle();
    EXPECT_EQ(client.JournalWith("login ok").size(), 1u);
}

// The first program has the client's file name in another folder, so a check of the file name
// alone would not be enough.
INSTANTIATE_TEST_SUITE_P(Programs, OtherLogin,
                         ::testing::Values("C:\\Program Files\\OA\\xiadan.exe", static_cast<const char*>(nullptr)));

TEST_F(Launch, LoginWindowLaterThanTheWait_NothingIsTypedAndThereIsNoSecondAttempt) {
    InstallClient(2500);
    Run(2000);
    EXPECT_EQ(desktop.Elapsed(), 2000u);
    // Takes the clock to 7000, long after the window opened at 2500, so a late second attempt
    // would be seen.
    desktop.RunFor(5000);
    EXPECT_NE(client.LoginWindow(), 0u);
    EXPECT_FALSE(Typed());
}

// The log records the request even though no client comes of it, and the wait still runs to its
// end.
TEST_F(Launch, AStartThatFails_EndsAfterTheWait) {
    Run(2000);  // nothing installed at XDDir: the shell starts nothing
    EXPECT_EQ(shell.Log().size(), 1u);
    EXPECT_EQ(desktop.Elapsed(), 2000u);
    EXPECT_FALSE(Typed());
}

// Login windows of other layouts, made by hand: each control is found by
// class among the direct children in their order.
struct Child {
    const char* name;
    const char* className;
    const char* text = "";
    // A vector may hold the type still being defined since C++17; this lets a case describe nested
    // windows.
    std::vector<Child> children = {};
};

struct LayoutCase {
    const char* what;
    std::vector<Child> children;
    std::vector<std::string> journal;
    // GoogleTest finds this by argument-dependent lookup and prints the case's description instead
    // of its raw bytes.
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }
};

class LoginLayout : public Launch, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // Adds each window before its children, and siblings in the order of the list. That order
    // matters, since the boxes are told apart by it.
    void Make(Hwnd parent, const std::vector<Child>& children) {
        for (const Child& c : children) {
            const Hwnd w = desktop.AddWindow(parent, c.className, 0, c.text);
            names_[w] = c.name;
            Make(w, c.children);
        }
    }
};

TEST_P(LoginLayout, FillsWhatIsThereAndSkipsWhatIsMissing) {
    // The fixture's client is still the current program, so this window counts as the client's
    // own.
    const Hwnd login = desktop.AddWindow(0, "#32770", 0, "用户登录");
    names_[login] = "Login";
    Make(login, GetParam().children);
    desktop.ClearJournal();
    AutoLogin(driver, settings, files);
    EXPECT_EQ(Journal(0), GetParam().journal);
    // Holds for every layout, even the one without an OK button: the pause is made before it
    // matters whether there is anything to click.
    EXPECT_EQ(desktop.Elapsed(), 1000u);
}

// In the first layout the search for edits starts after the combo, so EditBeforeCombo is skipped;
// NestedEdit is no direct child, which leaves Trade and Comm. The button's text must match in
// full: "确定" without "(&Y)" is not clicked. A missing box does not hold back the click, as the
// last layout shows with nothing but the button.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LoginLayout,
    ::testing::Values(
        LayoutCase{
            "edits before the combo and nested ones are passed over, only the OK button is clicked",
            {{"Label", "Static", "账号"},
             {"EditBeforeCombo", "Edit"},
             {"Combo", "ComboBox"},
             {"Trade", "Edit"},
             {"Panel", "#32770", "", {{"NestedEdit", "Edit"}, {"NestedOk", "Button", "确定(&Y)"}}},
             {"Comm", "Edit"},
             {"Cancel", "Button", "取消(&C)"},
             {"OkLike", "Button", "确定"},
             {"Ok", "Button", "确定(&Y)"}},
            {"0 sent Combo 10 1", "0 sent Combo 12 0 880012345678", "0 sent Trade 10 1", "0 sent Trade 12 0 135790",
             "0 sent Comm 10 1", "0 sent Comm 12 0 2468", "1000 post Ok 513 0", "1000 post Ok 514 0"}},
        LayoutCase{"no combo: the first two edits",
                   {{"Trade", "Edit"}, {"Comm", "Edit"}, {"Ok", "Button", "确定(&Y)"}},
                   {"0 sent Trade 10 1", "0 sent Trade 12 0 135790", "0 sent Comm 10 1", "0 sent Comm 12 0 2468",
                    "1000 post Ok 513 0", "1000 post Ok 514 0"}},
        LayoutCase{
            "one edit and no OK button",
            {{"Combo", "ComboBox"}, {"Trade", "Edit"}, {"Cancel", "Button", "取消(&C)"}},
            {"0 sent Combo 10 1", "0 sent Combo 12 0 880012345678", "0 sent Trade 10 1", "0 sent Trade 12 0 135790"}},
        LayoutCase{
            "only the OK button", {{"Ok", "Button", "确定(&Y)"}}, {"1000 post Ok 513 0", "1000 post Ok 514 0"}}));

// Without a window even the pause of 1000 ms is left out.
TEST_F(Launch, AutoLoginWithoutALoginWindow_DoesNothing) {
    AutoLogin(driver, settings, files);
    EXPECT_TRUE(desktop.Journal().empty());
    EXPECT_EQ(desktop.Elapsed(), 0u);
}

// A client still connecting may drop a sent text while the posted OK would
// wait in its queue: a login with an empty password, which brokers count.
TEST_F(Launch, ABoxThatDoesNotTakeItsText_LeavesTheOkButtonAlone) {
    const Hwnd login = desktop.AddWindow(0, "#32770", 0, "用户登录");
    names_[login] = "Login";
    names_[desktop.AddWindow(login, "ComboBox", 0, "")] = "Combo";
    const Hwnd trade = desktop.AddWindow(login, "Edit", 0, "");
    names_[trade] = "Trade";
    names_[desktop.AddWindow(login, "Edit", 0, "")] = "Comm";
    names_[desktop.AddWindow(login, "Button", 0, "确定(&Y)")] = "Ok";
    // Only messages sent to this box time out; the others still take their text. A box that is
    // there but refuses its text stops the click, whereas a missing box does not.
    desktop.SetSendsTimeOut(trade);
    desktop.ClearJournal();
    AutoLogin(driver, settings, files);
    // Runs well past the 1000 ms at which OK would have been clicked, so a late click would be in
    // the journal too.
    desktop.RunFor(3000);
    for (const std::string& line : Journal(0))
        EXPECT_EQ(line.find(" Ok "), std::string::npos) << line;
    EXPECT_EQ(desktop.GetText(trade), "");
}

// The bar's show handler and "打开交易系统" run the launch.
class BarLaunch : public Launch {
protected:
    BarLaunch() {
        app.SetTitle("Kitebar");
        app::Seams seams{desktop, desktop, desktop, desktop};
        seams.files = &files;
        seams.shell = &shell;
        bar = std::make_unique<app::TfrmMain>(app, seams);
        // The form has settings of its own; what the Launch constructor put into `settings` does
        // not reach it.
        bar->GetSettings().SetChecked(names::cbAutoRunXD, true);
        bar->GetSettings().SetText(names::XDDir, kXiadan);
        InstallClient(100);
    }

    // The order matters: the application is built on the backend and the form on the application,
    // and destruction runs the other way round.
    ui::headless::HeadlessBackend backend;
    ui::Application app{backend};
    std::unique_ptr<app::TfrmMain> bar;
};

TEST_F(BarLaunch, ShowingStartsTheClientWaiting2000_AndAgainAfterItWasClosedWhileHidden) {
    bar->Show();
    ASSERT_EQ(shell.Log().size(), 1u);
    EXPECT_EQ(shell.Log()[0].owner, bar->Handle());
    EXPECT_EQ(desktop.Elapsed(), 2000u);

    bar->SetVisible(false);
    bar->SetVisible(true);  // the client is running: nothing more
    EXPECT_EQ(shell.Log().size(), 1u);

    client.Stop();
    bar->SetVisible(false);
    bar->SetVisible(true);
    ASSERT_EQ(shell.Log().size(), 2u);
    // The second start is logged at 2000, when the first wait ended: showing the bar while the
    // client was running took no time.
    EXPECT_EQ(shell.Log()[1].time, 2000u);
}

TEST_F(BarLaunch, TheMenuItemStartsTheClientWaiting1500_AndDoesNothingWithAutoRunOff) {
    bar->GetSettings().SetChecked(names::cbAutoRunXD, false);
    // Shown while auto run is off, so that the show handler spends no wait of its own and the 1500
    // measured below belongs to the menu item alone.
    bar->Show();
    bar->miOpenXD.Click();
    EXPECT_TRUE(shell.Log().empty());
    EXPECT_EQ(desktop.Elapsed(), 0u);

    bar->GetSettings().SetChecked(names::cbAutoRunXD, true);
    bar->miOpenXD.Click();
    ASSERT_EQ(shell.Log().size(), 1u);
    EXPECT_EQ(desktop.Elapsed(), 1500u);
}

}  // namespace
}  // namespace kb::driver
