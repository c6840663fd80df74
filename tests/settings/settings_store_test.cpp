#include "settings/settings_store.h"

#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

#include "core/base64.h"
#include "core/error.h"
#include "sim/desktop/sim_registry.h"
#include "tests/settings/fake_bar.h"

namespace kb::settings {
namespace {

using platform::RegistryType;

// The store is built without a path or root and so uses the defaults, kKeyPath under the machine's
// root. It is declared after the registry and the protection because it is initialised from them.
struct SettingsStore : ::testing::Test {
    sim::SimRegistry registry;
    sim::SimDataProtection protection;
    Store store{registry, protection};
    FakeBar bar;
    Settings settings;

    void Load() { LoadSettings(store, bar, settings); }
    void Save() { SaveSettings(store, bar, settings); }
    void PutDword(std::string_view name, std::uint32_t v) { registry.PutDword(kKeyPath, name, v); }
    void PutString(std::string_view name, std::string text, RegistryType type = RegistryType::String) {
        registry.PutString(kKeyPath, name, std::move(text), type);
    }
    // Looks under the machine's root. The copy that a save puts in the user's key has to be asked
    // for with that root.
    std::optional<platform::RegistryValue> Stored(std::string_view name) const {
        return registry.Value(kKeyPath, name);
    }
    std::vector<std::string> StoredNames() const {
        std::vector<std::string> names;
        for (const auto& v : registry.Values(kKeyPath))
            names.push_back(v.name);
        return names;
    }
};

TEST_F(SettingsStore, FirstStart_KeepsTheDefaults_AndTheFirstSaveWritesAll19ValuesInOrder) {
    Load();
    EXPECT_FALSE(registry.KeyExists(kKeyPath));
    EXPECT_EQ(bar.left, 828);
    EXPECT_TRUE(bar.applied.empty());
    EXPECT_EQ(settings.ItemIndex(name::wtSH), 2);
    EXPECT_EQ(settings.Text(name::cbNumber), "1000");

    Save();
    struct Row {
        const char* name;
        RegistryType type;
        std::uint32_t dword;
        const char* text;
    };
    const Row expected[] = {
        {"Left", RegistryType::Dword, 828, ""},
        {"Top", RegistryType::Dword, 32, ""},
        {"BGColor", RegistryType::Dword, 540621881, ""},
        {"wtSH", RegistryType::Dword, 2, ""},
        {"wtSZ", RegistryType::Dword, 4, ""},
        {"xjBuy", RegistryType::Dword, 3, ""},
        {"xjSell", RegistryType::Dword, 3, ""},
        {"cbSubmit", RegistryType::Dword, 0, ""},
        {"cbJHJJ", RegistryType::Dword, 1, ""},
        {"cbCangWei", RegistryType::Dword, 0, ""},
        {"cbAutoRunXD", RegistryType::Dword, 0, ""},
        {"cbAutoLogin", RegistryType::Dword, 0, ""},
        {"XDDir", RegistryType::String, 0, ""},
        {"edZhanghao", RegistryType::String, 0, ""},
        {"edPWD", RegistryType::String, 0, ""},
        {"edPWD2", RegistryType::String, 0, ""},
        {"cbNumber", RegistryType::Dword, 0xFFFFFFFF, ""},
        {"cbNumber2", RegistryType::String, 0, "1000,2000,3000,4000,5000,6000,8000,10000"},
        {"cbConfirmSell", RegistryType::Dword, 0, ""},
    };
    const auto values = registry.Values(kKeyPath);
    ASSERT_EQ(values.size(), std::size(expected));
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(values[i].name, expected[i].name);
        EXPECT_EQ(values[i].value.type, expected[i].type);
        if (expected[i].type == RegistryType::Dword)
            EXPECT_EQ(values[i].value.dword, expected[i].dword);
        else
            EXPECT_EQ(values[i].value.text, expected[i].text);
    }
    EXPECT_EQ(registry.OpenKeyCount(), 0);
}

TEST_F(SettingsStore, SaveThenLoad_GivesEverySettingBack_AndLeavesUnknownValuesAlone) {
    PutString("SomethingElse", "kept");
    bar.left = -5;  // written as it is, signed
    bar.top = 700;
    bar.colour = 255;
    // Each value set from here on differs from its default, so a setting that failed to load would
    // show up in the comparison below.
    settings.SetItemIndex(name::wtSH, 0);
    settings.SetItemIndex(name::wtSZ, 5);
    settings.SetItemIndex(name::xjBuy, 6);
    settings.SetItemIndex(name::xjSell, 0);
    settings.SetChecked(name::cbSubmit, true);
    settings.SetChecked(name::cbJHJJ, false);
    settings.SetItemIndex(name::cbCangWei, 10);
    settings.SetChecked(name::cbAutoRunXD, true);
    settings.SetChecked(name::cbAutoLogin, true);
    settings.SetText(name::XDDir, "c:\\Program Files\\HTWT\\xiadan.exe");
    settings.SetText(name::edZhanghao, "12345678");
    settings.SetText(name::edPWD, " pass word ");
    settings.SetText(name::edPWD2, "comm");
    // This leaves no preset selected, so -1 is saved as the index. The load still selects the
    // first item, which is why cbNumber is compared separately further down.
    settings.SetItems(name::cbNumber, {"300", "700"});
    Save();
    // -5 as an unsigned 32-bit number is 2^32 - 5 = 0xFFFFFFFB.
    EXPECT_EQ(Stored("Left")->dword, 0xFFFFFFFBu);
    EXPECT_EQ(Stored("SomethingElse")->text, "kept");
    EXPECT_EQ(Stored("cbNumber2")->text, "300,700");

    FakeBar restoredBar;
    Settings restored;
    LoadSettings(store, restoredBar, restored);
    EXPECT_EQ(restoredBar.left, 828);  // a negative edge is not restored
    // The colour is applied even though the position was refused; the two do not depend on each
    // other.
    EXPECT_EQ(restoredBar.applied, std::vector<std::uint32_t>{255});
    // Walks the definitions instead of a fixed list of names, so a setting added later is compared
    // too. It would first need a value other than its default above.
    for (const SettingDef& def : Definitions()) {
        SCOPED_TRACE(def.name);
        if (def.kind == Kind::CheckBox) {
            EXPECT_EQ(restored.Checked(def.name), settings.Checked(def.name));
        } else if (def.name == name::cbNumber) {
            EXPECT_EQ(restored.Items(def.name), settings.Items(def.name));
            EXPECT_EQ(restored.ItemIndex(def.name), 0);
        } else if (IsList(def.kind)) {
            EXPECT_EQ(restored.ItemIndex(def.name), settings.ItemIndex(def.name));
        } else {
            EXPECT_EQ(restored.Text(def.name), settings.Text(def.name));
        }
    }
    EXPECT_EQ(registry.OpenKeyCount(), 0);
}

TEST_F(SettingsStore, PositionIsRestoredOnlyWhenBothEdgesAreDwordsOfZeroOrMore) {
    // An edge without a value is not written to the registry at all. With leftAsText, Left is
    // stored as a string, which does not count even though its digits would parse.
    struct Case {
        std::optional<std::uint32_t> left, top;
        bool leftAsText;
        bool restored;
    };
    const Case cases[] = {
        {100, 200, false, true},           {0, 0, false, true},
        {100000, 5, false, true},         // no check against the screen
        {0xFFFFFFF6, 200, false, false},  // Left = -10
        {100, 0xFFFFFFFF, false, false},   {100, std::nullopt, false, false},
        {std::nullopt, 200, false, false}, {100, 200, true, false},
    };
    for (const Case& c : cases) {
        // 12345 only marks a missing edge in the failure message.
        SCOPED_TRACE(testing::Message() << c.left.value_or(12345) << "," << c.top.value_or(12345) << c.leftAsText);
        sim::SimRegistry fresh;
        if (c.left && c.leftAsText)
            fresh.PutString(kKeyPath, "Left", std::to_string(*c.left));
        else if (c.left)
            fresh.PutDword(kKeyPath, "Left", *c.left);
        if (c.top)
            fresh.PutDword(kKeyPath, "Top", *c.top);
        // Index 1 is not the default 2, so the check at the end of the loop proves that a refused
        // position does not stop the load.
        fresh.PutDword(kKeyPath, "wtSH", 1);
        FakeBar b;
        Settings s;
        LoadSettings({fresh, protection}, b, s);
        // Both edges or neither: with Left = 100 and no Top, the bar stays at 828, 32 and does not
        // move to 100, 32.
        EXPECT_EQ(b.left, c.restored ? static_cast<int>(*c.left) : 828);
        EXPECT_EQ(b.top, c.restored ? static_cast<int>(*c.top) : 32);
        EXPECT_EQ(s.ItemIndex(name::wtSH), 1);  // the rest loads either way
    }
}

TEST_F(SettingsStore, ColourIsAppliedOnlyFromADword) {
    PutString("BGColor", "255");
    Load();
    EXPECT_TRUE(bar.applied.empty());
    // Replaces the string under the same name. The list then holds exactly one colour, because the
    // first load added none.
    PutDword("BGColor", 0x00FF00);
    Load();
    EXPECT_EQ(bar.applied, std::vector<std::uint32_t>{0x00FF00});
}

// n presets "1", "2" ... as the store keeps them, and as the box's items.
std::vector<std::string> Pieces(std::size_t n) {
    std::vector<std::string> pieces;
    for (std::size_t i = 1; i <= n; ++i)
        pieces.push_back(std::to_string(i));
    return pieces;
}
// Presets(3) gives "1,2,3". The comma is left out while the text is still empty, so there is no
// empty piece at the front.
std::string Presets(std::size_t n) {
    std::string text;
    for (const std::string& piece : Pieces(n))
        text += (text.empty() ? "" : ",") + piece;
    return text;
}

// The items come from cbNumber2, but cbNumber has to exist as well, whatever its type or number. A
// list that is missing, empty or too long leaves the box as it was.
TEST_F(SettingsStore, PresetItemsLoadFromTheirTextWhenBothValuesExist) {
    const std::vector<std::string> builtIn = Settings().Items(name::cbNumber);
    const auto dword = platform::RegistryValue::OfDword;
    const auto text = [](std::string t, RegistryType type = RegistryType::String) {
        return platform::RegistryValue::OfText(std::move(t), type);
    };
    struct Case {
        const char* what;
        std::optional<platform::RegistryValue> index, items;
        std::vector<std::string> expected;  // empty: the built-in presets stay
    };
    // "1\r\n2" has an empty piece between its two line break characters, which is dropped like the
    // one in "100,,200". One preset too many refuses the whole list instead of cutting it short.
    // The 16 MB text has no separator, so it is a single piece, refused for its size and not for a
    // count.
    const Case cases[] = {
        {"comma, semicolon, tab", dword(0xFFFFFFFF), text("500,1000;2000\t3000"), {"500", "1000", "2000", "3000"}},
        {"empty pieces dropped", dword(0), text("100,,200"), {"100", "200"}},
        {"line breaks", dword(7), text("1\r\n2\n3\r4"), {"1", "2", "3", "4"}},
        {"not trimmed", dword(0), text(" 5 , 6"), {" 5 ", " 6"}},
        {"expandable string, unexpanded", dword(0), text("%X%,9", RegistryType::ExpandString), {"%X%", "9"}},
        {"cbNumber of any type", text("0"), text("8"), {"8"}},
        {"empty list saved", dword(0xFFFFFFFF), text(""), {}},
        {"only separators", dword(0), text(",;\t"), {}},
        {"cbNumber missing", std::nullopt, text("500"), {}},
        {"cbNumber2 missing", dword(3), std::nullopt, {}},
        {"cbNumber2 not a string", dword(0), dword(500), {}},
        {"as many presets as a menu takes", dword(0), text(Presets(kMaxPresets)), Pieces(kMaxPresets)},
        {"more presets than that", dword(0), text(Presets(kMaxPresets + 1)), {}},
        {"16 MB of presets", dword(0), text(std::string(16 << 20, '1')), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SimRegistry fresh;
        // The key is created up front, so that a case with a missing value still reads from a key
        // that exists.
        fresh.CreateKey(platform::RegistryRoot::LocalMachine, kKeyPath);
        if (c.index)
            fresh.Put(kKeyPath, "cbNumber", *c.index);
        if (c.items)
            fresh.Put(kKeyPath, "cbNumber2", *c.items);
        FakeBar b;
        Settings s;
        LoadSettings({fresh, protection}, b, s);
        if (c.expected.empty()) {
            EXPECT_EQ(s.Items(name::cbNumber), builtIn);
            EXPECT_EQ(s.ItemIndex(name::cbNumber), -1);  // the stored index is never applied
            EXPECT_EQ(s.Text(name::cbNumber), "1000");
        } else {
            EXPECT_EQ(s.Items(name::cbNumber), c.expected);
            // The first item is selected even where the stored index was 7, past the end of four
            // items, or was not a number at all.
            EXPECT_EQ(s.ItemIndex(name::cbNumber), 0);
            EXPECT_EQ(s.Text(name::cbNumber), c.expected.front());
        }
    }
}

// A number outside a list selects nothing, while a value of the wrong type is ignored and the
// default stays. For a check box any number but 0 means checked.
TEST_F(SettingsStore, ValuesOfTheWrongTypeOrOutOfRangeAreHandledPerKind) {
    // 9 is past the three items of wtSH, so the result is -1 and not the default 2. The 0xFFFFFFFF
    // below reads as -1 and ends the same way.
    PutDword("wtSH", 9);
    PutDword("wtSZ", 0xFFFFFFFF);
    PutString("xjBuy", "1");
    PutDword("xjSell", 5);
    PutDword("cbSubmit", 7);
    PutDword("cbJHJJ", 0);
    PutString("cbAutoRunXD", "1");
    // Text settings accept plain strings only. The preset list is the exception that also takes an
    // expandable one.
    PutString("XDDir", "%ProgramFiles%\\x.exe", RegistryType::ExpandString);
    PutString("edZhanghao", "x", RegistryType::ExpandString);
    PutDword("edPWD", 1);
    Load();
    EXPECT_EQ(settings.ItemIndex(name::wtSH), -1);
    EXPECT_EQ(settings.Text(name::wtSH), "");
    EXPECT_EQ(settings.ItemIndex(name::wtSZ), -1);
    EXPECT_EQ(settings.ItemIndex(name::xjBuy), 3);
    EXPECT_EQ(settings.ItemIndex(name::xjSell), 5);
    EXPECT_TRUE(settings.Checked(name::cbSubmit));
    EXPECT_FALSE(settings.Checked(name::cbJHJJ));
    EXPECT_FALSE(settings.Checked(name::cbAutoRunXD));
    EXPECT_EQ(settings.Text(name::XDDir), "");
    EXPECT_EQ(settings.Text(name::edZhanghao), "");
    EXPECT_EQ(settings.Text(name::edPWD), "");
}

// The cap is inclusive: exactly kMaxStoredTextBytes loads, one byte more does not. A skipped value
// leaves the setting as it is, so "kept" tells skipping apart from reading an empty text.
TEST_F(SettingsStore, ATextValueBeyondTheCapIsSkipped) {
    const std::string longest(kMaxStoredTextBytes, 'x');
    PutString("XDDir", longest);
    PutString("edPWD", std::string(kMaxStoredTextBytes + 1, 'A'));
    settings.SetText(name::edPWD, "kept");
    Load();
    EXPECT_EQ(settings.Text(name::XDDir), longest);
    EXPECT_EQ(settings.Text(name::edPWD), "kept");

    PutString("XDDir", longest + "y");
    Load();
    EXPECT_EQ(settings.Text(name::XDDir), longest);  // what it held

    // A credential longer than that would not load again once protected.
    PutString("edPWD", Base64Encode(std::string(kMaxCredentialBytes, 'p')));
    PutString("edPWD2", Base64Encode(std::string(kMaxCredentialBytes + 1, 'p')));
    // Set before the load for the same reason: the credential that is one byte too long must leave
    // this text in place.
    settings.SetText(name::edPWD2, "kept");
    Load();
    EXPECT_EQ(settings.Text(name::edPWD), std::string(kMaxCredentialBytes, 'p'));
    EXPECT_EQ(settings.Text(name::edPWD2), "kept");
}

TEST_F(SettingsStore, OlderPlainCredentialReads_AndTheNextSaveProtectsIt) {
    PutString("edPWD", Base64Encode("secret"));
    // The older form holds ANSI code page bytes: here one byte for "é".
    PutString("edPWD2", Base64Encode("p\xE9"));
    Load();
    EXPECT_EQ(settings.Text(name::edPWD), "secret");
    // The byte E9 is "é" in the ANSI code page and becomes the two UTF-8 bytes C3 A9, the form
    // Settings holds.
    EXPECT_EQ(settings.Text(name::edPWD2), "p\xC3\xA9");

    Save();
    const std::string stored = Stored("edPWD")->text;
    EXPECT_NE(stored, Base64Encode("secret"));
    // The stored text is Base64 around the protected blob, so it is decoded before it is examined.
    // The look of the blob is what tells the new form from the older plain one.
    const std::string blob = Base64Decode(stored);
    EXPECT_TRUE(platform::LooksProtected(blob));
    EXPECT_EQ(protection.Unprotect(blob), "secret");
    // The save converts back: the protected bytes are the single ANSI byte again, not UTF-8.
    EXPECT_EQ(protection.Unprotect(Base64Decode(Stored("edPWD2")->text)), "p\xE9");
    EXPECT_EQ(stored.find("secret"), std::string::npos);
}

TEST_F(SettingsStore, CredentialForms) {
    // 57 bytes make 76 Base64 characters, a full line. The reader has to accept the line breaks,
    // as the value is read back exactly as it was stored.
    const std::string longText(70, 'k');  // a blob past 57 bytes: broken into lines
    const std::string stored = ProtectCredential(protection, longText);
    EXPECT_NE(stored.find("\r\n"), std::string::npos);
    EXPECT_EQ(UnprotectCredential(protection, stored), longText);
    // Blank texts: stored as "", and "" or blanks read back empty.
    EXPECT_EQ(ProtectCredential(protection, "   "), "");
    EXPECT_EQ(ProtectCredential(protection, "\t\r\n"), "");
    EXPECT_EQ(UnprotectCredential(protection, ""), "");
    EXPECT_EQ(UnprotectCredential(protection, " \r\n"), "");
    // Not trimmed when not blank.
    EXPECT_EQ(UnprotectCredential(protection, ProtectCredential(protection, " a ")), " a ");

    // Protected by another user of the machine: empty, not the blob's bytes.
    sim::SimDataProtection other("someone else");
    EXPECT_EQ(UnprotectCredential(protection, ProtectCredential(other, "theirs")), "");

    // When protection fails the call throws. It must not fall back to the older plain form, which
    // would put the credential in the registry readable.
    protection.SetFailing(true);
    EXPECT_THROW(ProtectCredential(protection, "x"), CommandError);
}

TEST_F(SettingsStore, APasswordOfSpacesIsStoredEmptyAndReadsBackEmpty) {
    settings.SetText(name::edPWD, "    ");
    Save();
    EXPECT_EQ(Stored("edPWD")->text, "");
    Settings restored;
    // A stored "" is a real value and clears the field. That differs from a value that is missing,
    // too long or of the wrong type, where "before" would have stayed.
    restored.SetText(name::edPWD, "before");
    LoadSettings(store, bar, restored);
    EXPECT_EQ(restored.Text(name::edPWD), "");
}

// A value the bar cannot read is not replaced by a save unless the trader
// changed its setting; a change, even back again, counts from the load that
// first found the value so.
TEST_F(SettingsStore, AValueTheBarCannotReadIsKeptBySaves_UntilTheTraderChangesItsSetting) {
    sim::SimDataProtection other("someone else");
    const auto text = [](std::string t, RegistryType type = RegistryType::String) {
        return platform::RegistryValue::OfText(std::move(t), type);
    };
    struct Case {
        const char* name;
        platform::RegistryValue stored;
        std::function<void(Settings&, FakeBar&)> change;
    };
    const Case cases[] = {
        {"Left", text("300"), [](Settings&, FakeBar& b) { b.left = 5; }},
        {"BGColor", text("255"), [](Settings&, FakeBar& b) { b.colour = 255; }},
        {"wtSH", text("0"), [](Settings& s, FakeBar&) { s.SetItemIndex(name::wtSH, 0); }},
        {"cbSubmit", platform::RegistryValue{}, [](Settings& s, FakeBar&) { s.SetChecked(name::cbSubmit, true); }},
        {"XDDir", text(std::string(kMaxStoredTextBytes + 1, 'x')),
         [](Settings& s, FakeBar&) { s.SetText(name::XDDir, "C:\\x.exe"); }},
        {"XDDir", text("%X%\\x.exe", RegistryType::ExpandString),
         [](Settings& s, FakeBar&) { s.SetText(name::XDDir, "C:\\x.exe"); }},
        {"edPWD", text(ProtectCredential(other, "theirs")),
         [](Settings& s, FakeBar&) { s.SetText(name::edPWD, "pw"); }},
        {"edPWD2", text(Base64Encode(std::string(kMaxCredentialBytes + 1, 'p'))),
         [](Settings& s, FakeBar&) { s.SetText(name::edPWD2, "pw"); }},
        {"cbNumber2", text(Presets(kMaxPresets + 1)),
         [](Settings& s, FakeBar&) { s.SetItems(name::cbNumber, {"100"}); }},
        // A hotkey of another type, and one the bar does not take (a letter
        // alone); the change gives the command a hotkey of its own.
        {"HotKeymiSellOne", text("Ctrl+Q"),
         [](Settings& s, FakeBar&) { s.SetHotKey("miSellOne", MakeHotKey(hotkey_mod::kControl, 'Q')); }},
        {"HotKeymiSellOne", platform::RegistryValue::OfDword(MakeHotKey(0, 'Q')),
         [](Settings& s, FakeBar&) { s.SetHotKey("miSellOne", MakeHotKey(hotkey_mod::kControl, 'Q')); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimRegistry fresh;
        fresh.Put(kKeyPath, c.name, c.stored);
        fresh.PutDword(kKeyPath, "cbNumber", 0);
        const Store at{fresh, protection};
        FakeBar b;
        Settings s;
        LoadedSettings loaded;
        LoadSettings(at, b, s, &loaded);
        EXPECT_EQ(loaded.unreadable, std::vector<std::string>{c.name});
        SaveSettings(at, b, s, SaveScope::WithPlace, &loaded);
        EXPECT_EQ(fresh.Value(kKeyPath, c.name), c.stored);
        // The rest are written; a hotkey at its default only where it is kept.
        EXPECT_EQ(fresh.Values(kKeyPath).size(), HotKeyCommandOfValue(c.name) != nullptr ? 20u : 19u);

        // Changed, and a load in between that finds the value as before.
        FakeBar changedBar = b;
        Settings changed;
        c.change(changed, changedBar);
        LoadSettings(at, changedBar, changed, &loaded);
        c.change(changed, changedBar);
        SaveSettings(at, changedBar, changed, SaveScope::WithPlace, &loaded);
        EXPECT_NE(fresh.Value(kKeyPath, c.name), c.stored);
        LoadSettings(at, b, s, &loaded);
        EXPECT_TRUE(loaded.unreadable.empty());
    }
}

// Started as administrator the bar writes the machine's key too, having
// loaded the user's: what it cannot read there is kept as well.
TEST_F(SettingsStore, AValueTheBarCannotReadInTheOtherKeyIsKeptToo) {
    using Root = platform::RegistryRoot;
    sim::SimDataProtection other("someone else");
    const std::string theirs = ProtectCredential(other, "theirs");
    PutString("edPWD", theirs);
    registry.PutDword(Root::CurrentUser, kKeyPath, "wtSH", 1);
    const Store admin{registry, protection, kKeyPath, Root::LocalMachine};
    LoadedSettings loaded;
    LoadSettings(admin, bar, settings, &loaded);
    EXPECT_TRUE(loaded.unreadable.empty());
    SaveSettings(admin, bar, settings, SaveScope::WithPlace, &loaded);
    EXPECT_EQ(Stored("edPWD")->text, theirs);
    EXPECT_EQ(registry.Value(Root::CurrentUser, kKeyPath, "edPWD")->text, "");
    settings.SetText(name::edPWD, "mine");
    SaveSettings(admin, bar, settings, SaveScope::WithPlace, &loaded);
    EXPECT_EQ(UnprotectCredential(protection, Stored("edPWD")->text), "mine");
}

TEST_F(SettingsStore, ASaveWithoutThePlaceWritesEveryOtherValue) {
    PutDword("Left", 100);
    bar.left = 300;
    SaveSettings(store, bar, settings, SaveScope::WithoutPlace);
    EXPECT_EQ(Stored("Left")->dword, 100u);
    EXPECT_FALSE(Stored("Top"));
    EXPECT_EQ(StoredNames().size(), 18u);  // Left as it was, and the 17 values after Top
}

TEST_F(SettingsStore, AValueThatCannotBeWrittenStopsTheSaveAndIsNamed) {
    struct Case {
        const char* failing;
        std::size_t writtenBefore;
    };
    // The count is the failing value's position in the write order. For edPWD it is 14: Left, Top,
    // BGColor, nine lists and check boxes, XDDir and edZhanghao.
    const Case cases[] = {{"Left", 0}, {"cbJHJJ", 8}, {"edPWD", 14}, {"cbNumber2", 17}};
    settings.SetText(name::edPWD, "hunter2");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failing);
        sim::SimRegistry fresh;
        fresh.FailWriting(c.failing);
        try {
            SaveSettings({fresh, protection}, bar, settings);
            // Reached only when the save does not throw; without it a silent save would pass.
            ADD_FAILURE() << "no error";
        } catch (const CommandError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(std::string("'") + c.failing + "'"), std::string::npos) << message;
            // The bar shows this message to the user, so it may name the value but must not
            // contain the password.
            EXPECT_EQ(message.find("hunter2"), std::string::npos);
        }
        // The store's root is the machine's, yet the partial save is counted in the user's key,
        // because that one is written first.
        EXPECT_EQ(fresh.Values(platform::RegistryRoot::CurrentUser, kKeyPath).size(), c.writtenBefore);
        // The key must be closed on the way out of a failed save as well.
        EXPECT_EQ(fresh.OpenKeyCount(), 0);
    }
}

TEST_F(SettingsStore, AFailedProtectionStopsTheSaveBeforeTheCredential) {
    // The text must not be blank: a blank credential is stored as "" and would give the protection
    // nothing to do.
    settings.SetText(name::edZhanghao, "account");
    protection.SetFailing(true);
    try {
        Save();
        ADD_FAILURE() << "no error";
    } catch (const CommandError& e) {
        EXPECT_NE(std::string(e.what()).find("'edZhanghao'"), std::string::npos);
    }
    // The user's key is written first, and the save stopped in it.
    using Root = platform::RegistryRoot;
    EXPECT_FALSE(registry.Value(Root::CurrentUser, kKeyPath, "edZhanghao"));
    const auto written = registry.Values(Root::CurrentUser, kKeyPath);
    ASSERT_FALSE(written.empty());
    // XDDir comes right before edZhanghao in the write order. The credential is protected before
    // it is written, so a failure leaves no value under its name.
    EXPECT_EQ(written.back().name, "XDDir");
    // Looks at the machine's key, which the save never reached.
    EXPECT_TRUE(StoredNames().empty());
}

TEST_F(SettingsStore, AKeyThatCannotBeOpenedOrCreatedIsLeftAloneSilently) {
    PutDword("wtSH", 0);
    registry.SetDenied(true);
    Load();
    EXPECT_EQ(settings.ItemIndex(name::wtSH), 2);
    // A key that cannot be opened is passed over without an error, unlike a single value that
    // cannot be written, which throws. A user without any rights can therefore still close the
    // bar.
    EXPECT_NO_THROW(Save());
    EXPECT_EQ(StoredNames(), std::vector<std::string>{"wtSH"});
}

TEST_F(SettingsStore, TheRootIsTheMachinesWhereItsKeyIsWritable_ElseTheUsers) {
    using Root = platform::RegistryRoot;
    struct Case {
        const char* what;
        bool keyThere, readOnly, denied;
        Root expected;
    };
    // Write access decides, not whether the key is there: in the third case the machine's key
    // exists and can be read, but the choice is still the user's root.
    const Case cases[] = {
        {"administrator, first start", false, false, false, Root::LocalMachine},
        {"administrator, key saved before", true, false, false, Root::LocalMachine},
        {"standard user, an administrator saved before", true, true, false, Root::CurrentUser},
        {"standard user, first start", false, true, false, Root::CurrentUser},
        {"no rights at all", false, false, true, Root::CurrentUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim::SimRegistry fresh;
        if (c.keyThere)
            fresh.PutDword(kKeyPath, "wtSH", 0);
        fresh.SetReadOnly(Root::LocalMachine, c.readOnly);
        fresh.SetDenied(c.denied);
        EXPECT_EQ(ChooseSettingsRoot(fresh), c.expected);
        // Finding out whether the key is writable must not leave it open.
        EXPECT_EQ(fresh.OpenKeyCount(), 0);
    }
}

TEST_F(SettingsStore, AStandardUserStartsFromTheMachinesValues_AndKeepsTheirOwnUnderTheCurrentUser) {
    using Root = platform::RegistryRoot;
    PutDword("Left", 300);
    PutDword("Top", 40);
    PutDword("wtSH", 0);
    PutDword("cbSubmit", 1);
    registry.SetReadOnly(Root::LocalMachine, true);
    const Store user{registry, protection, kKeyPath, ChooseSettingsRoot(registry)};
    ASSERT_EQ(user.root, Root::CurrentUser);

    LoadSettings(user, bar, settings);
    EXPECT_EQ(bar.left, 300);
    EXPECT_EQ(settings.ItemIndex(name::wtSH), 0);
    EXPECT_TRUE(settings.Checked(name::cbSubmit));

    settings.SetItemIndex(name::xjBuy, 1);
    settings.SetText(name::edPWD, "pw");
    EXPECT_NO_THROW(SaveSettings(user, bar, settings));
    EXPECT_EQ(registry.Values(Root::CurrentUser, kKeyPath).size(), 19u);
    EXPECT_EQ(registry.Values(kKeyPath).size(), 4u);  // the machine's values as they were

    // The next start: the user's own key, and the machine's no more.
    PutDword("wtSH", 1);
    FakeBar nextBar;
    Settings next;
    LoadSettings({registry, protection, kKeyPath, ChooseSettingsRoot(registry)}, nextBar, next);
    EXPECT_EQ(next.ItemIndex(name::xjBuy), 1);
    EXPECT_EQ(next.ItemIndex(name::wtSH), 0);
    EXPECT_TRUE(next.Checked(name::cbSubmit));
    EXPECT_EQ(next.Text(name::edPWD), "pw");
    EXPECT_EQ(nextBar.left, 300);
}

// The earlier 32-bit bar asked for no rights: run as a standard user, its
// machine key's values went to the user's virtual store, where only it saw
// them. An upgrade starts from there, before the machine's own key.
TEST_F(SettingsStore, AnUpgradeStartsFromWhatTheEarlierBarKeptInTheUsersVirtualStore) {
    using Root = platform::RegistryRoot;
    // Windows redirects a program's refused machine writes to VirtualStore under the user's
    // classes, and keeps the machine software keys of 32-bit programs under WOW6432Node. The
    // earlier bar's values therefore lie at both together.
    const std::string earlier = "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\Kitebar";
    // 2 is also the default of wtSH, so the 0 expected after the load can come from nowhere but
    // the virtual store.
    PutDword("wtSH", 2);  // the machine's key, from an administrator's start long ago
    registry.PutDword(Root::CurrentUser, earlier, "wtSH", 0);
    registry.PutDword(Root::CurrentUser, earlier, "Left", 300);
    registry.PutDword(Root::CurrentUser, earlier, "Top", 40);
    registry.SetReadOnly(Root::LocalMachine, true);
    const Store user{registry, protection, kKeyPath, ChooseSettingsRoot(registry)};
    LoadSettings(user, bar, settings);
    EXPECT_EQ(settings.ItemIndex(name::wtSH), 0);
    EXPECT_EQ(bar.left, 300);

    // From the first save on, the user's own key; the virtual store stays.
    settings.SetItemIndex(name::wtSH, 1);
    SaveSettings(user, bar, settings);
    Settings next;
    FakeBar nextBar;
    LoadSettings(user, nextBar, next);
    EXPECT_EQ(next.ItemIndex(name::wtSH), 1);
    // The three values planted above are still there: the save neither moved nor removed them.
    EXPECT_EQ(registry.Values(Root::CurrentUser, earlier).size(), 3u);
}

// The earlier bar kept the credentials as the Base64 of their clear text.
// Wherever a save writes, their protected form takes that place; in the
// virtual store, which only the earlier bar wrote, the clear copies go once
// the user's key holds the protected form, and nothing else there changes.
TEST_F(SettingsStore, AfterAnUpgrade_NoClearCredentialStaysWhereTheBarSaves) {
    using Root = platform::RegistryRoot;
    const std::string earlier = "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\Kitebar";
    const std::pair<const char*, const char*> credentials[] = {
        {"edZhanghao", "12345678"}, {"edPWD", "135790"}, {"edPWD2", "2468"}};
    for (const auto& [name, clear] : credentials) {
        PutString(name, Base64Encode(clear));
        registry.PutString(Root::CurrentUser, earlier, name, Base64Encode(clear));
    }
    registry.PutDword(Root::CurrentUser, earlier, "wtSH", 0);
    for (const Root root : {Root::CurrentUser, Root::LocalMachine}) {
        SCOPED_TRACE(root == Root::LocalMachine ? "administrator" : "standard user");
        const Store start{registry, protection, kKeyPath, root};
        Settings loaded;
        LoadSettings(start, bar, loaded);
        SaveSettings(start, bar, loaded);
        for (const auto& [name, clear] : credentials) {
            SCOPED_TRACE(name);
            const std::string mine = registry.Value(Root::CurrentUser, kKeyPath, name)->text;
            EXPECT_TRUE(platform::LooksProtected(Base64Decode(mine)));
            EXPECT_EQ(UnprotectCredential(protection, mine), clear);
            EXPECT_FALSE(registry.Value(Root::CurrentUser, earlier, name).has_value());
            EXPECT_EQ(platform::LooksProtected(Base64Decode(Stored(name)->text)), root == Root::LocalMachine);
        }
    }
    EXPECT_EQ(registry.Value(Root::CurrentUser, earlier, "wtSH")->dword, 0u);
}

// The earlier clear copy stays while the user's key lacks the protected
// form: a save that stopped, or a credential there that the bar cannot read
// (another user's), which the save keeps.
TEST_F(SettingsStore, TheEarlierClearCopyStays_UntilTheUsersKeyHoldsTheProtectedForm) {
    using Root = platform::RegistryRoot;
    const std::string earlier = "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\WOW6432Node\\Kitebar";
    registry.PutString(Root::CurrentUser, earlier, "edPWD", Base64Encode("135790"));
    registry.PutString(Root::CurrentUser, earlier, "edPWD2", Base64Encode("2468"));
    sim::SimDataProtection other("someone else");
    registry.PutString(Root::CurrentUser, kKeyPath, "edPWD2", ProtectCredential(other, "2468"));
    registry.SetReadOnly(Root::LocalMachine, true);
    const Store user{registry, protection, kKeyPath, ChooseSettingsRoot(registry)};
    Settings loaded;
    LoadedSettings found;
    LoadSettings(user, bar, loaded, &found);

    loaded.SetText(name::edPWD, "135790");
    protection.SetFailing(true);
    EXPECT_THROW(SaveSettings(user, bar, loaded, SaveScope::WithPlace, &found), CommandError);
    EXPECT_TRUE(registry.Value(Root::CurrentUser, earlier, "edPWD").has_value());

    protection.SetFailing(false);
    SaveSettings(user, bar, loaded, SaveScope::WithPlace, &found);
    EXPECT_FALSE(registry.Value(Root::CurrentUser, earlier, "edPWD").has_value());
    EXPECT_TRUE(registry.Value(Root::CurrentUser, earlier, "edPWD2").has_value());
}

// A trader told to start the bar as administrator (the client runs so) finds
// the settings saved as a standard user, not the dialog's defaults.
TEST_F(SettingsStore, TheFirstStartAsAdministrator_StartsFromWhatTheTraderSavedAsAStandardUser) {
    using Root = platform::RegistryRoot;
    registry.SetReadOnly(Root::LocalMachine, true);
    const Store user{registry, protection, kKeyPath, ChooseSettingsRoot(registry)};
    ASSERT_EQ(user.root, Root::CurrentUser);
    // 0 differs from the defaults of both lists, 2 and 4, so defaults cannot pass for loaded
    // values below.
    settings.SetItemIndex(name::wtSH, 0);
    settings.SetItemIndex(name::wtSZ, 0);
    settings.SetText(name::edPWD, "pw");
    bar.left = 300;
    SaveSettings(user, bar, settings);

    registry.SetReadOnly(Root::LocalMachine, false);
    // The root is chosen again because the rights have changed; the earlier store still points to
    // the user's key. The machine's key holds no values at this point, so the load has to look in
    // the user's key even though the store's root is the machine's.
    const Store admin{registry, protection, kKeyPath, ChooseSettingsRoot(registry)};
    ASSERT_EQ(admin.root, Root::LocalMachine);
    FakeBar adminBar;
    Settings loaded;
    LoadSettings(admin, adminBar, loaded);
    EXPECT_EQ(loaded.ItemIndex(name::wtSH), 0);
    EXPECT_EQ(loaded.ItemIndex(name::wtSZ), 0);
    EXPECT_EQ(loaded.Text(name::edPWD), "pw");
    EXPECT_EQ(adminBar.left, 300);
}

// The bar tells the trader to start it as administrator when the client runs
// so; a start from the Startup folder is a normal one. Whichever way the bar
// starts, it finds what either way saved last.
TEST_F(SettingsStore, StartsAsAdministratorAndNot_EachFindsWhatWasSavedLast) {
    using Root = platform::RegistryRoot;
    // Sets the rights and then builds the store from them, in that order. The rights stay in force
    // afterwards, so they also apply to a save made through the returned store.
    const auto start = [this](bool administrator) {
        registry.SetReadOnly(Root::LocalMachine, !administrator);
        return Store{registry, protection, kKeyPath, ChooseSettingsRoot(registry)};
    };
    // Loads before it saves, as a real start does. Settings that are not changed here are carried
    // over from the last save and not reset to their defaults.
    const auto saveAs = [&](bool administrator, int wtSH, const std::string& password) {
        const Store store = start(administrator);
        FakeBar startBar;
        Settings saved;
        LoadSettings(store, startBar, saved);
        saved.SetItemIndex(name::wtSH, wtSH);
        saved.SetText(name::edPWD, password);
        SaveSettings(store, startBar, saved);
    };
    const auto loadAs = [&](bool administrator) {
        FakeBar startBar;
        Settings loaded;
        LoadSettings(start(administrator), startBar, loaded);
        return std::make_pair(loaded.ItemIndex(name::wtSH), loaded.Text(name::edPWD));
    };
    saveAs(false, 0, "first");
    saveAs(true, 1, "second");
    // The administrator's save wrote both keys. Had it written the machine's alone, the user's key
    // would still hold 0 and "first", and this start would find those.
    EXPECT_EQ(loadAs(false), std::make_pair(1, std::string("second")));
    saveAs(false, 0, "third");
    // The third save could reach the user's key only, so the machine's still holds 1. The
    // administrator gets 0 because a load looks in the user's key before the machine's.
    EXPECT_EQ(loadAs(true), std::make_pair(0, std::string("third")));
    // The machine's key holds what the administrator saved, for other users.
    EXPECT_EQ(registry.Value(kKeyPath, "wtSH")->dword, 1u);
}

}  // namespace
}  // namespace kb::settings
