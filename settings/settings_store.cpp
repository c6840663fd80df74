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

// These three share the key with the settings' own names, so a setting with one of these names
// would overwrite the bar's value.
constexpr std::string_view kLeft = "Left";
constexpr std::string_view kTop = "Top";
constexpr std::string_view kBgColor = "BGColor";
// The preset box's items are kept beside its index, under its name and "2".
constexpr std::string_view kPresetItemsSuffix = "2";
// A space is not among them, so a preset may contain spaces. JoinItems writes the comma only; the
// others are accepted on reading.
constexpr std::string_view kPresetSeparators = "\t,;\r\n";

// Loading and saving both ask here, so a text that is protected on the way out is also unprotected
// on the way in.
bool IsCredential(std::string_view name) {
    return name == name::edZhanghao || name == name::edPWD || name == name::edPWD2;
}

bool IsPresetItems(std::string_view name) {
    return name.size() == name::cbNumber.size() + kPresetItemsSuffix.size() && name.starts_with(name::cbNumber) &&
           name.ends_with(kPresetItemsSuffix);
}

std::string PresetItemsName() {
    return std::string(name::cbNumber) + std::string(kPresetItemsSuffix);
}

// Undoes the cast made on saving: a list with nothing selected has index -1, is stored as
// 0xFFFFFFFF and comes back as -1.
int AsSigned(std::uint32_t value) {
    return static_cast<int>(static_cast<std::int32_t>(value));
}

// Empty pieces are dropped: "100,,200" gives "100" (0 to 3), nothing (4 to 4) and "200" (5 to 8);
// start is then 9, past the size of 8, and the loop ends.
std::vector<std::string> SplitPresets(std::string_view text) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        // With no separator left the search gives npos. Cutting it to the text's size ends the
        // last piece there and keeps end + 1 from wrapping round to 0, which would loop forever.
        const std::size_t end = std::min(text.find_first_of(kPresetSeparators, start), text.size());
        if (end > start)
            pieces.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

// Presets loaded through SplitPresets contain no separator, so joining them with commas and
// splitting again gives the same list.
std::string JoinItems(const std::vector<std::string>& items) {
    std::string joined;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            joined += ',';
        joined += items[i];
    }
    return joined;
}

// What each stored value may be for the bar to read it. A value that is
// missing is not read either, but nothing is lost by writing in its place.
std::optional<std::uint32_t> DwordOf(const RegistryValue& value) {
    if (value.type != RegistryType::Dword)
        return std::nullopt;
    return value.dword;
}

// A string within the cap; an expandable one only where it is taken
// (unexpanded).
std::optional<std::string> TextOf(const RegistryValue& value, bool expandable) {
    if (value.type != RegistryType::String && !(expandable && value.type == RegistryType::ExpandString))
        return std::nullopt;
    if (value.text.size() > kMaxStoredTextBytes)
        return std::nullopt;
    return value.text;
}

std::optional<std::vector<std::string>> PresetsOf(const RegistryValue& value) {
    const std::optional<std::string> text = TextOf(value, true);
    if (!text)
        return std::nullopt;
    std::vector<std::string> pieces = SplitPresets(*text);
    if (pieces.size() > kMaxPresets)
        return std::nullopt;
    return pieces;
}

std::optional<std::string> CredentialOf(platform::DataProtection& protection, const RegistryValue& value) {
    const std::optional<std::string> text = TextOf(value, false);
    if (!text)
        return std::nullopt;
    std::optional<std::string> clear = ReadCredential(protection, *text);
    if (!clear || clear->size() > kMaxCredentialBytes)
        return std::nullopt;
    return clear;
}

bool Readable(std::string_view name, const RegistryValue& value, platform::DataProtection& protection) {
    // Of the preset box's index only its presence counts.
    if (name == name::cbNumber)
        return true;
    if (HotKeyCommandOfValue(name) != nullptr)
        return DwordOf(value).has_value() && IsValidHotKey(value.dword);
    if (IsPresetItems(name))
        return PresetsOf(value).has_value();
    const SettingDef* def = FindDefinition(name);
    if (def == nullptr || IsList(def->kind) || def->kind == Kind::CheckBox)
        return DwordOf(value).has_value();
    if (IsCredential(name))
        return CredentialOf(protection, value).has_value();
    return TextOf(value, false).has_value();
}

// Reads the values of one key, and notes each that is there and cannot be
// read.
class KeyReader {
public:
    KeyReader(platform::RegistryKey& key, platform::DataProtection& protection, std::vector<std::string>& unreadable)
        : m_key(key), m_protection(protection), m_unreadable(unreadable) {}

