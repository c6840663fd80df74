#include "settings/settings_model.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace kb::settings {
namespace {

// Copies the items into plain strings, so that a whole list is compared at once and a mismatch
// prints both lists.
std::vector<std::string> ItemsOf(const SettingDef& def) {
    return {def.items.begin(), def.items.end()};
}

TEST(SettingDefinitions, AreTheDialogsControlsInCreationOrderWithTheirKinds) {
    const std::vector<std::pair<std::string_view, Kind>> expected = {
        {"wtSH", Kind::DropDownList},      {"wtSZ", Kind::DropDownList},        {"xjBuy", Kind::DropDownList},
        {"xjSell", Kind::DropDownList},    {"cbSubmit", Kind::CheckBox},        {"cbJHJJ", Kind::CheckBox},
        {"cbCangWei", Kind::DropDownList}, {"cbAutoRunXD", Kind::CheckBox},     {"cbAutoLogin", Kind::CheckBox},
        {"XDDir", Kind::TextBox},          {"edZhanghao", Kind::MaskedTextBox}, {"edPWD", Kind::MaskedTextBox},
        {"edPWD2", Kind::MaskedTextBox},   {"cbNumber", Kind::EditableList},    {"cbConfirmSell", Kind::CheckBox},
    };
    const auto defs = Definitions();
    ASSERT_EQ(defs.size(), expected.size());
    for (std::size_t i = 0; i < defs.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(defs[i].name, expected[i].first);
        EXPECT_EQ(defs[i].kind, expected[i].second);
        EXPECT_EQ(FindDefinition(expected[i].first), &defs[i]);
    }
    EXPECT_EQ(FindDefinition("Memo1"), nullptr);
    EXPECT_EQ(FindDefinition("wtsh"), nullptr);  // names are case-sensitive like the value names
}

// The order entry and the trading client's order-type lists depend on the
// item positions, so the lists are checked item by item.
TEST(SettingDefinitions, ListItemsKeepTheClientsOrder) {
    // In the two order-type lists the digit in front of an item equals its zero-based position,
    // and the first item has no digit. Inserting or sorting items would break that match.
    EXPECT_EQ(ItemsOf(*FindDefinition("wtSH")),
              (std::vector<std::string>{"限价委托", "1-最优五档成交剩余撤销", "2-最优五档成交剩余转限价"}));
    EXPECT_EQ(ItemsOf(*FindDefinition("wtSZ")),
              (std::vector<std::string>{"限价委托", "1-对手方最优价格", "2-本方最优价格", "3-即时成交剩余撤销",
                                        "4-最优五档即时成交剩余撤销", "5-全额成交或撤销"}));
    EXPECT_EQ(ItemsOf(*FindDefinition("xjBuy")),
              (std::vector<std::string>{"卖一价", "卖二价", "卖三价", "卖四价", "卖五价", "最新价", "空"}));
    EXPECT_EQ(ItemsOf(*FindDefinition("xjSell")),
              (std::vector<std::string>{"买一价", "买二价", "买三价", "买四价", "买五价", "最新价", "空"}));
    // Not in order of size: "1/1" comes last, at index 10, and "3/4" is at 8. A stored index would
    // mean another fraction if the list were sorted.
    EXPECT_EQ(ItemsOf(*FindDefinition("cbCangWei")),
              (std::vector<std::string>{"1/2", "1/3", "1/4", "1/5", "1/6", "1/8", "1/10", "2/3", "3/4", "4/5", "1/1"}));
    EXPECT_EQ(ItemsOf(*FindDefinition("cbNumber")),
              (std::vector<std::string>{"1000", "2000", "3000", "4000", "5000", "6000", "8000", "10000"}));
    EXPECT_EQ(FindDefinition("XDDir")->hint,
              "委托交易系统的位置（包含程序名，比如\"c:\\Program Files\\HTWT\\xiadan.exe\")");
}

TEST(Settings, StartAtTheDefaults) {
    const Settings s;
    EXPECT_EQ(s.ItemIndex(name::wtSH), 2);
    EXPECT_EQ(s.SelectedItemText(name::wtSH), "2-最优五档成交剩余转限价");
    EXPECT_EQ(s.ItemIndex(name::wtSZ), 4);
    EXPECT_EQ(s.ItemIndex(name::xjBuy), 3);
    EXPECT_EQ(s.Text(name::xjBuy), "卖四价");
    EXPECT_EQ(s.ItemIndex(name::xjSell), 3);
    EXPECT_FALSE(s.Checked(name::cbSubmit));
    EXPECT_TRUE(s.Checked(name::cbJHJJ));
    EXPECT_EQ(s.SelectedItemText(name::cbCangWei), "1/2");
    EXPECT_FALSE(s.Checked(name::cbAutoRunXD));
    EXPECT_FALSE(s.Checked(name::cbAutoLogin));
    for (std::string_view text : {name::XDDir, name::edZhanghao, name::edPWD, name::edPWD2})
        EXPECT_EQ(s.Text(text), "") << text;
    // The preset box shows "1000" with no item selected.
    EXPECT_EQ(s.ItemIndex(name::cbNumber), -1);
    EXPECT_EQ(s.Text(name::cbNumber), "1000");
    // An editable list has two texts: Text is what the box shows, SelectedItemText needs a
    // selected item. Here they differ.
    EXPECT_EQ(s.SelectedItemText(name::cbNumber), "");
    EXPECT_EQ(s.Items(name::cbNumber).size(), 8u);
}

// wtSH has three items, so 3 is the first index past the end. A bad index is neither refused with
// an error nor kept nor clamped to the nearest item; 9 and -7 both read back as -1, and the former
// selection is gone.
TEST(Settings, AnIndexOutsideTheItemsSelectsNothing) {
    Settings s;
    for (int bad : {9, 3, -1, -7}) {
        s.SetItemIndex(name::wtSH, bad);
        EXPECT_EQ(s.ItemIndex(name::wtSH), -1) << bad;
        EXPECT_EQ(s.SelectedItemText(name::wtSH), "");
        EXPECT_EQ(s.Text(name::wtSH), "");
    }
    s.SetItemIndex(name::wtSH, 1);
    EXPECT_EQ(s.ItemIndex(name::wtSH), 1);
    EXPECT_EQ(s.Text(name::wtSH), "1-最优五档成交剩余撤销");
}

TEST(Settings, PresetListTakesNewItemsThenTheFirstIsSelected) {
    Settings s;
    // New items clear both the selection and the text, even though the old text "1000" is in the
    // new list too. The caller has to select an item afterwards.
    s.SetItems(name::cbNumber, {"500", "1000", "2000"});
    EXPECT_EQ(s.ItemIndex(name::cbNumber), -1);
    EXPECT_EQ(s.Text(name::cbNumber), "");
    s.SetItemIndex(name::cbNumber, 0);
    EXPECT_EQ(s.Text(name::cbNumber), "500");
    EXPECT_EQ(s.Items(name::cbNumber), (std::vector<std::string>{"500", "1000", "2000"}));
    // Free text typed into the box is only input: it deselects the item.
    s.SetText(name::cbNumber, "2000");
    // "2000" is one of the items, yet setting it as text does not select it. A drop-down list does
    // the opposite and looks the text up.
    EXPECT_EQ(s.ItemIndex(name::cbNumber), -1);
    EXPECT_EQ(s.Text(name::cbNumber), "2000");
    s.SetItems(name::cbNumber, {});
    // With an empty list even index 0 is outside the items, so nothing is selected.
    s.SetItemIndex(name::cbNumber, 0);
    EXPECT_EQ(s.ItemIndex(name::cbNumber), -1);
}

TEST(Settings, ADropDownListTakesTextOnlyAsOneOfItsItems) {
    Settings s;
    s.SetText(name::cbCangWei, "3/4");
    EXPECT_EQ(s.ItemIndex(name::cbCangWei), 8);
    // A text that is not an item clears the selection; the earlier "3/4" does not stay.
    s.SetText(name::cbCangWei, "7/8");
    EXPECT_EQ(s.ItemIndex(name::cbCangWei), -1);
    EXPECT_EQ(s.Text(name::cbCangWei), "");
}

TEST(Settings, TextAndCheckValuesAreKeptAsSet) {
    Settings s;
    s.SetText(name::edPWD, "  p w  ");  // the login trims; the value keeps what was typed
    EXPECT_EQ(s.Text(name::edPWD), "  p w  ");
    s.SetChecked(name::cbSubmit, true);
    s.SetChecked(name::cbJHJJ, false);
    EXPECT_TRUE(s.Checked(name::cbSubmit));
    EXPECT_FALSE(s.Checked(name::cbJHJJ));
}

// Each call either uses a name that is not defined or asks for something the setting's kind does
// not have. Text works for lists and text boxes, but a check box has none.
TEST(Settings, WrongNamesAndKindsAreProgrammingErrors) {
    Settings s;
    EXPECT_THROW(s.ItemIndex("wtSX"), std::logic_error);
    EXPECT_THROW(s.Checked(name::wtSH), std::logic_error);
    EXPECT_THROW(s.ItemIndex(name::cbSubmit), std::logic_error);
    EXPECT_THROW(s.Text(name::cbJHJJ), std::logic_error);
    EXPECT_THROW(s.SetItems(name::XDDir, {}), std::logic_error);
    EXPECT_THROW(s.SetChecked(name::edPWD, true), std::logic_error);
}

TEST(Settings, EveryChangeIsReportedByName) {
    Settings s;
    std::vector<std::string> changed;
    // The name arrives as a view, so the listener copies it into a string of its own.
    s.SetChangeListener([&](std::string_view n) { changed.emplace_back(n); });
    s.SetItemIndex(name::xjBuy, 6);
    s.SetChecked(name::cbSubmit, true);
    s.SetText(name::XDDir, "c:\\x.exe");
    // Replacing the items changes list, selection and text together, but is reported once.
    s.SetItems(name::cbNumber, {"1"});
    EXPECT_EQ(changed, (std::vector<std::string>{"xjBuy", "cbSubmit", "XDDir", "cbNumber"}));
}

}  // namespace
}  // namespace kb::settings
