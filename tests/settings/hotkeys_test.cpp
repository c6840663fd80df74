// The commands' global hotkeys: how they read, which the bar refuses, and
// how the store keeps them beside the other settings.
#include "settings/hotkeys.h"

#include <gtest/gtest.h>

#include "settings/settings_model.h"
#include "settings/settings_store.h"
#include "sim/desktop/sim_registry.h"
#include "tests/settings/fake_bar.h"

namespace kb::settings {
namespace {

namespace mod = hotkey_mod;

// A key of 0 gives modifiers alone, which the tests below use as an unfinished combination.
constexpr HotKey Key(std::uint32_t modifiers, std::uint32_t key) {
    return MakeHotKey(modifiers, key);
}

TEST(HotKeys, TheTwoOrderButtonsHaveCtrlF11AndF12_EveryOtherCommandNone) {
    const auto commands = HotKeyCommands();
    // Stops the test here if the list is too short, because the next lines index entries 0 and 1
    // directly.
    ASSERT_GE(commands.size(), 2u);
    EXPECT_EQ(commands[0].name, "btBuy");
    EXPECT_EQ(commands[0].defaultKey, Key(mod::kControl, 0x7A));
    EXPECT_EQ(commands[1].name, "btSell");
    EXPECT_EQ(commands[1].defaultKey, Key(mod::kControl, 0x7B));
    // Runs over whatever the list holds beyond the two order buttons, so a command added later
    // with a default key fails here.
    for (std::size_t i = 2; i < commands.size(); ++i)
        EXPECT_EQ(commands[i].defaultKey, 0u) << commands[i].name;
    EXPECT_EQ(HotKeyValueName("miCQC"), "HotKeymiCQC");
}

// The modifiers come out as Ctrl, Alt, Shift, Win whatever order they were combined in. A key with
// no name of its own falls back to # and its decimal code: 0xE5 reads as #229.
TEST(HotKeys, TextNamesTheModifiersThenTheKey) {
    const std::pair<HotKey, const char*> cases[] = {
        {0, ""},
        {Key(mod::kControl, 0x7A), "Ctrl+F11"},
        {Key(mod::kControl | mod::kAlt, 'Q'), "Ctrl+Alt+Q"},
        {Key(mod::kShift | mod::kAlt | mod::kControl | mod::kWin, '7'), "Ctrl+Alt+Shift+Win+7"},
        {Key(mod::kControl, 0x63), "Ctrl+Num 3"},
        {Key(mod::kAlt, 0x26), "Alt+Up"},
        {Key(mod::kControl, 0xBC), "Ctrl+,"},
        {Key(mod::kControl, 0xE5), "Ctrl+#229"},
    };
    for (const auto& [hotKey, text] : cases)
        EXPECT_EQ(HotKeyText(hotKey), text) << std::hex << hotKey;
}

// Zero is valid because it means that the command has no hotkey. Shift does not count as enough of
// a modifier for a letter, while Ctrl, Alt or Win does. A stray bit such as 0x4000 makes the whole
// value invalid instead of being masked off.
TEST(HotKeys, AKeyAloneIsNoHotkey_ButAFunctionKeyIs) {
    const std::pair<HotKey, bool> cases[] = {
        {0, true},
        {Key(0, 0x74), true},                       // F5
        {Key(mod::kShift, 0x87), true},             // Shift+F24
        {Key(mod::kControl, 'Q'), true},            //
        {Key(mod::kAlt | mod::kShift, '1'), true},  //
        {Key(mod::kWin, 'K'), true},                //
        {Key(0, 'Q'), false},                       // would take the letter from every program
        {Key(mod::kShift, 'Q'), false},             //
        {Key(mod::kControl, 0), false},             // modifiers alone
        {Key(mod::kControl, 0x11), false},          // a modifier as the key
        {Key(mod::kControl, 0xA3), false},          //
        {Key(mod::kControl, 0xFF), false},          //
        {Key(mod::kControl, 'Q') | 0x4000, false},  // MOD_NOREPEAT is not kept
    };
    for (const auto& [hotKey, valid] : cases)
        EXPECT_EQ(IsValidHotKey(hotKey), valid) << std::hex << hotKey;
}

// An empty refusal means the key may be used. The answer depends on who asks: Ctrl+F5 is refused
// to miCQC because a menu item has it, yet granted to miCheckStockList, whose own shortcut it is.
// F12 alone is refused although function keys need no modifier, since Windows keeps it.
TEST(HotKeys, ARefusalNamesWhatOfTheBarsHoldsTheKey) {
    Settings settings;
    settings.SetHotKey("miCCZH", Key(mod::kControl | mod::kAlt, 'Z'));
    struct Case {
        const char* command;
        HotKey hotKey;
        const char* refusal;
    };
    const Case cases[] = {
        {"miCQC", Key(mod::kControl | mod::kAlt, 'C'), ""},
        {"miCQC", Key(mod::kControl, 0x7A), "Ctrl+F11 已是“买入”的热键"},
        {"miCQC", Key(mod::kControl | mod::kAlt, 'Z'), "Ctrl+Alt+Z 已是“撤最后一笔”的热键"},
        {"miCCZH", Key(mod::kControl | mod::kAlt, 'Z'), ""},  // its own
        {"miCQC", Key(mod::kControl, 0x74), "Ctrl+F5 是菜单里“查询持仓”的快捷键"},
        {"miCheckStockList", Key(mod::kControl, 0x74), ""},  // its own shortcut, now from any program
        {"miCQC", Key(mod::kControl, 'A'), "Ctrl+A 是菜单里“1/2 仓”的快捷键"},
        {"miCQC", Key(0, 'W'), "W 不能做全局热键：请和 Ctrl 或 Alt 一起按（F1 至 F24 也可以单独用）"},
        {"miCQC", Key(mod::kAlt, 0x73), "Alt+F4 是 Windows 自己用的组合键"},
        {"miCQC", Key(0, 0x7B), "F12 是 Windows 自己用的组合键"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HotKeyRefusal(settings, c.command, c.hotKey), c.refusal) << c.command << " " << std::hex << c.hotKey;
}

// The store is built on the registry and the protection, so both must be declared before it. The
// registry outlives each save and load, which lets a second Settings object stand for the next run
// of the program.
struct HotKeyStore : ::testing::Test {
    sim::SimRegistry registry;
    sim::SimDataProtection protection;
    Store store{registry, protection};
    FakeBar bar;
    Settings settings;

    void Load() { LoadSettings(store, bar, settings); }
    void Save() { SaveSettings(store, bar, settings); }
    // Looks only at whether a value exists, so a stored 0 (hotkey cleared) still counts as stored.
    bool Stored(const char* command) const { return registry.Value(kKeyPath, HotKeyValueName(command)).has_value(); }
};

TEST_F(HotKeyStore, OnlyAHotkeyThatWasChangedIsWritten_AndItLoadsBack) {
    Save();
    for (const HotKeyCommand& command : HotKeyCommands())
        EXPECT_FALSE(Stored(command.name.data())) << command.name;

    settings.SetHotKey("miCheckStockList", Key(mod::kControl | mod::kAlt, 'Q'));
    // Clearing btSell differs from its default Ctrl+F12, so the 0 has to be written; without it
    // the next load would bring the default back.
    settings.SetHotKey("btSell", 0);
    Save();
    EXPECT_TRUE(Stored("miCheckStockList"));
    EXPECT_TRUE(Stored("btSell"));
    EXPECT_FALSE(Stored("btBuy"));

    Settings later;
    LoadSettings(store, bar, later);
    EXPECT_EQ(later.GetHotKey("miCheckStockList"), Key(mod::kControl | mod::kAlt, 'Q'));
    EXPECT_EQ(later.GetHotKey("btSell"), 0u);
    EXPECT_EQ(later.GetHotKey("btBuy"), Key(mod::kControl, 0x7A));

    // Back to the default: written, so the older value does not come back.
    later.SetHotKey("btSell", Key(mod::kControl, 0x7B));
    SaveSettings(store, bar, later);
    // settings still has btSell cleared from above, so the load must replace that 0 with the
    // stored key.
    Load();
    EXPECT_EQ(settings.GetHotKey("btSell"), Key(mod::kControl, 0x7B));
}

// Each value is judged by itself: one of the wrong type, a letter without a modifier and a
// modifier as the key are passed over, and the good value beside them still loads.
TEST_F(HotKeyStore, AValueTheBarCannotTake_LeavesTheCommandAsItWas) {
    registry.PutString(kKeyPath, HotKeyValueName("btBuy"), "Ctrl+F10");
    registry.PutDword(kKeyPath, HotKeyValueName("btSell"), Key(0, 'S'));
    registry.PutDword(kKeyPath, HotKeyValueName("miCQC"), Key(mod::kControl, 0x11));
    registry.PutDword(kKeyPath, HotKeyValueName("miCCBuy"), Key(mod::kControl | mod::kAlt, 'B'));
    Load();
    EXPECT_EQ(settings.GetHotKey("btBuy"), Key(mod::kControl, 0x7A));
    EXPECT_EQ(settings.GetHotKey("btSell"), Key(mod::kControl, 0x7B));
    EXPECT_EQ(settings.GetHotKey("miCQC"), 0u);
    EXPECT_EQ(settings.GetHotKey("miCCBuy"), Key(mod::kControl | mod::kAlt, 'B'));
}

// Two commands stored with one key (a registry edited by hand): the first in
// the list keeps it, the other its default where that is free.
TEST_F(HotKeyStore, AKeyTwoCommandsAreStoredWith_StaysTheFirsts) {
    registry.PutDword(kKeyPath, HotKeyValueName("btBuy"), Key(mod::kControl, 0x7B));
    registry.PutDword(kKeyPath, HotKeyValueName("miCQC"), Key(mod::kControl, 0x7B));
    // Ctrl+F11 is btBuy's default, but btBuy is stored with Ctrl+F12 and so has given it up. The
    // check must go by the keys in use, not by the defaults, for miCCBuy to get it.
    registry.PutDword(kKeyPath, HotKeyValueName("miCCBuy"), Key(mod::kControl, 0x7A));
    Load();
    EXPECT_EQ(settings.GetHotKey("btBuy"), Key(mod::kControl, 0x7B));
    EXPECT_EQ(settings.GetHotKey("btSell"), 0u);  // its default is 买入's now
    EXPECT_EQ(settings.GetHotKey("miCQC"), 0u);
    EXPECT_EQ(settings.GetHotKey("miCCBuy"), Key(mod::kControl, 0x7A));
}

}  // namespace
}  // namespace kb::settings