    std::optional<RegistryValue> Read(std::string_view name) {
        std::optional<RegistryValue> value = m_key.Read(name);
        if (value && !Readable(name, *value, m_protection)) {
            m_unreadable.emplace_back(name);
            return std::nullopt;
        }
        return value;
    }
    platform::DataProtection& Protection() { return m_protection; }
    bool Holds(std::string_view name) { return m_key.Read(name).has_value(); }

private:
    platform::RegistryKey& m_key;
    platform::DataProtection& m_protection;
    std::vector<std::string>& m_unreadable;
};

void LoadPresets(KeyReader& reader, Settings& settings) {
    const std::optional<RegistryValue> index = reader.Read(name::cbNumber);
    const std::optional<RegistryValue> items = reader.Read(PresetItemsName());
    if (!index || !items)
        return;
    std::vector<std::string> pieces = *PresetsOf(*items);
    if (pieces.empty())
        return;
    settings.SetItems(name::cbNumber, std::move(pieces));
    settings.SetItemIndex(name::cbNumber, 0);
}

void LoadSetting(KeyReader& reader, const SettingDef& def, Settings& settings) {
    if (def.name == name::cbNumber) {
        LoadPresets(reader, settings);
        return;
    }
    const std::optional<RegistryValue> value = reader.Read(def.name);
    if (!value)
        return;
    switch (def.kind) {
        case Kind::DropDownList:
        case Kind::EditableList:
            settings.SetItemIndex(def.name, AsSigned(value->dword));
            break;
        case Kind::CheckBox:
            settings.SetChecked(def.name, value->dword != 0);
            break;
        case Kind::TextBox:
        case Kind::MaskedTextBox:
            settings.SetText(def.name,
                             IsCredential(def.name) ? *CredentialOf(reader.Protection(), *value) : value->text);
            break;
    }
}

// Every value a save writes, in its order, as it writes them: a credential
// still in clear.
std::vector<NamedValue> ValuesToStore(const BarPlacement& bar, const Settings& settings, SaveScope scope) {
    std::vector<NamedValue> values;
    const auto dword = [&values](std::string_view name, std::uint32_t value) {
        values.push_back({std::string(name), RegistryValue::OfDword(value)});
    };
    if (scope == SaveScope::WithPlace) {
        dword(kLeft, static_cast<std::uint32_t>(bar.BarLeft()));
        dword(kTop, static_cast<std::uint32_t>(bar.BarTop()));
    }
    dword(kBgColor, bar.BarColour());
    for (const SettingDef& def : Definitions()) {
        switch (def.kind) {
            case Kind::DropDownList:
            case Kind::EditableList:
                dword(def.name, static_cast<std::uint32_t>(settings.ItemIndex(def.name)));
                if (def.name == name::cbNumber)
                    values.push_back({PresetItemsName(), RegistryValue::OfText(JoinItems(settings.Items(def.name)))});
                break;
            case Kind::CheckBox:
                dword(def.name, settings.Checked(def.name) ? 1 : 0);
                break;
            case Kind::TextBox:
            case Kind::MaskedTextBox:
                values.push_back({std::string(def.name), RegistryValue::OfText(settings.Text(def.name))});
                break;
        }
    }
    // Each command's hotkey; WriteKey leaves out one at its default that the
    // key does not hold yet, so a trader who never changes one finds the key
    // as the earlier bar kept it.
    for (const HotKeyCommand& command : HotKeyCommands())
        dword(HotKeyValueName(command.name), settings.GetHotKey(command.name));
    return values;
}

const NamedValue* Find(const std::vector<NamedValue>& values, std::string_view name) {
    for (const NamedValue& value : values) {
        if (value.name == name)
            return &value;
    }
    return nullptr;
}

