// The settings in the registry: the bar's place and colour, then every
// setting under its own name in the order the settings are defined.
#include "settings/settings_store.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "core/base64.h"
#include "core/error.h"
#include "core/text.h"

namespace kb::settings {

namespace {

using platform::RegistryType;
using platform::RegistryValue;

constexpr std::string_view kLeft = "Left";
constexpr std::string_view kTop = "Top";
constexpr std::string_view kBgColor = "BGColor";
// The preset box's items are kept beside its index, under its name and "2".
constexpr std::string_view kPresetItemsSuffix = "2";
constexpr std::string_view kPresetSeparators = "\t,;\r\n";

bool IsCredential(std::string_view name) {
    return name == name::edZhanghao || name == name::edPWD || name == name::edPWD2;
}

std::optional<std::uint32_t> ReadDword(platform::RegistryKey& key, std::string_view name) {
    const std::optional<RegistryValue> value = key.Read(name);
    if (!value || value->type != RegistryType::Dword)
        return std::nullopt;
    return value->dword;
}

int AsSigned(std::uint32_t value) {
    return static_cast<int>(static_cast<std::int32_t>(value));
}

std::vector<std::string> SplitPresets(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(kPresetSeparators, start), text.size());
        if (end > start)
            pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

std::string JoinItems(const std::vector<std::string>& items) {
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            joined += ',';
        joined += items[i];
    }
    return joined;
}

// A string value within the cap; an expandable one only where it is taken
// (unexpanded).
std::optional<std::string> ReadText(platform::RegistryKey& key, std::string_view name, bool expandable) {
    std::optional<RegistryValue> value = key.Read(name);
    if (!value)
        return std::nullopt;
    if (value->type != RegistryType::String && !(expandable && value->type == RegistryType::ExpandString))
        return std::nullopt;
    if (value->text.size() > kMaxStoredTextBytes)
        return std::nullopt;
    return std::move(value->text);
}

void LoadPresets(platform::RegistryKey& key, std::string_view name, Settings& settings) {
    const std::string itemsName = std::string(name) + std::string(kPresetItemsSuffix);
    const std::optional<std::string> items = ReadText(key, itemsName, true);
    if (!key.Read(name) || !items)
        return;
    std::vector<std::string> pieces = SplitPresets(*items);
    if (pieces.empty() || pieces.size() > kMaxPresets)
        return;
    settings.SetItems(name, std::move(pieces));
    settings.SetItemIndex(name, 0);
}

void LoadSetting(platform::RegistryKey& key, platform::DataProtection& protection, const SettingDef& def,
                 Settings& settings) {
    if (def.name == name::cbNumber) {
        LoadPresets(key, def.name, settings);
        return;
    }
    switch (def.kind) {
        case Kind::DropDownList:
        case Kind::EditableList:
            if (const auto index = ReadDword(key, def.name))
                settings.SetItemIndex(def.name, AsSigned(*index));
            break;
        case Kind::CheckBox:
            if (const auto checked = ReadDword(key, def.name))
                settings.SetChecked(def.name, *checked != 0);
            break;
        case Kind::TextBox:
        case Kind::MaskedTextBox: {
            const std::optional<std::string> text = ReadText(key, def.name, false);
            if (!text)
                break;
            if (!IsCredential(def.name)) {
                settings.SetText(def.name, *text);
                break;
            }
            std::string clear = UnprotectCredential(protection, *text);
            if (clear.size() <= kMaxCredentialBytes)
                settings.SetText(def.name, std::move(clear));
            break;
        }
    }
}

// Each command's hotkey, where its stored value is one the bar takes; a
// value another command's loaded hotkey already has leaves the command with
// its default (or none, should that be taken too).
void LoadHotKeys(platform::RegistryKey& key, Settings& settings) {
    const std::span<const HotKeyCommand> commands = HotKeyCommands();
    std::vector<HotKey> loaded;
    for (const HotKeyCommand& command : commands) {
        const std::optional<std::uint32_t> stored = ReadDword(key, HotKeyValueName(command.name));
        loaded.push_back(stored && IsValidHotKey(*stored) ? *stored : settings.GetHotKey(command.name));
    }
    const auto takenBefore = [&](std::size_t i, HotKey hotKey) {
        return hotKey != 0 && std::find(loaded.begin(), loaded.begin() + static_cast<std::ptrdiff_t>(i), hotKey) !=
                                  loaded.begin() + static_cast<std::ptrdiff_t>(i);
    };
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (takenBefore(i, loaded[i]))
            loaded[i] = takenBefore(i, commands[i].defaultKey) ? 0 : commands[i].defaultKey;
        if (settings.GetHotKey(commands[i].name) != loaded[i])
            settings.SetHotKey(commands[i].name, loaded[i]);
    }
}

