// The trader's own global hotkeys on the bar: one per command of its
// buttons and menus, registered from the settings, and run as the command's
// button or menu item is clicked, after the keys are let go.
#include <gtest/gtest.h>
#include <memory>
#include <set>

#include "app/main_form.h"
#include "platform/system_numbers.h"
#include "settings/hotkeys.h"
#include "sim/client/trading_client.h"
#include "sim/desktop/sim_desktop.h"
#include "tests/driver/client_fixture.h"
#include "ui/headless/headless_backend.h"

namespace kb::app {
namespace {

namespace mod = settings::hotkey_mod;
namespace vk = platform::vk;
using settings::HotKey;
using settings::MakeHotKey;

constexpr HotKey kCtrlAltQ = MakeHotKey(mod::kControl | mod::kAlt, 'Q');

struct Bar {
    sim::SimDesktop sim;
    sim::TradingClient client{sim, driver::testing::ThreeHoldings()};
    ui::headless::HeadlessBackend backend;
    ui::Application app{backend};
    std::vector<std::string> trace;
    std::unique_ptr<TfrmMain> bar;

    Bar() {
        sim.SetProgram(&client);
        client.Start();
        app.SetTitle("Kitebar");
        bar = std::make_unique<TfrmMain>(app, Seams{sim, sim, sim, sim});
        bar->SetTrace([this](const std::string& name) { trace.push_back(name); });
        sim.ClearJournal();
    }
    void Choose(const char* command, HotKey hotKey) {
        bar->GetSettings().SetHotKey(command, hotKey);
        bar->HotKeysChanged();
    }
    // WM_HOTKEY as the system sends it for the keys.
    void Press(HotKey hotKey) {
        bar->HandleHotKey(0, settings::HotKeyModifiers(hotKey), settings::HotKeyVirtualKey(hotKey));
    }
    int Count(const std::string& name) const { return static_cast<int>(std::count(trace.begin(), trace.end(), name)); }
    // The identifier registered with these keys, -1 for none.
    int RegisteredAs(HotKey hotKey) const {
        for (const auto& [id, key] : backend.HotKeys()) {
            if (key.modifiers == (settings::HotKeyModifiers(hotKey) | ui::hotkey::kNoRepeat) &&
                key.key == settings::HotKeyVirtualKey(hotKey))
                return id;
        }
        return -1;
    }
};

// The dialog lists every command the trader can start from the bar, and
// nothing else: the table and the bar's menus cannot drift apart.
TEST(BarHotKeys, EveryCommandOfTheButtonsAndMenusHasItsHotkeySetting_WithTheMenusShortcut) {
    Bar b;
    std::set<std::string> listed;
    for (const settings::HotKeyCommand& command : settings::HotKeyCommands()) {
        const std::string name(command.name);
        listed.insert(name);
        if (name == "btBuy" || name == "btSell")
            continue;
        const ui::MenuItem* item = b.bar->popmain.Find(name);
        if (!item)
            item = b.bar->pop.Find(name);
        ASSERT_NE(item, nullptr) << name;
        EXPECT_EQ(item->GetShortCut(), command.menuShortCut) << name;
    }
    for (ui::PopupMenu* menu : {&b.bar->popmain, &b.bar->pop}) {
        for (std::size_t i = 0; i < menu->Count(); ++i) {
            const ui::MenuItem& item = menu->Item(i);
            if (!item.IsSeparator() && !item.Name().empty()) {  // the presets have no name
                EXPECT_EQ(listed.count(item.Name()), 1u) << item.Name();
            }
        }
    }
}

TEST(BarHotKeys, AChosenHotkeyRunsItsCommandOncePerPress_AfterTheKeysAreLetGo) {
    Bar b;
    b.Choose("miCheckStockList", kCtrlAltQ);
    const int id = b.RegisteredAs(kCtrlAltQ);
    ASSERT_GE(id, 0);
    EXPECT_EQ(b.backend.Atoms().at(static_cast<std::uint16_t>(id)), "Kitebar hot key miCheckStockList");

    // The trader still holds Ctrl and Alt for 300 ms: the client gets its
    // first key only then, and F6 without Ctrl.
    const std::uint64_t start = b.sim.Elapsed();
    b.sim.SetKeyDown(vk::kControl, true);
    b.sim.SetKeyDown(vk::kMenu, true);
    b.sim.ScheduleAt(start + 300, [&b] {
        b.sim.SetKeyDown(vk::kControl, false);
        b.sim.SetKeyDown(vk::kMenu, false);
    });
    b.Press(kCtrlAltQ);
    EXPECT_EQ(b.Count("miCheckStockListClick"), 1);
    ASSERT_FALSE(b.sim.Journal().empty());
    EXPECT_EQ(b.sim.Journal().front().time - start, 300u);
    EXPECT_EQ(b.client.JournalWith("key F6 MainWindow").size(), 1u);
    EXPECT_TRUE(b.client.JournalWith("Ctrl+F6").empty());
    EXPECT_EQ(b.client.JournalWith("copy holdings").size(), 1u);
    ASSERT_EQ(b.backend.Messages().size(), 1u);  // the holdings report
    // Keys the bar did not register are no hotkey of it.
    b.Press(MakeHotKey(mod::kControl | mod::kAlt | mod::kShift, 'Q'));
    EXPECT_EQ(b.Count("miCheckStockListClick"), 1);
}

TEST(BarHotKeys, BuyAndSellKeepTheirIdentifiers_UnderTheKeysTheTraderGaveThem) {
    Bar b;
    const std::uint16_t buy = b.bar->BuyHotKey();
    EXPECT_EQ(b.backend.Atoms().at(buy), "Start hot key");
    const HotKey altB = MakeHotKey(mod::kAlt, 'B');
    b.Choose("btBuy", altB);
    EXPECT_EQ(b.RegisteredAs(altB), buy);
    EXPECT_EQ(b.RegisteredAs(MakeHotKey(mod::kControl, vk::kF11)), -1);
    EXPECT_EQ(b.bar->btBuy.Hint(), "买入，全局热键Alt+B");
    b.Press(MakeHotKey(mod::kControl, vk::kF11));
    EXPECT_EQ(b.Count("btBuyClick"), 0);
    b.Press(altB);
    EXPECT_EQ(b.Count("btBuyClick"), 1);
    b.Choose("btSell", 0);
    EXPECT_EQ(b.bar->btSell.Hint(), "卖出");
    EXPECT_EQ(b.backend.HotKeys().size(), 1u);
}

// While the hotkey box of the settings dialog has the keyboard, the keys
// pressed there reach it: the bar holds none of its hotkeys.
TEST(BarHotKeys, HeldForTheHotkeyBox_NoneIsRegistered_AndAllAreAgainAfter) {
    Bar b;
    b.Choose("miCQC", kCtrlAltQ);
    ASSERT_EQ(b.backend.HotKeys().size(), 3u);
    b.bar->HoldHotKeys(true);
    EXPECT_TRUE(b.backend.HotKeys().empty());
    EXPECT_EQ(b.bar->btBuy.Hint(), "买入，全局热键Ctrl+F11");
    // Asking whether another program holds a key takes nothing.
    b.backend.SetHotKeyTaken(mod::kControl | mod::kAlt, 'T');
    EXPECT_FALSE(b.bar->HotKeyFree("miCCBuy", MakeHotKey(mod::kControl | mod::kAlt, 'T')));
    EXPECT_TRUE(b.bar->HotKeyFree("miCCBuy", MakeHotKey(mod::kControl | mod::kAlt, 'U')));
    EXPECT_TRUE(b.backend.HotKeys().empty());
    b.bar->HoldHotKeys(false);
    EXPECT_EQ(b.backend.HotKeys().size(), 3u);
    EXPECT_GE(b.RegisteredAs(kCtrlAltQ), 0);
}

// A hotkey another program holds is named once in a balloon: not again at
// every show of the bar, but again once the trader chose it anew.
TEST(BarHotKeys, AHotkeyAnotherProgramHolds_IsToldOnceUntilChosenAgain) {
    Bar b;
    b.backend.SetHotKeyTaken(mod::kControl | mod::kAlt, 'Q');
    b.Choose("miCQC", kCtrlAltQ);
    ASSERT_EQ(b.backend.Balloons().size(), 1u);
    EXPECT_EQ(b.backend.Balloons()[0].title, "热键被占用");
    EXPECT_EQ(b.backend.Balloons()[0].text.rfind("Ctrl+Alt+Q（全部撤单）已被其他程序", 0), 0u)
        << b.backend.Balloons()[0].text;
    b.bar->Show();
    b.bar->MIMinClick();
    b.bar->MIMinClick();
    EXPECT_EQ(b.backend.Balloons().size(), 1u);
    b.Choose("miCQC", 0);
    b.Choose("miCQC", kCtrlAltQ);
    EXPECT_EQ(b.backend.Balloons().size(), 2u);
}

TEST(BarHotKeys, AtTheEnd_EveryHotkeyIsLetGoAndEveryAtomDeleted) {
    Bar b;
    b.Choose("miCQC", kCtrlAltQ);
    b.Choose("miCCZH", MakeHotKey(mod::kControl | mod::kAlt, 'Z'));
    b.Choose("miCCZH", 0);  // its atom stays until the end
    ASSERT_EQ(b.backend.Atoms().size(), 4u);
    b.bar.reset();
    EXPECT_TRUE(b.backend.HotKeys().empty());
    EXPECT_TRUE(b.backend.Atoms().empty());
}

}  // namespace
}  // namespace kb::app