bool Holds(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// A value the last load could not read keeps what its setting held when it
// was first found so: only a change of the trader's since then is one.
void Remember(LoadedSettings& loaded, const BarPlacement& bar, const Settings& settings,
              std::vector<std::string> unreadable) {
    std::vector<NamedValue> now = ValuesToStore(bar, settings, SaveScope::WithPlace);
    for (NamedValue& value : now) {
        if (const NamedValue* before = Find(loaded.asLoaded, value.name); before && Holds(unreadable, value.name))
            value.value = before->value;
    }
    loaded.asLoaded = std::move(now);
    loaded.unreadable = std::move(unreadable);
}

// Each command's hotkey, where its stored value is one the bar takes; a
// value another command's loaded hotkey already has leaves the command with
// its default (or none, should that be taken too). A save writes a hotkey
// only once it differs from its default, so a missing value is the default;
// one that cannot be read leaves the hotkey as it is.
void LoadHotKeys(KeyReader& reader, Settings& settings) {
    const std::span<const HotKeyCommand> commands = HotKeyCommands();
    std::vector<HotKey> loaded;
    for (const HotKeyCommand& command : commands) {
        const std::string name = HotKeyValueName(command.name);
        const std::optional<RegistryValue> stored = reader.Read(name);
        if (stored)
            loaded.push_back(stored->dword);
        else
            loaded.push_back(reader.Holds(name) ? settings.GetHotKey(command.name) : command.defaultKey);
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

// Ends the save at the first value that fails. Nothing undoes the values written before it, so the
// key may then hold a mix of new and old ones.
[[noreturn]] void CannotWrite(std::string_view name) {
    throw CommandError("Failed to set data for '" + std::string(name) + "'");
}

// Keeps two outcomes apart: an empty string means there was nothing to protect, nullopt that the
// protection failed. The callers turn nullopt into an error with their own wording.
std::optional<std::string> TryProtect(platform::DataProtection& protection, std::string_view text) {
    if (IsBlank(text))
        return std::string();
    // The bytes are converted before they are protected, and UnprotectCredential converts them
    // back after unprotecting; the two orders must stay mirrored. Base64 then makes the binary
    // result fit a string value.
    const std::optional<std::string> blob = protection.Protect(protection.ToAnsiCodePage(text));
    if (!blob)
        return std::nullopt;
    return Base64Encode(*blob);
}

void WriteValue(platform::RegistryKey& key, platform::DataProtection& protection, const NamedValue& value) {
    if (value.value.type == RegistryType::Dword) {
        if (!key.WriteDword(value.name, value.value.dword))
            CannotWrite(value.name);
        return;
    }
    if (!IsCredential(value.name)) {
        if (!key.WriteString(value.name, value.value.text))
            CannotWrite(value.name);
        return;
    }
    const std::optional<std::string> stored = TryProtect(protection, value.value.text);
    if (!stored)
        throw CommandError("Failed to protect '" + value.name + "'");
    if (!key.WriteString(value.name, *stored))
        CannotWrite(value.name);
}

// Where Windows kept the machine key's values for the earlier, 32-bit bar
// when a standard user ran it: it asked for no rights of its own, so its
// writes went to the user's virtual store (under WOW6432Node on 64-bit
// Windows), where only it saw them.
std::vector<std::string> VirtualStorePaths(std::string_view keyPath) {
    constexpr std::string_view kSoftware = "Software\\";
    // The comparison is case-sensitive. A path that does not match gives no candidates, and
    // loading goes on to the machine's key.
    if (!keyPath.starts_with(kSoftware))
        return {};
    const std::string_view rest = keyPath.substr(kSoftware.size());
    const std::string store = "Software\\Classes\\VirtualStore\\MACHINE\\SOFTWARE\\";
    // For "Software\\Kitebar" the rest is "Kitebar", looked for under WOW6432Node first and then
    // directly under SOFTWARE.
    return {store + "WOW6432Node\\" + std::string(rest), store + std::string(rest)};
}

// The first key that holds a value is used whole; values from several keys are never merged. The
// order is the user's key, the virtual store's paths, then the machine's key.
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
    // Either null or a key without values, so the caller finds nothing to load and the defaults
    // stand.
    return own;
}

void WriteKey(const Store& store, platform::RegistryRoot root, const std::vector<NamedValue>& values,
              const LoadedSettings* loaded) {
    const std::unique_ptr<platform::RegistryKey> key = store.registry.CreateKey(root, store.keyPath);
    if (!key)
        return;
    for (const NamedValue& value : values) {
        if (loaded != nullptr) {
            const NamedValue* asLoaded = Find(loaded->asLoaded, value.name);
            const bool unchanged = asLoaded != nullptr && asLoaded->value == value.value;
            if (const std::optional<RegistryValue> stored = unchanged ? key->Read(value.name) : std::nullopt;
                stored && !Readable(value.name, *stored, store.protection))
                continue;
        }
        if (const HotKeyCommand* command = HotKeyCommandOfValue(value.name);
            command != nullptr && value.value.dword == command->defaultKey && !key->Read(value.name))
            continue;
        WriteValue(*key, store.protection, value);
    }
}

// The earlier bar kept the credentials in the user's virtual store as the
// Base64 of their clear text. Once the user's own key holds a credential in
// its protected form (that key is loaded first from then on), that copy
// serves nothing and would keep the password readable: it goes. Nothing else
// of the virtual store is touched.
void RemoveEarlierClearCredentials(const Store& store) {
    using platform::RegistryAccess;
    using platform::RegistryRoot;
    const std::unique_ptr<platform::RegistryKey> own =
        store.registry.OpenKey(RegistryRoot::CurrentUser, store.keyPath, RegistryAccess::Read);
    if (!own)
        return;
    for (const std::string& path : VirtualStorePaths(store.keyPath)) {
        const std::unique_ptr<platform::RegistryKey> earlier =
            store.registry.OpenKey(RegistryRoot::CurrentUser, path, RegistryAccess::ReadWrite);
        if (!earlier)
            continue;
        for (const std::string_view name : {name::edZhanghao, name::edPWD, name::edPWD2}) {
            const std::optional<RegistryValue> value = earlier->Read(name);
            if (!value || value->type != platform::RegistryType::String || value->text.empty() ||
                platform::LooksProtected(Base64Decode(value->text)))
                continue;
            const std::optional<RegistryValue> mine = own->Read(name);
            if (mine && Readable(name, *mine, store.protection) &&
                (mine->text.empty() || platform::LooksProtected(Base64Decode(mine->text))))
                earlier->DeleteValue(name);
        }
    }
}

}  // namespace

// May leave a new, empty key behind under the local machine. OpenForLoading therefore asks for
// values and not merely for a key.
platform::RegistryRoot ChooseSettingsRoot(platform::Registry& registry, std::string_view keyPath) {
    using platform::RegistryRoot;
    if (registry.OpenKey(RegistryRoot::LocalMachine, keyPath, platform::RegistryAccess::ReadWrite) ||
        registry.CreateKey(RegistryRoot::LocalMachine, keyPath))
        return RegistryRoot::LocalMachine;
    return RegistryRoot::CurrentUser;
}

std::string StoredValueTitle(std::string_view name) {
    if (name == kLeft || name == kTop)
        return "工具条位置";
    if (name == kBgColor)
        return "工具条颜色";
    if (const HotKeyCommand* command = HotKeyCommandOfValue(name))
        return std::string(command->caption) + "的热键";
    const SettingDef* def = FindDefinition(IsPresetItems(name) ? name::cbNumber : name);
    return std::string(def != nullptr ? def->title : name);
}

void LoadSettings(const Store& store, BarPlacement& bar, Settings& settings, LoadedSettings* loaded) {
    std::vector<std::string> unreadable;
    if (const std::unique_ptr<platform::RegistryKey> key = OpenForLoading(store)) {
        KeyReader reader(*key, store.protection, unreadable);
        const std::optional<RegistryValue> left = reader.Read(kLeft);
        const std::optional<RegistryValue> top = reader.Read(kTop);
        // A bar left on a screen left of or above the main one is not put
        // back there: that screen may be gone.
        if (left && top && AsSigned(left->dword) >= 0 && AsSigned(top->dword) >= 0)
            bar.SetBarPosition(AsSigned(left->dword), AsSigned(top->dword));
        if (const std::optional<RegistryValue> colour = reader.Read(kBgColor))
            bar.ApplyBarColour(colour->dword);
        for (const SettingDef& def : Definitions())
            LoadSetting(reader, def, settings);
        LoadHotKeys(reader, settings);
    }
    if (loaded != nullptr)
        Remember(*loaded, bar, settings, std::move(unreadable));
}

void SaveSettings(const Store& store, const BarPlacement& bar, const Settings& settings, SaveScope scope,
                  const LoadedSettings* loaded) {
    const std::vector<NamedValue> values = ValuesToStore(bar, settings, scope);
    WriteKey(store, platform::RegistryRoot::CurrentUser, values, loaded);
    RemoveEarlierClearCredentials(store);
    if (store.root == platform::RegistryRoot::LocalMachine)
        WriteKey(store, platform::RegistryRoot::LocalMachine, values, loaded);
}

std::string ProtectCredential(platform::DataProtection& protection, std::string_view text) {
    std::optional<std::string> stored = TryProtect(protection, text);
    if (!stored)
        throw CommandError("Failed to protect a credential");
    return std::move(*stored);
}

std::optional<std::string> ReadCredential(platform::DataProtection& protection, std::string_view stored) {
    if (IsBlank(stored))
        return std::string();
    const std::string bytes = Base64Decode(stored);
    if (const std::optional<std::string> clear = protection.Unprotect(bytes))
        return protection.FromAnsiCodePage(*clear);
    // Protected for another user (the key is shared by the machine's users),
    // or damaged: no text can be had from it, and its bytes are no text.
    if (platform::LooksProtected(bytes))
        return std::nullopt;
    return protection.FromAnsiCodePage(bytes);
}

std::string UnprotectCredential(platform::DataProtection& protection, std::string_view stored) {
    return ReadCredential(protection, stored).value_or(std::string());
}

}  // namespace kb::settings