[[noreturn]] void CannotWrite(std::string_view name) {
    throw CommandError("Failed to set data for '" + std::string(name) + "'");
}

void WriteDword(platform::RegistryKey& key, std::string_view name, std::uint32_t value) {
    if (!key.WriteDword(name, value))
        CannotWrite(name);
}

void WriteString(platform::RegistryKey& key, std::string_view name, std::string_view text) {
    if (!key.WriteString(name, text))
        CannotWrite(name);
}

std::optional<std::string> TryProtect(platform::DataProtection& protection, std::string_view text) {
    if (IsBlank(text))
        return std::string();
    const std::optional<std::string> blob = protection.Protect(protection.ToAnsiCodePage(text));
    if (!blob)
        return std::nullopt;
    return Base64Encode(*blob);
}

void SaveSetting(platform::RegistryKey& key, platform::DataProtection& protection, const SettingDef& def,
                 const Settings& settings) {
    switch (def.kind) {
        case Kind::DropDownList:
        case Kind::EditableList:
            WriteDword(key, def.name, static_cast<std::uint32_t>(settings.ItemIndex(def.name)));
            if (def.name == name::cbNumber)
                WriteString(key, std::string(def.name) + std::string(kPresetItemsSuffix),
                            JoinItems(settings.Items(def.name)));
            break;
        case Kind::CheckBox:
            WriteDword(key, def.name, settings.Checked(def.name) ? 1 : 0);
            break;
        case Kind::TextBox:
        case Kind::MaskedTextBox: {
            if (!IsCredential(def.name)) {
                WriteString(key, def.name, settings.Text(def.name));
                break;
            }
            const std::optional<std::string> stored = TryProtect(protection, settings.Text(def.name));
            if (!stored)
                throw CommandError("Failed to protect '" + std::string(def.name) + "'");
            WriteString(key, def.name, *stored);
            break;
        }
    }
}

// Where Windows kept the machine key's values for the earlier, 32-bit bar
// when a standard user ran it: it asked for no rights of its own, so its
// writes went to the user's virtual store (under WOW6432Node on 64-bit
// Windows), where only it saw them.
std::vector<std::string> VirtualStorePaths(std::string_view keyPath) {
    constexpr std::string_view kSoftware = "Software\\";
    if (!keyPath.starts_with(kSoftware))
        return {};
    const std::string_view rest = keyPath.substr(kSoftware.size());
    const std::string store = "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\";
    return {store + "WOW6432Node\\" + std::string(rest), store + std::string(rest)};
}

std::unique_ptr<platform::RegistryKey> OpenForLoading(const Store& store) {
    using platform::RegistryAccess;
    using platform::RegistryRoot;
    std::unique_ptr<platform::RegistryKey> own =
        store.registry.OpenKey(RegistryRoot::CurrentUser, store.keyPath, RegistryAccess::Read);
    if (own && own->HasValues())
        return own;
    for (const std::string& path : VirtualStorePaths(store.keyPath)) {
        if (auto earlier = store.registry.OpenKey(RegistryRoot::CurrentUser, path, RegistryAccess::Read);
            earlier && earlier->HasValues())
            return earlier;
    }
    if (auto machine = store.registry.OpenKey(RegistryRoot::LocalMachine, store.keyPath, RegistryAccess::Read);
        machine && machine->HasValues())
        return machine;
    return own;
}

