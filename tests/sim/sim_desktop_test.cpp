#include "sim/desktop/sim_desktop.h"

#include <gtest/gtest.h>

#include "platform/system_numbers.h"

namespace kb::sim {
namespace {

TEST(SimDesktop, EnumeratesTopLevelFrontFirstAndDescendantsDepthFirst) {
    SimDesktop d;
    const Hwnd back = d.AddWindow(0, "A", 0, "back");
    const Hwnd front = d.AddWindow(0, "A", 0, "front");
    const Hwnd c1 = d.AddWindow(back, "B", 1, "");
    const Hwnd g1 = d.AddWindow(c1, "B", 2, "");
    const Hwnd c2 = d.AddWindow(back, "B", 3, "");
    EXPECT_EQ(d.TopLevelWindows(), (std::vector<Hwnd>{front, back}));
    EXPECT_EQ(d.DescendantWindows(back), (std::vector<Hwnd>{c1, g1, c2}));
    EXPECT_EQ(d.ChildWindows(back), (std::vector<Hwnd>{c1, c2}));
    d.DestroyHostWindow(c1);
    EXPECT_EQ(d.DescendantWindows(back), (std::vector<Hwnd>{c2}));
    EXPECT_FALSE(d.Exists(g1));
}

TEST(SimDesktop, LocalTimeAdvancesWithVirtualTime) {
    SimDesktop d;
    d.SetLocalTime({2026, 12, 25, 23, 59, 59, 500, 5});  // a Friday
    d.RunFor(1000);
    const auto t = d.Now();
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 12);
    EXPECT_EQ(t.day, 26);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.second, 0);
    EXPECT_EQ(t.millisecond, 500);
    EXPECT_EQ(t.dayOfWeek, 6);  // Saturday
}

TEST(SimDesktop, JournalsPostedAndSentMessagesWithTheirParameters) {
    SimDesktop d;
    const Hwnd combo = d.AddWindow(0, "ComboBox", 1541, "");
    d.SetComboItems(combo, {"a", "b", "c"});
    d.SelectComboItem(combo, 2);
    d.PostKey(combo, platform::vk::kF6);
    ASSERT_EQ(d.Journal().size(), 4u);
    EXPECT_EQ(d.Journal()[0].message, platform::msg::kCbSetCurSel);
    EXPECT_EQ(d.Journal()[0].wParam, 2u);
    EXPECT_EQ(d.Journal()[1].message, platform::msg::kCommand);
    EXPECT_EQ(d.Journal()[1].wParam, 65536u);
    EXPECT_EQ(d.Journal()[1].lParam, static_cast<std::int64_t>(combo));
    EXPECT_EQ(d.Journal()[2].kind, JournalEntry::Kind::Posted);
    EXPECT_EQ(d.Journal()[3].message, platform::msg::kKeyUp);
    EXPECT_EQ(d.GetComboSelection(combo), 2);
}

}  // namespace
}  // namespace kb::sim
