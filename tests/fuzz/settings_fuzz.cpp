// The settings load from whatever the registry key holds, and the round trip
// save -> load. The input is a list of values: a name byte (one of the
// store's names or another), a type byte, a length byte and the payload.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/text.h"
#include "settings/hotkeys.h"
#include "settings/settings_model.h"
#include "settings/settings_store.h"
#include "sim/desktop/sim_registry.h"
#include "tests/fuzz/fuzz_check.h"
#include "tests/settings/fake_bar.h"

using kb::fuzz::Check;
using kb::platform::RegistryType;
using kb::platform::RegistryValue;
namespace settings = kb::settings;

namespace {

// Picked by the name byte modulo the array's size, so adding, dropping or moving a name changes
// what an input kept from an earlier run means.
const char* const kNames[] = {
    "Left",     "Top",       "BGColor",       "wtSH",        "wtSZ",         "xjBuy",       "xjSell",       "cbSubmit",
    "cbJHJJ",   "cbCangWei", "cbAutoRunXD",   "cbAutoLogin", "XDDir",        "edZhanghao",  "edPWD",        "edPWD2",
    "cbNumber", "cbNumber2", "cbConfirmSell", "HotKeybtBuy", "HotKeybtSell", "HotKeymiCQC", "HotKeymiCCZH", "Other"};

// What one load fills: the bar takes the place and the colour, `values` the rest. Each load gets a
// fresh one, so a setting the save lost cannot be hidden by what an earlier load left behind.
struct Loaded {
    settings::FakeBar bar;
    settings::Settings values;
};

void Load(kb::sim::SimRegistry& registry, kb::sim::SimDataProtection& protection, Loaded& into) {
    settings::LoadSettings({registry, protection}, into.bar, into.values);
}

// Writes into a new registry, so the load that follows sees what this save wrote and nothing of
// the fuzzed key. The protection comes from the caller, because one object serves each load and
// save of an input.
kb::sim::SimRegistry Save(kb::sim::SimDataProtection& protection, const Loaded& from) {
    kb::sim::SimRegistry registry;
    settings::SaveSettings({registry, protection}, from.bar, from.values);
    return registry;
}

bool IsCredential(std::string_view name) {
    return name == settings::name::edZhanghao || name == settings::name::edPWD || name == settings::name::edPWD2;
}

// Every setting as the store keeps it; with `normalised`, what a save makes
// of a loaded value: a blank credential is stored empty, and the loaded
// preset list comes back with its first item selected.
std::vector<std::string> Describe(const Loaded& loaded, bool normalised) {
    // Place and colour live on the bar and not in `values`, so they are added by hand before the
    // walk over the definitions.
    std::vector<std::string> out = {std::to_string(loaded.bar.left), std::to_string(loaded.bar.top),
                                    std::to_string(loaded.bar.colour)};
    for (const settings::SettingDef& def : settings::Definitions()) {
        const std::string name(def.name);
        if (def.kind == settings::Kind::CheckBox) {
            out.push_back(name + (loaded.values.Checked(def.name) ? " on" : " off"));
        } else if (settings::IsList(def.kind)) {
            std::string line = name + " items";
            for (const std::string& item : loaded.values.Items(def.name))
                line += "|" + item;
            out.push_back(line);
            int index = loaded.values.ItemIndex(def.name);
            // With three presets and index 2 loaded, the normalised line says index 0. An empty
            // list has no first item, so its index stays as loaded.
            if (normalised && def.name == settings::name::cbNumber && !loaded.values.Items(def.name).empty())
                index = 0;
            out.push_back(name + " index " + std::to_string(index));
        } else {
            std::string text = loaded.values.Text(def.name);
            // Only credentials are blanked: a text of two spaces in edPWD is described as empty,
            // while the same text in another setting must come back byte for byte.
            if (normalised && IsCredential(def.name) && kb::IsBlank(text))
                text.clear();
            out.push_back(name + " text " + text);
        }
    }
    for (const settings::HotKeyCommand& command : settings::HotKeyCommands())
        out.push_back(std::string(command.name) + " hotkey " + std::to_string(loaded.values.GetHotKey(command.name)));
    return out;
}

}  // namespace

