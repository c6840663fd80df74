/*
 * Checks adding, deleting and sorting the preset quantities that a Settings object keeps under
 * cbNumber, with no dialog involved. The fixture puts a list, a selection and a text in place, the
 * operation works on that same object, and the items, selected index and text are read back.
 * Adding and deleting take their quantity from the current text, not from a parameter, so it has
 * to be set before each call. The comparison functions behind an ordering by value are also called
 * directly on a plain list.
 */
#include "settings/presets.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "core/error.h"
#include "settings/settings_store.h"

namespace kb::settings {
namespace {

using Texts = std::vector<std::string>;

// The list operations on the settings model.
struct PresetList : ::testing::Test {
    // The items go in before the index, which refers to the new list. The text argument counts
    // only when nothing is selected; with a selection it is ignored.
    void Set(Texts items, int selected, const std::string& text = {}) {
        settings.SetItems(name::cbNumber, std::move(items));
        settings.SetItemIndex(name::cbNumber, selected);
        if (selected < 0)
            settings.SetText(name::cbNumber, text);
    }
    const Texts& Items() const { return settings.Items(name::cbNumber); }
    int Selected() const { return settings.ItemIndex(name::cbNumber); }
    const std::string& Text() const { return settings.Text(name::cbNumber); }

    Settings settings;
};

// Duplicates are compared as text, so 01000 is added beside 1000. Only plain digits pass, which
// rules out a leading space or plus sign. 99999999900 is a multiple of 100 but does not fit a
// 32-bit integer.
TEST_F(PresetList, AddAcceptsOnlyANewPositiveMultipleOf100_AsTyped) {
    struct Case {
        const char* text;
        bool added;
    };
    const Case cases[] = {{"1000", false},        {"150", false}, {"0", false},     {"-100", false},
                          {"1a00", false},        {"", false},    {" 1500", false}, {"+1500", false},
                          {"99999999900", false}, {"1500", true}, {"01000", true}};
    for (const Case& c : cases) {
        Set({"1000", "2000"}, -1, c.text);
        EXPECT_EQ(AddPreset(settings), c.added) << '"' << c.text << '"';
        if (c.added) {
            EXPECT_EQ(Items(), (Texts{"1000", "2000", c.text}));
            EXPECT_EQ(Selected(), 2);
            EXPECT_EQ(Text(), c.text);
        } else {
            EXPECT_EQ(Items(), (Texts{"1000", "2000"})) << '"' << c.text << '"';
            EXPECT_EQ(Text(), c.text);
        }
    }
}

// What a save writes loads again: the list stops where the store's caps are.
TEST_F(PresetList, AddStopsAtWhatTheStoreLoadsAgain) {
    Texts many;
    // Leaves the list one short of kMaxPresets, so the first add below fills it and the second is
    // refused.
    for (std::size_t i = 1; i < kMaxPresets; ++i)
        many.push_back(std::to_string(i * 100));
    Set(many, -1, "99900");
    EXPECT_TRUE(AddPreset(settings));
    // Set takes its list by value, so Items() is copied before the model's list is replaced.
    Set(Items(), -1, "100000");
    EXPECT_FALSE(AddPreset(settings));
    EXPECT_EQ(Items().size(), kMaxPresets);

    // Leading zeros as typed make long items: the stored text's cap.
    const std::string padded(1000, '0');
    // Each item has 1003 characters: four make 4012 and still fit, a fifth would make 5015 and is
    // refused, although the count is far lower than in the list above.
    Set({padded + "100", padded + "200", padded + "300"}, -1, padded + "400");
    EXPECT_TRUE(AddPreset(settings));
    Set(Items(), -1, padded + "500");
    EXPECT_FALSE(AddPreset(settings));
}

TEST_F(PresetList, DeleteSelectsTheFollowingItemOrTheNewLast) {
    struct Case {
        Texts before;
        const char* text;
        bool deleted;
        Texts after;
        int selected;
        const char* textAfter;
    };
    const Case cases[] = {
        {{"1000", "2000", "3000"}, "3000", true, {"1000", "2000"}, 1, "2000"},
        {{"1000", "2000", "3000"}, "1000", true, {"2000", "3000"}, 0, "2000"},
        {{"1000", "2000", "3000"}, "2000", true, {"1000", "3000"}, 1, "3000"},
        {{"1000"}, "1000", true, {}, -1, ""},
        {{"1000", "2000"}, "4000", false, {"1000", "2000"}, -1, "4000"},
        {{}, "", false, {}, -1, ""},
    };
    for (const Case& c : cases) {
        // Nothing is selected, so the item to delete is found by its text. The selection then
        // stays at the deleted position, or moves back by one at the end: deleting 3000 at index 2
        // selects index 1.
        Set(c.before, -1, c.text);
        EXPECT_EQ(DeletePreset(settings), c.deleted) << c.text;
        EXPECT_EQ(Items(), c.after) << c.text;
        EXPECT_EQ(Selected(), c.selected) << c.text;
        EXPECT_EQ(Text(), c.textAfter) << c.text;
    }
}

TEST_F(PresetList, SortsByValueAndSelectsTheFirst_ABadItemLeavesTheListAsItWas) {
    struct Case {
        Texts before;
        bool ascending;
        Texts after;
    };
    // Sorted as text these would come out as 10000, 2000, 500, so the ascending case tells the two
    // orders apart.
    const Case cases[] = {
        {{"2000", "500", "10000"}, true, {"500", "2000", "10000"}},
        {{"2000", "500", "10000"}, false, {"10000", "2000", "500"}},
        {{}, true, {}},
    };
    for (const Case& c : cases) {
        Set(c.before, -1, "x");
        EXPECT_TRUE(SortPresets(settings, c.ascending));
        EXPECT_EQ(Items(), c.after);
        EXPECT_EQ(Selected(), c.after.empty() ? -1 : 0);
    }
    // Equal values may come in either order.
    Set({"1000", "500", "01000"}, -1);
    SortPresets(settings, true);
    EXPECT_EQ(Items()[0], "500");

    // A full sort would move 3000 and 1000, so finding the list unchanged shows that the failed
    // conversion left no partial order behind.
    Set({"3000", "abc", "1000"}, 0);
    try {
        SortPresets(settings, true);
        ADD_FAILURE() << "no error";
    } catch (const CommandError& e) {
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
    EXPECT_EQ(Items(), (Texts{"3000", "abc", "1000"}));
    EXPECT_EQ(Selected(), 0);
}

TEST(PresetCompare, AscendingAndDescendingAreMirrorImages) {
    // 500 and 0500 differ as text but are equal in value, so they compare as 0 both ways.
    const Texts list = {"500", "2000", "0500"};
    EXPECT_EQ(CompareQuantityAscending(list, 0, 1), -1);
    EXPECT_EQ(CompareQuantityAscending(list, 1, 0), 1);
    EXPECT_EQ(CompareQuantityAscending(list, 0, 2), 0);
    EXPECT_EQ(CompareQuantityDescending(list, 0, 1), 1);
    EXPECT_EQ(CompareQuantityDescending(list, 1, 0), -1);
    EXPECT_EQ(CompareQuantityDescending(list, 2, 0), 0);
}

}  // namespace
}  // namespace kb::settings
