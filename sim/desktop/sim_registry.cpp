/*
 * Keeps registry keys and values in memory and masks byte strings for a named user. An opened key
 * holds only its root, path and access, and each read or write looks the key up again in the
 * registry by that path. Writes through an opened key pass the access and failure checks before
 * they reach Put, while tests call Put directly and skip them. The data protection half is
 * independent of the registry and shares no state with it.
 */
#include "sim/desktop/sim_registry.h"

#include <utility>

#include "core/utf.h"

namespace kb::sim {

// Holds a path rather than a pointer to the key's data, because m_keys may move its elements when
// another key is added. The registry is held by reference and must outlive this object, whose
// destructor still updates the open count.
class SimRegistry::Key final : public platform::RegistryKey {
public:
    Key(SimRegistry& registry, Root root, std::string path, bool writable)
        : m_registry(registry), m_root(root), m_path(std::move(path)), m_writable(writable) {
        ++m_registry.m_openKeys;
    }
    ~Key() override { --m_registry.m_openKeys; }

    std::optional<platform::RegistryValue> Read(std::string_view name) override {
        return m_registry.Value(m_root, m_path, name);
    }
    bool WriteDword(std::string_view name, std::uint32_t value) override {
        // The access check comes first, so a key opened for reading returns false without touching
        // the registry.
        return m_writable && m_registry.Write(m_root, m_path, name, platform::RegistryValue::OfDword(value));
    }
    bool WriteString(std::string_view name, std::string_view text) override {
        return m_writable && m_registry.Write(m_root, m_path, name, platform::RegistryValue::OfText(std::string(text)));
    }
    bool DeleteValue(std::string_view name) override { return m_writable && m_registry.Remove(m_root, m_path, name); }
    bool HasValues() override { return !m_registry.Values(m_root, m_path).empty(); }

private:
    SimRegistry& m_registry;
    Root m_root;
    std::string m_path;
    bool m_writable;
};

// Changes A to Z only; the bytes of non-ASCII UTF-8 characters stay as they are, so those compare
// exactly.
std::string SimRegistry::Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

const SimRegistry::KeyData* SimRegistry::FindKey(Root root, std::string_view path) const {
    const std::string wanted = Lower(path);
    for (const KeyData& key : m_keys)
        if (key.root == root && Lower(key.path) == wanted)
            return &key;
    return nullptr;
}

SimRegistry::KeyData* SimRegistry::FindKey(Root root, std::string_view path) {
    // as_const picks the const overload; without it this function would call itself forever.
    return const_cast<KeyData*>(std::as_const(*this).FindKey(root, path));
}

// The returned reference holds only until the next key is added, since push_back may reallocate
// m_keys.
SimRegistry::KeyData& SimRegistry::MakeKey(Root root, std::string_view path) {
    if (KeyData* key = FindKey(root, path))
        return *key;
    m_keys.push_back({root, std::string(path), {}});
    return m_keys.back();
}

std::unique_ptr<platform::RegistryKey> SimRegistry::OpenKey(Root root, std::string_view path,
                                                            platform::RegistryAccess access) {
    const bool writing = access == platform::RegistryAccess::ReadWrite;
    // Read-only roots refuse just the ReadWrite request here, and a missing key gives null instead
    // of being created.
    if (m_denied || (writing && m_readOnly[static_cast<int>(root)]) || !FindKey(root, path))
        return nullptr;
    return std::make_unique<Key>(*this, root, std::string(path), writing);
}

std::unique_ptr<platform::RegistryKey> SimRegistry::CreateKey(Root root, std::string_view path) {
    if (m_denied || m_readOnly[static_cast<int>(root)])
        return nullptr;
    // An existing key keeps its values and its first spelling of the path.
    MakeKey(root, path);
    return std::make_unique<Key>(*this, root, std::string(path), true);
}

std::vector<SimRegistry::NamedValue> SimRegistry::Values(Root root, std::string_view path) const {
    const KeyData* key = FindKey(root, path);
    return key ? key->values : std::vector<NamedValue>{};
}

std::optional<platform::RegistryValue> SimRegistry::Value(Root root, std::string_view path,
                                                          std::string_view name) const {
    const KeyData* key = FindKey(root, path);
    if (!key)
        return std::nullopt;
    const std::string wanted = Lower(name);
    for (const NamedValue& v : key->values)
        if (Lower(v.name) == wanted)
            return v.value;
    return std::nullopt;
}

// Overwriting keeps the value's position and first spelling: putting "Port" and then "PORT" leaves
// one entry named "Port" with the second value.
void SimRegistry::Put(Root root, std::string_view path, std::string_view name, platform::RegistryValue value) {
    KeyData& key = MakeKey(root, path);
    const std::string wanted = Lower(name);
    for (NamedValue& v : key.values) {
        if (Lower(v.name) == wanted) {
            v.value = std::move(value);
            return;
        }
    }
    key.values.push_back({std::string(name), std::move(value)});
}

void SimRegistry::PutDword(Root root, std::string_view path, std::string_view name, std::uint32_t value) {
    Put(root, path, name, platform::RegistryValue::OfDword(value));
}

void SimRegistry::PutString(Root root, std::string_view path, std::string_view name, std::string text,
                            platform::RegistryType type) {
    Put(root, path, name, platform::RegistryValue::OfText(std::move(text), type));
}

// False means the key is missing; removing a value that isn't there still returns true.
bool SimRegistry::Remove(Root root, std::string_view path, std::string_view name) {
    KeyData* key = FindKey(root, path);
    if (key == nullptr)
        return false;
    const std::string wanted = Lower(name);
    std::erase_if(key->values, [&](const NamedValue& v) { return Lower(v.name) == wanted; });
    return true;
}

bool SimRegistry::Write(Root root, std::string_view path, std::string_view name, platform::RegistryValue value) {
    // Unlike Put, this never creates the key.
    if (m_failingNames.count(Lower(name)) != 0 || !FindKey(root, path))
        return false;
    Put(root, path, name, std::move(value));
    return true;
}

namespace {
constexpr unsigned char kMask = 0xA5;
}

std::optional<std::string> SimDataProtection::Protect(std::string_view bytes) {
    // The name's length must fit the single byte written after the header.
    if (m_failing || m_user.size() > 255)
        return std::nullopt;
    std::string blob(platform::kWindowsProtectedHeader.begin(), platform::kWindowsProtectedHeader.end());
    blob.push_back(static_cast<char>(m_user.size()));
    blob += m_user;
    // XOR with the same mask undoes itself: 0x41 becomes 0xE4 here and 0x41 again in Unprotect.
    for (const char c : bytes)
        blob.push_back(static_cast<char>(static_cast<unsigned char>(c) ^ kMask));
    return blob;
}

std::optional<std::string> SimDataProtection::Unprotect(std::string_view blob) {
    // The name starts after the header and its length byte; for "trader" that byte is 6 and the
    // masked data begins at userAt + 6.
    const std::size_t userAt = platform::kProtectedHeaderSize + 1;
    if (m_failing || !platform::LooksProtected(blob) || blob.size() < userAt)
        return std::nullopt;
    // Read as unsigned, or a length above 127 could turn negative where char is signed.
    const auto userLength = static_cast<unsigned char>(blob[platform::kProtectedHeaderSize]);
    // The size check must come first, as substr throws when its start lies past the end. A blob
    // ending right after the name yields an empty string, not a failure.
    if (blob.size() < userAt + userLength || blob.substr(userAt, userLength) != m_user)
        return std::nullopt;
    std::string bytes;
    for (const char c : blob.substr(userAt + userLength))
        bytes.push_back(static_cast<char>(static_cast<unsigned char>(c) ^ kMask));
    return bytes;
}

std::string SimDataProtection::ToAnsiCodePage(std::string_view text) {
    std::string bytes;
    // Works per UTF-16 unit: U+00E9 becomes byte 0xE9, U+20AC becomes "?", and a surrogate pair
    // gives two.
    for (const char16_t unit : Utf8ToUtf16(text))
        bytes.push_back(unit < 0x100 ? static_cast<char>(unit) : '?');
    return bytes;
}

std::string SimDataProtection::FromAnsiCodePage(std::string_view bytes) {
    std::u16string units;
    for (const char c : bytes)
        units.push_back(static_cast<unsigned char>(c));
    return Utf16ToUtf8(units);
}

}  // namespace kb::sim