void WriteKey(const Store& store, platform::RegistryRoot root, const BarPlacement& bar, const Settings& settings) {
    const std::unique_ptr<platform::RegistryKey> key = store.registry.CreateKey(root, store.keyPath);
    if (!key)
        return;
    WriteDword(*key, kLeft, static_cast<std::uint32_t>(bar.BarLeft()));
    WriteDword(*key, kTop, static_cast<std::uint32_t>(bar.BarTop()));
    WriteDword(*key, kBgColor, bar.BarColour());
    for (const SettingDef& def : Definitions())
        SaveSetting(*key, store.protection, def, settings);
    // A hotkey is written once it is not the default: a trader who never
    // changes one finds the key as the earlier bar kept it.
    for (const HotKeyCommand& command : HotKeyCommands()) {
        const std::string name = HotKeyValueName(command.name);
        const HotKey hotKey = settings.GetHotKey(command.name);
        if (hotKey != command.defaultKey || key->Read(name))
            WriteDword(*key, name, hotKey);
    }
}

}  // namespace

platform::RegistryRoot ChooseSettingsRoot(platform::Registry& registry, std::string_view keyPath) {
    using platform::RegistryRoot;
    if (registry.OpenKey(RegistryRoot::LocalMachine, keyPath, platform::RegistryAccess::ReadWrite) ||
        registry.CreateKey(RegistryRoot::LocalMachine, keyPath))
        return RegistryRoot::LocalMachine;
    return RegistryRoot::CurrentUser;
}

void LoadSettings(const Store& store, BarPlacement& bar, Settings& settings) {
    const std::unique_ptr<platform::RegistryKey> key = OpenForLoading(store);
    if (!key)
        return;
    const std::optional<std::uint32_t> left = ReadDword(*key, kLeft);
    const std::optional<std::uint32_t> top = ReadDword(*key, kTop);
    // A bar left on a screen left of or above the main one is not put back
    // there: that screen may be gone.
    if (left && top && AsSigned(*left) >= 0 && AsSigned(*top) >= 0)
        bar.SetBarPosition(AsSigned(*left), AsSigned(*top));
    if (const std::optional<std::uint32_t> colour = ReadDword(*key, kBgColor))
        bar.ApplyBarColour(*colour);
    for (const SettingDef& def : Definitions())
        LoadSetting(*key, store.protection, def, settings);
    LoadHotKeys(*key, settings);
}

void SaveSettings(const Store& store, const BarPlacement& bar, const Settings& settings) {
    WriteKey(store, platform::RegistryRoot::CurrentUser, bar, settings);
    if (store.root == platform::RegistryRoot::LocalMachine)
        WriteKey(store, platform::RegistryRoot::LocalMachine, bar, settings);
}

std::string ProtectCredential(platform::DataProtection& protection, std::string_view text) {
    std::optional<std::string> stored = TryProtect(protection, text);
    if (!stored)
        throw CommandError("Failed to protect a credential");
    return std::move(*stored);
}

std::string UnprotectCredential(platform::DataProtection& protection, std::string_view stored) {
    if (IsBlank(stored))
        return {};
    const std::string bytes = Base64Decode(stored);
    if (const std::optional<std::string> clear = protection.Unprotect(bytes))
        return protection.FromAnsiCodePage(*clear);
    // Protected for another user (the key is shared by the machine's users),
    // or damaged: no text can be had from it, and its bytes are no text.
    if (platform::LooksProtected(bytes))
        return {};
    return protection.FromAnsiCodePage(bytes);
}

}  // namespace kb::settings
