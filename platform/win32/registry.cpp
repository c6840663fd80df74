#include "platform/win32/registry.h"

#include <windows.h>

#include <wincrypt.h>

#include <climits>
#include <cstring>
#include <vector>

#include "platform/win32/system_functions.h"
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

    bool HasValues() override {
        DWORD values = 0;
        return ::RegQueryInfoKeyW(m_key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                                  nullptr, nullptr, nullptr) == ERROR_SUCCESS &&
               values > 0;
    }

private:
    UniqueHkey m_key;
};

// LocalFree for the output blobs of the crypt functions.
struct LocalBlob {
    DATA_BLOB blob{};
    ~LocalBlob() {
        if (blob.pbData)
            ::LocalFree(blob.pbData);
    }
};

DATA_BLOB InputBlob(std::string_view bytes) {
    DATA_BLOB in{};
    in.cbData = static_cast<DWORD>(bytes.size());
    // The functions do not write through pbData.
    in.pbData = reinterpret_cast<BYTE*>(const_cast<char*>(bytes.data()));
    return in;
}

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
    if (::RegOpenKeyExW(RootKey(root), Widen(path).c_str(), 0, sam, &key) != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<Win32Key>(key);
}

std::unique_ptr<platform::RegistryKey> Win32Registry::CreateKey(platform::RegistryRoot root, std::string_view path) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(RootKey(root), Widen(path).c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kReadWrite, nullptr,
                          &key, nullptr) != ERROR_SUCCESS)
        return nullptr;
    return std::make_unique<Win32Key>(key);
}

std::optional<std::string> Win32DataProtection::Protect(std::string_view bytes) {
    if (bytes.size() > UINT_MAX)
        return std::nullopt;
    DATA_BLOB in = InputBlob(bytes);
    LocalBlob out;
    const auto protect = DataProtectionApi().protect;
    if (!protect || !protect(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
}

std::optional<std::string> Win32DataProtection::Unprotect(std::string_view blob) {
    if (blob.empty() || blob.size() > UINT_MAX)
        return std::nullopt;
    DATA_BLOB in = InputBlob(blob);
    LocalBlob out;
    const auto unprotect = DataProtectionApi().unprotect;
    if (!unprotect || !unprotect(&in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
        return std::nullopt;
    std::string bytes(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
    // The clear bytes do not stay behind in freed memory.
    ::SecureZeroMemory(out.blob.pbData, out.blob.cbData);
    return bytes;
}

std::string Win32DataProtection::ToAnsiCodePage(std::string_view text) {
    const std::wstring wide = Widen(text);
    if (wide.empty() || wide.size() > INT_MAX)
        return {};
    const int units = static_cast<int>(wide.size());
    const int length = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return {};
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), units, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

std::string Win32DataProtection::FromAnsiCodePage(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > INT_MAX)
        return {};
    const int length = static_cast<int>(bytes.size());
    const int units = ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, nullptr, 0);
    if (units <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, bytes.data(), length, wide.data(), units);
    return Narrow(wide);
}

}  // namespace kb::win32
