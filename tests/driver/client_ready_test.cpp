#include "driver/client_ready.h"

#include <gtest/gtest.h>

#include "tests/driver/client_fixture.h"

namespace kb::driver {
namespace {

using testing::ClientFixture;

class ClientReady : public ClientFixture {
protected:
    std::optional<NotReady> Check() { return CheckClientReady(desktop, client.MainWindow(), client.LoginWindow()); }
};

TEST_F(ClientReady, AClientWithItsMainWindowEnabledIsReady_NoClientIsNotAskedAbout) {
    EXPECT_FALSE(Check());
    // Two zero handles also give an empty result, so a caller has to tell a missing client from a
    // ready one by itself.
    EXPECT_FALSE(CheckClientReady(desktop, 0, 0));
}

TEST_F(ClientReady, ANoticeOverTheMainWindow_IsTheDialogInTheWayWithItsCaptionAndTexts) {
    client.ShowNotice("提示", {"系统将于今晚 22:00 维护，", "届时暂停委托。"});
    const auto notReady = Check();
    ASSERT_TRUE(notReady);
    EXPECT_EQ(notReady->reason, NotReady::Reason::Dialog);
    EXPECT_EQ(notReady->dialog.window, client.Dialogs().front());
    EXPECT_EQ(notReady->dialog.caption, "提示");
    EXPECT_EQ(notReady->dialog.texts, (std::vector<std::string>{"系统将于今晚 22:00 维护，", "届时暂停委托。"}));
    EXPECT_EQ(NotReadyText(*notReady), "交易系统有对话框没有关闭：【提示】系统将于今晚 22:00 维护， 届时暂停委托。");

    // Closed by the trader: ready again.
    desktop.PostClick(client.ControlWindow("DialogOkButton"));
    desktop.Settle();
    EXPECT_TRUE(client.Dialogs().empty());
    EXPECT_FALSE(Check());
}

TEST_F(ClientReady, OfSeveralBoxesTheFrontMostIsNamed_AnotherProgramsDialogIsNot) {
    // With no program set, the next window does not belong to the client; the client is set again
    // before its own boxes open.
    desktop.SetProgram(nullptr);
    desktop.AddWindow(0, "#32770", 0, "另一个程序");
    desktop.SetProgram(&client);
    client.ShowNotice("提示", {"第一个"});
    client.ShowNotice("委托确认", {"第二个"});
    ASSERT_TRUE(Check());
    EXPECT_EQ(Check()->dialog.caption, "委托确认");

    // Hidden boxes still keep the main window disabled, so there is no dialog to name and the
    // reason falls back to Disabled.
    for (Hwnd dialog : client.Dialogs())
        desktop.SetVisible(dialog, false);
    ASSERT_TRUE(Check());
    EXPECT_EQ(Check()->reason, NotReady::Reason::Disabled);
    EXPECT_EQ(NotReadyText(*Check()), "交易系统的主窗口现在不接受输入");
}

TEST_F(ClientReady, HiddenStaticsAndBlankOnesAreNotRead) {
    const Hwnd box = client.ShowNotice("提示", {"可用资金不足"});
    desktop.SetVisible(desktop.AddWindow(box, "Static", -1, "隐藏的文字"), false);
    desktop.AddWindow(box, "Static", -1, "  ");
    desktop.AddWindow(box, "Edit", -1, "编辑框");
    EXPECT_EQ(ReadClientDialog(desktop, box).texts, std::vector<std::string>{"可用资金不足"});
}

class LoginUp : public ClientFixture {
protected:
    LoginUp() : ClientFixture(LoggedOut()) {}
    static sim::ClientConfig LoggedOut() {
        sim::ClientConfig config = testing::ThreeHoldings();
        config.startLoggedIn = false;
        return config;
    }
};

TEST_F(LoginUp, TheLoginWindowInsteadOfTheMainWindow_IsNamedByItsCaption) {
    const Hwnd login = driver.FindLoginWindow();
    const auto notReady = CheckClientReady(desktop, 0, login);
    ASSERT_TRUE(notReady);
    EXPECT_EQ(notReady->reason, NotReady::Reason::LoginWindow);
    EXPECT_EQ(notReady->dialog.caption, "用户登录");
    EXPECT_TRUE(notReady->dialog.texts.empty());
    EXPECT_EQ(NotReadyText(*notReady), "交易系统还没有登录（用户登录窗口打开着）");
}

TEST_F(ClientReady, AnElevatedClientRefusesTheFirstPost_AndIsKnownElevatedBeforeAnyInput) {
    const Hwnd main = client.MainWindow();
    const std::uint64_t before = desktop.RefusedInputs();
    EXPECT_FALSE(ClientRefusesInput(desktop, main, before));

    desktop.SetElevated(&client, true);
    // No input has been tried yet, so the count is unchanged and the elevation alone gives the
    // answer.
    EXPECT_TRUE(ClientRefusesInput(desktop, main, before));
    driver.PressF6(main);
    desktop.RunFor(300);
    // One refusal for the whole key press, not one each for key down and key up.
    EXPECT_EQ(desktop.RefusedInputs(), before + 1);
    EXPECT_EQ(client.Page(), "query");
    EXPECT_TRUE(desktop.Journal().empty());

    // A refused post counts even when the process cannot be asked.
    desktop.SetElevated(&client, false);
    EXPECT_TRUE(ClientRefusesInput(desktop, main, before));
    // Measured from the current count, the old refusal no longer matters, so the count has to be
    // taken before the input it should judge.
    EXPECT_FALSE(ClientRefusesInput(desktop, main, desktop.RefusedInputs()));
}

TEST_F(ClientReady, AnElevatedClientTakesNoTextAndGivesNone) {
    driver.PressF6(client.MainWindow());
    desktop.RunFor(300);
    // The controls are mapped before the client is elevated, so the calls below have real handles
    // to be refused on.
    driver.MapOrderPanelControls();
    const Hwnd codeEdit = driver.controls()[Role::BuyCodeEdit];
    desktop.SetElevated(&client, true);
    EXPECT_FALSE(desktop.SetText(codeEdit, "600000"));
    EXPECT_EQ(desktop.ReadText(client.ControlWindow("BuyButton")), "");
    EXPECT_FALSE(desktop.SelectComboItem(driver.controls()[Role::BuyTypeCombo], 0));
    driver.ClickControl(driver.controls()[Role::BuyButton]);
    desktop.Settle();
    EXPECT_EQ(desktop.RefusedInputs(), 4u);
    EXPECT_TRUE(client.JournalWith("click").empty());
    EXPECT_EQ(desktop.GetText(codeEdit), "");
}

}  // namespace
}  // namespace kb::driver
