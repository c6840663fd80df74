#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data_protection.h"
#include "platform/registry.h"

namespace kb::sim {

// An in-memory local-machine registry. Key paths and value names compare
// without regard to ASCII case, as the real registry's do; values keep the
// order in which they were first written.
class SimRegistry final : public platform::Registry {
public:
    struct NamedValue {
        std::string name;
        platform::RegistryValue value;
    };

    std::unique_ptr<platform::RegistryKey> OpenKey(std::string_view path) override;
    std::unique_ptr<platform::RegistryKey> CreateKey(std::string_view path) override;

    // ---- for tests
    bool KeyExists(std::string_view path) const { return FindKey(path) != nullptr; }
    // Every value of the key in order; empty for a missing key.
    std::vector<NamedValue> Values(std::string_view path) const;
    std::optional<platform::RegistryValue> Value(std::string_view path, std::string_view name) const;
    // Stores a value of any type, creating the key.
    void Put(std::string_view path, std::string_view name, platform::RegistryValue value);
    void PutDword(std::string_view path, std::string_view name, std::uint32_t value);
    void PutString(std::string_view path, std::string_view name, std::string text,
                   platform::RegistryType type = platform::RegistryType::String);
    // Opening and creating fail, as for a user without the rights.
    void SetDenied(bool denied) { m_denied = denied; }
    // Writing this value fails.
    void FailWriting(std::string_view name) { m_failingNames.insert(Lower(name)); }
    // Keys opened and not yet closed.
    int OpenKeyCount() const { return m_openKeys; }

private:
    class Key;
    struct KeyData {
        std::string path;
        std::vector<NamedValue> values;
    };
    static std::string Lower(std::string_view text);
    const KeyData* FindKey(std::string_view path) const;
    KeyData* FindKey(std::string_view path);
    KeyData& MakeKey(std::string_view path);
    bool Write(std::string_view path, std::string_view name, platform::RegistryValue value);

    std::vector<KeyData> m_keys;
    std::set<std::string> m_failingNames;
    bool m_denied = false;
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
    void SetUser(std::string user) { m_user = std::move(user); }
    void SetFailing(bool failing) { m_failing = failing; }

private:
    std::string m_user;
    bool m_failing = false;
};

}  // namespace kb::sim
