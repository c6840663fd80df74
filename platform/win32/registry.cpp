#include "platform/win32/registry.h"

#include <windows.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/win32/text.h"
#include "platform/win32/unique_handle.h"

namespace kb::win32 {

namespace {

// Larger than any setting but the longest preset lists.
constexpr std::size_t kFirstReadBytes = 512;

class Win32Key final : public platform::RegistryKey {
public:
    explicit Win32Key(HKEY key) : m_key(key) {}

    std::optional<platform::RegistryValue> Read(std::string_view name) override {
        const std::wstring wideName = Widen(name);
        // Each call is a round trip to the registry (under Wine, to its
        // server): a value that fits the first buffer takes one.
        std::vector<BYTE> data(kFirstReadBytes);
        DWORD type = REG_NONE;
        DWORD size = static_cast<DWORD>(data.size());
        LSTATUS status = ::RegQueryValueExW(m_key.get(), wideName.c_str(), nullptr, &type, data.data(), &size);
        // A larger one says its size; it may grow between two calls, then
        // ask again, a few times.
        for (int attempt = 0; attempt < 4 && status == ERROR_MORE_DATA; ++attempt) {
            data.resize(size + sizeof(wchar_t));
            size = static_cast<DWORD>(data.size());
            status = ::RegQueryValueExW(m_key.get(), wideName.c_str(), nullptr, &type, data.data(), &size);
        }
        if (status != ERROR_SUCCESS)
            return std::nullopt;

        platform::RegistryValue value;
        if (type == REG_DWORD && size == sizeof(DWORD)) {
            value.type = platform::RegistryType::Dword;
            std::memcpy(&value.dword, data.data(), sizeof(DWORD));
        } else if (type == REG_SZ || type == REG_EXPAND_SZ) {
            value.type = type == REG_SZ ? platform::RegistryType::String : platform::RegistryType::ExpandString;
            std::vector<wchar_t> units(size / sizeof(wchar_t));
            std::memcpy(units.data(), data.data(), units.size() * sizeof(wchar_t));
            // A value written without its terminator ends at its size.
            value.text = NarrowBuffer(units.data(), units.size());
        }
        return value;
    }

    bool WriteDword(std::string_view name, std::uint32_t value) override {
        const DWORD data = value;
        return ::RegSetValueExW(m_key.get(), Widen(name).c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&data),
                                sizeof(data)) == ERROR_SUCCESS;
    }

    bool WriteString(std::string_view name, std::string_view text) override {
        const std::wstring wide = Widen(text);
        const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
        if (bytes > UINT_MAX)
            return false;
        return ::RegSetValueExW(m_key.get(), Widen(name).c_str(), 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(wide.c_str()),
                                static_cast<DWORD>(bytes)) == ERROR_SUCCESS;
    }

    bool DeleteValue(std::string_view name) override {
        const LSTATUS status = ::RegDeleteValueW(m_key.get(), Widen(name).c_str());
        return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
    }

    bool HasValues() override {
        DWORD values = 0;
        return ::RegQueryInfoKeyW(m_key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                                  nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
               values > 0;
    }

private:
    UniqueHkey m_key;
};

HKEY RootKey(platform::RegistryRoot root) {
    return root == platform::RegistryRoot::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
}

// Reading and setting values: what the settings need, and no right a
// standard user would be refused for nothing.
constexpr REGSAM kReadWrite = KEY_QUERY_VALUE | KEY_SET_VALUE;

}  // namespace

std::unique_ptr<platform::RegistryKey> Win32Registry::OpenKey(platform::RegistryRoot root, std::string_view path,
                                                              platform::RegistryAccess access) {
    HKEY key = nullptr;
    const REGSAM sam = access == platform::RegistryAccess::Read ? KEY_QUERY_VALUE : kReadWrite;
    if (::RegOpenKeyExW(RootKey(root), Widen(path).c_str(), 0, sam | kRegistryView, &key) != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<Win32Key>(key);
}

std::unique_ptr<platform::RegistryKey> Win32Registry::CreateKey(platform::RegistryRoot root, std::string_view path) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(RootKey(root), Widen(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                          kReadWrite | kRegistryView, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<Win32Key>(key);
}

LSTATUS DeleteKeyTree(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    const LSTATUS opened = ::RegOpenKeyExW(root, path.c_str(), 0, KEY_ALL_ACCESS | kRegistryView, &key);
    if (opened != ERROR_SUCCESS)
        return opened == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : opened;
    const UniqueHkey owned(key);
    // Its subkeys and values, then the key itself.
    const LSTATUS emptied = ::RegDeleteTreeW(owned.get(), nullptr);
    return emptied == ERROR_SUCCESS ? ::RegDeleteKeyExW(root, path.c_str(), kRegistryView, 0) : emptied;
}

}  // namespace kb::win32
