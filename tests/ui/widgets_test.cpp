/*
 * Drives forms, buttons, edits, menus, timers and dialogs with no real screen, through a headless
 * backend that stands in for user and system. A test triggers an event by a direct call such as
 * Click or Fire, the handler runs before that call returns, and the test then reads the control or
 * what the backend recorded: messages, captions, popups, opened dialogs. Answers to dialogs go the
 * other way and must be queued on the backend before Execute. GoogleTest builds a new fixture for
 * each TEST_F, so no state passes between tests.
 */
#include <gtest/gtest.h>

#include "core/error.h"
#include "platform/system_numbers.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/headless/headless_backend.h"
#include "ui/menu.h"

namespace kb::ui {
namespace {

// Declaration order matters: the application takes the backend, the form takes the application and
// the controls take the form, so each must be built before its user. Destruction runs in reverse,
// controls first.
struct Widgets : ::testing::Test {
    headless::HeadlessBackend backend;
    Application app{backend};
    Form form{app, "form"};
    Button ok{&form, "ok"};
    Edit edit{&form, "edit"};
    CheckBox check{&form, "check"};
    Widgets() { app.SetTitle("Kitebar"); }
};

TEST_F(Widgets, ErrorEscapingAHandler_IsShownWithTheTitle_AndTheProgramGoesOn) {
    int clicks = 0;
    // Two unrelated exception types are thrown so that both paths to a message are covered. The
    // third click throws nothing, and a count of 3 with only two messages proves that the earlier
    // errors left the button working.
    ok.OnClick = [&] {
        ++clicks;
        if (clicks == 1)
            throw CommandError("无法转换");
        if (clicks == 2)
            throw std::out_of_range("index");
    };
    ok.Click();
    ok.Click();
    ok.Click();
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(backend.Messages(), (std::vector<std::string>{"无法转换", "index"}));
    EXPECT_EQ(backend.MessageCaptions(), (std::vector<std::string>{"Kitebar", "Kitebar"}));
}

TEST_F(Widgets, ErrorInAMenuItemOrTimer_IsCaughtAtDispatch) {
    PopupMenu menu{form, "menu"};
    MenuItem& item = menu.Add("item", "X");
    item.OnClick = [] { throw CommandError("menu"); };
    Timer timer{form, "timer"};
    // Fire calls the handler directly, so the test waits for no real interval.
    timer.OnTimer = [] { throw CommandError("tick"); };
    item.Click();
    timer.Fire();
    EXPECT_EQ(backend.Messages(), (std::vector<std::string>{"menu", "tick"}));
}

TEST_F(Widgets, CheckBoxClick_TogglesBeforeOnClick) {
    std::vector<bool> seen;
    check.OnClick = [&] { seen.push_back(check.Checked()); };
    check.Click();
    check.Click();
    EXPECT_EQ(seen, (std::vector<bool>{true, false}));
}

TEST_F(Widgets, TypedCharacters_PassTheKeyFilter_AndBackspaceErasesAWholeCharacter) {
    // The filter gets the key by reference, and setting it to 0 drops the character before it
    // reaches the text.
    edit.OnKeyPress = [](char32_t& key) {
        if (key == U'x')
            key = 0;
    };
    // Traced: "a" and "买" go in, "x" is filtered out, the backspace removes "买" with all its UTF-8
    // bytes, and "c" follows, giving "ac".
    headless::HeadlessBackend::Type(edit, "a买x\bc");
    EXPECT_EQ(edit.Text(), "ac");
}

TEST_F(Widgets, ShowRunsOnShowOnlyWhenTheFormBecomesVisible) {
    int shows = 0;
    form.OnShow = [&] { ++shows; };
    form.Show();
    form.Show();
    form.Hide();
    form.Show();
    // The second Show finds the form already visible and runs nothing; the one after Hide counts
    // again, hence 2.
    EXPECT_EQ(shows, 2);
    EXPECT_TRUE(form.Realised());
}

TEST_F(Widgets, FormIsVisibleWhileOnShowRuns_SoAShowInsideItDoesNotRunItAgain_AndAHideSticks) {
    std::vector<bool> seen;
    bool hideInside = false;
    form.OnShow = [&] {
        seen.push_back(form.Visible());
        // The size limit ends the recursion if a nested Show ever did run OnShow again, so the
        // test would fail on its counts and not overflow the stack.
        if (seen.size() < 3)
            form.Show();
        if (hideInside)
            form.Hide();
    };
    form.Show();
    EXPECT_EQ(seen, (std::vector<bool>{true}));
    EXPECT_TRUE(form.Visible());
    form.Hide();
    hideInside = true;
    // The handler now calls Show and then Hide. The outer Show must not make the form visible
    // again once the handler returns.
    form.Show();
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_FALSE(form.Visible());
}

TEST_F(Widgets, ClosingTheMainForm_EndsTheProgram) {
    Form other{app, "other"};
    other.Show();
    other.Close();
    EXPECT_FALSE(backend.Terminated());
    EXPECT_FALSE(other.Visible());
    // Closing the second form only hid it; the fixture's form, created first, is the one that ends
    // the program.
    form.Close();
    EXPECT_TRUE(backend.Terminated());
}

TEST_F(Widgets, FocusChange_MakesTheFocusedButtonOrTheDefaultButtonActive) {
    Button other{&form, "other"};
    ok.SetDefault(true);
    // The edit is not a button, so the default button becomes active. Focus on another button
    // takes that away, and no focus at all leaves even the default inactive.
    form.HandleFocusChanged(&edit);
    EXPECT_TRUE(ok.Active());
    EXPECT_FALSE(other.Active());
    form.HandleFocusChanged(&other);
    EXPECT_FALSE(ok.Active());
    EXPECT_TRUE(other.Active());
    form.HandleFocusChanged(nullptr);
    EXPECT_FALSE(ok.Active());
    EXPECT_FALSE(other.Active());
}

TEST(ShortCuts, StoredValuesAndTexts) {
    // The key code sits in the low byte, with 0x2000 added for Shift and 0x4000 for Ctrl: 16384 +
    // 65 ('A') = 16449, and 0x4000 + 0x2000 + 0x53 ('S') = 0x6053.
    EXPECT_EQ(MakeShortCut('A', {.ctrl = true}), 16449);
    EXPECT_EQ(MakeShortCut(platform::vk::kF4, {.ctrl = true}), 16499);
    EXPECT_EQ(MakeShortCut('S', {.shift = true, .ctrl = true}), 0x6053);
    EXPECT_EQ(ShortCutText(16449), "Ctrl+A");
    EXPECT_EQ(ShortCutText(16505), "Ctrl+F10");
    EXPECT_EQ(ShortCutText(16465), "Ctrl+Q");
    EXPECT_EQ(ShortCutText(0), "");
}

TEST_F(Widgets, MenuItems_InsertedAndRemovedAtRunTime_AndShortCutsClickEnabledItemsOnly) {
    PopupMenu menu{form, "menu"};
    menu.Add("fixed", "加倍");
    int quarter = 0;
    MenuItem& item = menu.Add("q", "1/4", 16451);
    item.OnClick = [&] { ++quarter; };
    // Inserting at 0 moves the "q" item from index 1 to 2. The reference taken earlier is still
    // used afterwards, so items must keep their addresses when the menu grows.
    menu.Insert(0, std::make_unique<MenuItem>("p", "1000"));
    ASSERT_EQ(menu.Count(), 3u);
    EXPECT_EQ(menu.Item(0).Caption(), "1000");
    EXPECT_EQ(menu.IndexOf(item), 2);

    // IsShortCut is more than a query: a match also clicks the item. The count of 1 below comes
    // from this call alone, as the disabled item is neither matched nor clicked.
    EXPECT_TRUE(menu.IsShortCut(16451));
    EXPECT_FALSE(menu.IsShortCut(16452));
    item.SetEnabled(false);
    EXPECT_FALSE(menu.IsShortCut(16451));
    EXPECT_EQ(quarter, 1);

    menu.Delete(0);
    EXPECT_EQ(menu.Count(), 2u);
    EXPECT_EQ(menu.Find("p"), nullptr);
}

TEST_F(Widgets, RightClick_OpensTheControlsMenuWithItAsPopupComponent_AfterOnPopup) {
    PopupMenu menu{form, "menu"};
    menu.Add("a", "A");
    menu.Add("b", "B").SetVisible(false);
    std::vector<std::string> order;
    menu.OnPopup = [&] { order.push_back("OnPopup"); };
    ok.SetPopupMenu(&menu);
    backend.SetCursorPos({40, 50});
    backend.RightClick(ok);
    backend.RightClick(edit);  // no menu of its own: nothing opens
    EXPECT_EQ(menu.PopupComponent(), &ok);
    ASSERT_EQ(backend.Popups().size(), 1u);
    EXPECT_EQ(backend.Popups()[0].at, (Point{40, 50}));
    EXPECT_EQ(backend.Popups()[0].visibleItems, (std::vector<std::string>{"A"}));
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(Widgets, ComboBox_SelectionFollowsItems) {
    ComboBox combo{&form, "combo"};
    combo.SetItems({"1000", "2000", "3000"});
    combo.SetItemIndex(1);
    EXPECT_EQ(combo.Text(), "2000");
    // The selection stays on "2000", whose index drops from 1 to 0. The next deletion removes that
    // item itself, leaving -1, and index 7 in a one-item list selects nothing.
    combo.DeleteItem(0);
    EXPECT_EQ(combo.ItemIndex(), 0);
    combo.DeleteItem(0);
    EXPECT_EQ(combo.ItemIndex(), -1);
    combo.SetItemIndex(7);
    EXPECT_EQ(combo.ItemIndex(), -1);
}

TEST_F(Widgets, Dialogs_ReportCancelAndTheChosenValue) {
    ColorDialog colour{backend};
    colour.SetColor(5);
    // With no colour queued, Execute reports a cancel and must leave the earlier value 5
    // untouched.
    EXPECT_FALSE(colour.Execute());
    EXPECT_EQ(colour.GetColor(), 5u);
    backend.SetNextColor(255);
    EXPECT_TRUE(colour.Execute());
    EXPECT_EQ(colour.GetColor(), 255u);

    OpenDialog open{backend};
    open.Options().fileName = "reader.exe";
    backend.SetNextFile("C:\\xd\\xiadan.exe");
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.Options().fileName, "C:\\xd\\xiadan.exe");
    // The backend recorded the name as it was when the dialog opened, before the chosen path
    // replaced it in Options.
    EXPECT_EQ(backend.OpenDialogs().at(0).fileName, "reader.exe");
}

}  // namespace
}  // namespace kb::ui
