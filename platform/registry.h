#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kb::platform {

// The registry types the settings tell apart; every other type is Other.
enum class RegistryType { Dword, String, ExpandString, Other };

struct RegistryValue {
    RegistryType type = RegistryType::Other;
    std::uint32_t dword = 0;  // Dword
    // String and ExpandString: UTF-8 up to the first zero character, an
    // ExpandString not expanded.
    std::string text;

    bool operator==(const RegistryValue&) const = default;

    static RegistryValue OfDword(std::uint32_t value) {
        RegistryValue v;
        v.type = RegistryType::Dword;
        v.dword = value;
        return v;
    }
    static RegistryValue OfText(std::string text, RegistryType type = RegistryType::String) {
        RegistryValue v;
        v.type = type;
        v.text = std::move(text);
        return v;
    }
};

// An open key; the destructor closes it.
class RegistryKey {
public:
    virtual ~RegistryKey() = default;
    // nullopt when the value does not exist or cannot be read.
    virtual std::optional<RegistryValue> Read(std::string_view name) = 0;
    // False when the value could not be written.
    virtual bool WriteDword(std::string_view name, std::uint32_t value) = 0;
    // REG_SZ with its terminating zero character.
    virtual bool WriteString(std::string_view name, std::string_view text) = 0;
    // Removes the value; true when it is gone (also when there was none),
    // false when the key was opened to read only or the removal failed.
    virtual bool DeleteValue(std::string_view name) = 0;
    // Whether the key holds any value at all.
    virtual bool HasValues() = 0;
};

// The two roots a key of the program may live under: the machine's, shared
// by every user and writable by administrators only, and the user's own.
enum class RegistryRoot { LocalMachine, CurrentUser };

// Read opens to query values, ReadWrite also to set them; never more than
// that, so a standard user is refused only what the rights really withhold.
enum class RegistryAccess { Read, ReadWrite };

// Keys under either root. Paths use "\" between their parts.
class Registry {
public:
    virtual ~Registry() = default;
    // nullptr when the key does not exist or cannot be opened with that
    // access.
    virtual std::unique_ptr<RegistryKey> OpenKey(RegistryRoot root, std::string_view path, RegistryAccess access) = 0;
    // Opens the key for reading and writing, creating it when missing;
    // nullptr when neither works.
    virtual std::unique_ptr<RegistryKey> CreateKey(RegistryRoot root, std::string_view path) = 0;
};

}  // namespace kb::platform
