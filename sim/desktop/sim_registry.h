#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/data_protection.h"
#include "platform/registry.h"

namespace kb::sim {

// An in-memory registry with both roots. Key paths and value names compare
// without regard to ASCII case, as the real registry's do; values keep the
// order in which they were first written. The test helpers that take no
// root work under the local machine's.
class SimRegistry final : public platform::Registry {
public:
    using Root = platform::RegistryRoot;
    struct NamedValue {
        std::string name;
        platform::RegistryValue value;
    };

    std::unique_ptr<platform::RegistryKey> OpenKey(Root root, std::string_view path,
                                                   platform::RegistryAccess access) override;
    std::unique_ptr<platform::RegistryKey> CreateKey(Root root, std::string_view path) override;

    // ---- for tests
    bool KeyExists(std::string_view path) const { return KeyExists(Root::LocalMachine, path); }
    bool KeyExists(Root root, std::string_view path) const { return FindKey(root, path) != nullptr; }
    // Every value of the key in order; empty for a missing key.
    std::vector<NamedValue> Values(std::string_view path) const { return Values(Root::LocalMachine, path); }
    std::vector<NamedValue> Values(Root root, std::string_view path) const;
    std::optional<platform::RegistryValue> Value(std::string_view path, std::string_view name) const {
        return Value(Root::LocalMachine, path, name);
    }
    std::optional<platform::RegistryValue> Value(Root root, std::string_view path, std::string_view name) const;
    // Stores a value of any type, creating the key.
    void Put(std::string_view path, std::string_view name, platform::RegistryValue value) {
        Put(Root::LocalMachine, path, name, std::move(value));
    }
    void Put(Root root, std::string_view path, std::string_view name, platform::RegistryValue value);
    void PutDword(std::string_view path, std::string_view name, std::uint32_t value) {
        PutDword(Root::LocalMachine, path, name, value);
    }
    void PutDword(Root root, std::string_view path, std::string_view name, std::uint32_t value);
    void PutString(std::string_view path, std::string_view name, std::string text,
                   platform::RegistryType type = platform::RegistryType::String) {
        PutString(Root::LocalMachine, path, name, std::move(text), type);
    }
    void PutString(Root root, std::string_view path, std::string_view name, std::string text,
                   platform::RegistryType type = platform::RegistryType::String);
    // Opening and creating fail under both roots.
    void SetDenied(bool denied) { m_denied = denied; }
    // Under this root keys open for reading only and none is created, as
    // the machine's root is for a standard user.
    void SetReadOnly(Root root, bool readOnly) { m_readOnly[static_cast<int>(root)] = readOnly; }
    // Writing this value fails.
    void FailWriting(std::string_view name) { m_failingNames.insert(Lower(name)); }
    // Keys opened and not yet closed.
    int OpenKeyCount() const { return m_openKeys; }

private:
    class Key;
    struct KeyData {
        Root root;
        std::string path;
        std::vector<NamedValue> values;
    };
    static std::string Lower(std::string_view text);
    const KeyData* FindKey(Root root, std::string_view path) const;
    KeyData* FindKey(Root root, std::string_view path);
    KeyData& MakeKey(Root root, std::string_view path);
    bool Write(Root root, std::string_view path, std::string_view name, platform::RegistryValue value);
    bool Remove(Root root, std::string_view path, std::string_view name);

    std::vector<KeyData> m_keys;
    std::set<std::string> m_failingNames;
    bool m_denied = false;
    bool m_readOnly[2] = {false, false};
    int m_openKeys = 0;
};

// Data protection for a named user: a blob with the Windows header, the
// user's name and the bytes, each byte masked. Only the same user unprotects
// it. The ANSI code page is a single-byte one: code points below 256 are
// their own byte, every other character becomes "?".
class SimDataProtection final : public platform::DataProtection {
public:
    explicit SimDataProtection(std::string user = "trader") : m_user(std::move(user)) {}

    std::optional<std::string> Protect(std::string_view bytes) override;
    std::optional<std::string> Unprotect(std::string_view blob) override;
    std::string ToAnsiCodePage(std::string_view text) override;
    std::string FromAnsiCodePage(std::string_view bytes) override;

    // ---- for tests
    void SetFailing(bool failing) { m_failing = failing; }

private:
    std::string m_user;
    bool m_failing = false;
};

}  // namespace kb::sim