// Turns the input into one registry key and loads it into `first`, which the later checks start
// from. The limits on loaded values are checked before the round trips, so a value out of range is
// reported as such and not as a difference after a save.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kb::sim::SimRegistry registry;
    registry.CreateKey(kb::platform::RegistryRoot::LocalMachine, settings::kKeyPath);
    std::size_t at = 0;
    // A record needs its three header bytes; one or two bytes left at the end are ignored.
    while (at + 3 <= size) {
        const char* name = kNames[data[at] % std::size(kNames)];
        const int type = data[at + 1] % 4;
        std::size_t length = data[at + 2];
        at += 3;
        // A length byte of 200 with 5 bytes left takes those 5. `at` is at most `size` here, so
        // the subtraction cannot wrap.
        length = std::min(length, size - at);
        const std::string payload(reinterpret_cast<const char*>(data + at), length);
        at += length;
        if (type == 0) {
            std::uint32_t dword = 0;
            // Copies at most four bytes over a zeroed number: a shorter payload leaves the other
            // bytes zero, and anything past the fourth is dropped.
            std::memcpy(&dword, payload.data(), std::min(payload.size(), sizeof dword));
            registry.Put(settings::kKeyPath, name, RegistryValue::OfDword(dword));
        } else if (type == 3) {
            // The payload was already stepped over, so this type uses up its bytes like the others
            // without storing them.
            registry.Put(settings::kKeyPath, name, RegistryValue{});
        } else {
            // A long text from a short input: its first byte repeated.
            std::string text = payload;
            // The length byte stops at 255, too short to reach large sizes. A single 'A' (65)
            // becomes 65 * 64 = 4160 bytes, and 0xFF gives 16320; a zero byte gives an empty text.
            // Without the cast to unsigned char, a byte from 0x80 up could be negative and turn
            // into a huge size.
            if (text.size() == 1)
                text.assign(static_cast<std::size_t>(static_cast<unsigned char>(text[0])) * 64, text[0]);
            registry.PutString(settings::kKeyPath, name, text,
                               type == 1 ? RegistryType::String : RegistryType::ExpandString);
        }
    }

    kb::sim::SimDataProtection protection;
    Loaded first;
    Load(registry, protection, first);
    Check(registry.OpenKeyCount() == 0, "the key is closed after the load");

    // Saved over the same key right after, what could not be read is left
    // as it was.
    {
        // Works on a copy, so `registry` still holds the values as they were before the save and
        // can be compared with.
        kb::sim::SimRegistry same = registry;
        Loaded again;
        settings::LoadedSettings loaded;
        // The load lists in `loaded` what it could not read, and the save below must be given the
        // same record to know which values to leave alone.
        settings::LoadSettings({same, protection}, again.bar, again.values, &loaded);
        settings::SaveSettings({same, protection}, again.bar, again.values, settings::SaveScope::WithPlace, &loaded);
        for (const std::string& name : loaded.unreadable)
            Check(same.Value(settings::kKeyPath, name) == registry.Value(settings::kKeyPath, name),
                  "a value the bar cannot read is kept by a save");
    }
    Check(first.bar.left >= 0 && first.bar.top >= 0, "no position left of or above the screen is taken");
    Check(first.values.Items(settings::name::cbNumber).size() <= settings::kMaxPresets, "at most the capped presets");
    for (const settings::SettingDef& def : settings::Definitions()) {
        // The cap counts bytes, not characters, and credentials have one of their own.
        if (settings::IsText(def.kind))
            Check(first.values.Text(def.name).size() <=
                      (IsCredential(def.name) ? settings::kMaxCredentialBytes : settings::kMaxStoredTextBytes),
                  "no text beyond the cap");
    }

    std::vector<settings::HotKey> hotKeys;
    for (const settings::HotKeyCommand& command : settings::HotKeyCommands()) {
        const settings::HotKey hotKey = first.values.GetHotKey(command.name);
        Check(settings::IsValidHotKey(hotKey), "every hotkey loaded is one the bar takes");
        // 0 is exempt from the duplicate check, so several commands may load it; another key may
        // appear once.
        Check(hotKey == 0 || std::find(hotKeys.begin(), hotKeys.end(), hotKey) == hotKeys.end(),
              "no two commands load one hotkey");
        hotKeys.push_back(hotKey);
    }

    // Saved and loaded, every setting comes back as the save made it, and a
    // second round changes nothing more.
    kb::sim::SimRegistry saved = Save(protection, first);
    Loaded second;
    Load(saved, protection, second);
    // Only `first` is normalised: it came from arbitrary values that a save may change, while
    // `second` came from a save and must already have that form.
    Check(Describe(second, false) == Describe(first, true), "save -> load gives every setting back");
    kb::sim::SimRegistry again = Save(protection, second);
    Loaded third;
    Load(again, protection, third);
    // Neither side is normalised here, so a save that keeps altering its own output fails.
    Check(Describe(third, false) == Describe(second, false), "a second round trip changes nothing");
    return 0;
}
