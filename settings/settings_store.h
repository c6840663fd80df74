#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_protection.h"
#include "platform/registry.h"
#include "settings/settings_model.h"

namespace kb::settings {

// The key that holds the settings, under the root ChooseSettingsRoot picks.
inline constexpr std::string_view kKeyPath = "Software\\Kitebar";

// The bar's colour until the trader picks another: red 57, green 60, blue
// 57, and 0x20 in the top byte, which is kept with the value.
inline constexpr std::uint32_t kDefaultBarColour = 540621881;

// The most the registry may hand the bar: a text value longer than this
// (UTF-8 bytes) or a preset list of more items is skipped like a value of
// the wrong type. Paths, credentials' stored forms and preset lists are far
// shorter; a damaged or hostile value would otherwise become a huge menu or
// a huge text.
inline constexpr std::size_t kMaxStoredTextBytes = 4096;
inline constexpr std::size_t kMaxPresets = 256;
// A credential's clear text: within it, its protected form stays within the
// text cap, so what a save writes always loads again.
inline constexpr std::size_t kMaxCredentialBytes = 1024;

// What the store reads from and restores to the order bar.
class BarPlacement {
public:
    virtual ~BarPlacement() = default;
    virtual int BarLeft() const = 0;
    virtual int BarTop() const = 0;
    // Sets the left edge, then the top edge.
    virtual void SetBarPosition(int left, int top) = 0;
    virtual std::uint32_t BarColour() const = 0;
    // The bar window, its code and quantity boxes and both colour buttons.
    virtual void ApplyBarColour(std::uint32_t colour) = 0;
};

// The seams of the store and the key it keeps the settings in.
struct Store {
    platform::Registry& registry;
    platform::DataProtection& protection;
    std::string_view keyPath = kKeyPath;
    platform::RegistryRoot root = platform::RegistryRoot::LocalMachine;
};

// Each user keeps the settings under the current user's root, which a
// standard user may write too, and loads them from there; an empty key
// there starts from what the earlier 32-bit bar left in the user's virtual
// store, else from the local machine's key (an administrator's, or the
// earlier bar's). A save writes the user's key, and the machine's as well
// when the store's root is the local machine's: ChooseSettingsRoot picks
// that once at start when the key can be opened or created there to read
// and write its values (an administrator). So a trader who starts the bar
// now as administrator and now not always finds what was saved last.
platform::RegistryRoot ChooseSettingsRoot(platform::Registry& registry, std::string_view keyPath = kKeyPath);

// A stored value by its name.
struct NamedValue {
    std::string name;
    platform::RegistryValue value;
};

// What the loads of a run found, for the saves after them. A value the bar
// cannot read (of another type, over the caps, a credential that does not
// decrypt: another Windows user's, or one whose protection key is lost) is
// left where it is by a save while the trader has not changed its setting:
// the save compares the value it would write with the one it would have
// written right after the load that first found the stored value unreadable.
struct LoadedSettings {
    // Every value as a save would have written it then, a credential in
    // clear, in the order a save writes them.
    std::vector<NamedValue> asLoaded;
    // The names of the values the last load could not read, in that order.
    std::vector<std::string> unreadable;
};

// The trader's name for a stored value, for a message: the setting's title,
// or the bar's place or colour.
std::string StoredValueTitle(std::string_view name);

// Puts the stored bar position and colour and every stored setting in place;
// a value that is missing or cannot be read leaves its setting as it is.
// Does nothing when the key does not exist or cannot be opened. A key that
// holds no value yet gives way to the same key under the other root: under
// the current user's, what an administrator saved is the starting point
// until the user's first save; under the local machine's (the bar started as
// administrator for the first time), what the trader saved as a standard
// user is. With loaded, records what it found for the saves.
void LoadSettings(const Store& store, BarPlacement& bar, Settings& settings, LoadedSettings* loaded = nullptr);

// What a save writes: everything, as the bar closes; or all but the bar's
// place, as the settings dialog closes (the place is written only when the
// bar closes).
enum class SaveScope { WithPlace, WithoutPlace };

// Writes the bar position and colour and every setting, in the order the
// settings are defined, creating the key when needed. Does nothing when the
// key cannot be created. A value that cannot be written stops the save with a
// CommandError naming the value. With loaded, a stored value the bar cannot
// read is kept while its setting holds what it held when the loads first
// found it so.
void SaveSettings(const Store& store, const BarPlacement& bar, const Settings& settings,
                  SaveScope scope = SaveScope::WithPlace, const LoadedSettings* loaded = nullptr);

// A credential's stored text: empty for a blank text, else the Base64 form
// of the text's ANSI code page bytes protected for the current user. Throws
// CommandError when the protection fails; the clear text is never stored.
std::string ProtectCredential(platform::DataProtection& protection, std::string_view text);
// The text back from its stored form; also reads the older form that is the
// Base64 of the text's own bytes. A value protected for another user, or
// that cannot be unprotected any more, reads as nullopt.
std::optional<std::string> ReadCredential(platform::DataProtection& protection, std::string_view stored);
// The same, with empty text for a value that cannot be unprotected.
std::string UnprotectCredential(platform::DataProtection& protection, std::string_view stored);

}  // namespace kb::settings
