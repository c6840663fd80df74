#include "platform/win32/files.h"

#include <windows.h>

#include <shlobj.h>

#include <algorithm>
#include <climits>
#include <stdexcept>
#include <vector>

#include "platform/win32/text.h"
#include "platform/win32/unique_handle.h"

namespace kb::win32 {

namespace {

constexpr UINT kGbkCodePage = 936;
// A code table is tens of kilobytes; a file beyond this is not one, and the
// code-page calls take int lengths.
constexpr LONGLONG kMaxFileBytes = 64LL * 1024 * 1024;

// WriteFile may take fewer bytes than offered, so only the count it reports is dropped from the
// front. 2.5 MiB goes out as 1 MiB, 1 MiB and 512 KiB if each write is complete. A write of zero
// bytes counts as failure, since the loop would otherwise never end.
bool WriteAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

// Volume serial number and file index together identify a folder; an index alone may repeat on
// another volume.
struct FolderId {
    DWORD volume;
    DWORD indexHigh;
    DWORD indexLow;
    bool operator==(const FolderId&) const = default;
};

// The folder a file's path lies in, by what it is rather than how it is
// spelled: a short name, another case, doubled or dotted separators, a path
// relative to the current folder, a link or a substituted drive all come to
// the one folder. Nullopt when it cannot be opened.
std::optional<FolderId> FolderOf(const std::string& file) {
    const std::wstring path = Widen(file);
    // Asked with no buffer, the call returns the size including the terminator; the second call
    // returns the length without it. For C:\a\b.txt that is 11, then 10. A length not below units
    // means the path grew in between, as when the current folder changes.
    const DWORD units = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (units == 0)
        return std::nullopt;
    std::wstring full(units, L'\0');
    wchar_t* name = nullptr;
    const DWORD length = ::GetFullPathNameW(path.c_str(), units, full.data(), &name);
    // A path ending in a separator names no file.
    if (length == 0 || length >= units || name == nullptr)
        return std::nullopt;
    // name points at the last component inside full, so the cut keeps the folder with its
    // separator: C:\a\b.txt becomes C:\a\, 5 characters.
    full.resize(static_cast<std::size_t>(name - full.data()));
    // CreateFileW opens a folder only with FILE_FLAG_BACKUP_SEMANTICS. Reading attributes is
    // enough for the identity, and full sharing keeps other users of the folder undisturbed.
    const UniqueFileHandle folder(::CreateFileW(full.c_str(), FILE_READ_ATTRIBUTES,
                                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!folder || !::GetFileInformationByHandle(folder.get(), &info))
        return std::nullopt;
    return FolderId{info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

}  // namespace

std::string Win32Files::ExecutableFolder() {
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        // A path that does not fit is truncated and the buffer's size returned, so a length equal
        // to the size means try again with double: 260, 520, 1040.
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            std::wstring path(buffer.data(), length);
            // The separator is kept, so a file name can be appended directly: C:\Bar\x.exe gives
            // C:\Bar\. With no separator, npos + 1 wraps to 0 and the result is empty.
            return Narrow(path.substr(0, path.find_last_of(L"\\/") + 1));
        }
        buffer.resize(buffer.size() * 2);
    }
}

// A folder of that name answers false.
bool Win32Files::FileExists(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(Widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

std::optional<std::string> Win32Files::ReadFile(const std::string& path) {
    const UniqueFileHandle file(::CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    // Exactly 64 MiB is still accepted. The bound also keeps the size within the DWORD that
    // ReadFile takes below.
    if (!file || !::GetFileSizeEx(file.get(), &size) || size.QuadPart > kMaxFileBytes)
        return std::nullopt;
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    if (!bytes.empty() && !::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr))
        return std::nullopt;
    // The file may have shrunk since its size was taken; only the bytes really read are kept. An
    // empty file skips the read and yields an empty string, not nullopt.
    bytes.resize(read);
    return bytes;
}

std::optional<std::uint64_t> Win32Files::FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool Win32Files::ReadFilePieces(const std::string& path, std::size_t pieceBytes,
                                const std::function<void(std::string_view piece)>& take) {
    const UniqueFileHandle file(::CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    std::string piece(std::clamp<std::size_t>(pieceBytes, 1, 1u << 20), '\0');
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(file.get(), piece.data(), static_cast<DWORD>(piece.size()), &read, nullptr))
            return false;
        if (read == 0)
            return true;
        take(std::string_view(piece).substr(0, read));
    }
}

bool Win32Files::WriteFile(const std::string& path, std::string_view bytes) {
    // Written beside the file and moved over it, so a failed write leaves
    // the old content in place.
    const std::wstring target = Widen(path);
    // In the same folder, so the move stays on one volume and is a rename rather than a copy.
    const std::wstring temporary = target + L".tmp";
    {
        // The inner block closes this handle before the move; opened with no sharing, it would
        // make the move fail.
        const UniqueFileHandle file(
            ::CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return false;
        if (!WriteAll(file.get(), bytes) || !::FlushFileBuffers(file.get())) {
            ::DeleteFileW(temporary.c_str());
            return false;
        }
    }
    if (!::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        ::DeleteFileW(temporary.c_str());
        return false;
    }
    return true;
}

// Creates the file when it is missing. With FILE_APPEND_DATA as the only write right, the system
// puts the bytes at the current end, wherever that has moved to.
bool Win32Files::AppendFile(const std::string& path, std::string_view bytes) {
    // Others may read it meanwhile (a spreadsheet showing the journal).
    const UniqueFileHandle file(::CreateFileW(Widen(path).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file && WriteAll(file.get(), bytes);
}

bool Win32Files::TruncateFile(const std::string& path, std::uint64_t size) {
    const UniqueFileHandle file(::CreateFileW(Widen(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER at{};
    at.QuadPart = static_cast<LONGLONG>(size);
    return file && ::SetFilePointerEx(file.get(), at, nullptr, FILE_BEGIN) && ::SetEndOfFile(file.get());
}

std::string Win32Files::UserDataFolder() {
    wchar_t folder[MAX_PATH] = {};
    if (::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder) != S_OK)
        return {};
    return Narrow(folder) + "\\Kitebar\\";
}

// Creates the last component only; the parent folder has to exist.
bool Win32Files::CreateFolder(const std::string& path) {
    const std::wstring wide = Widen(path);
    return ::CreateDirectoryW(wide.c_str(), nullptr) || ::GetLastError() == ERROR_ALREADY_EXISTS;
}

bool Win32Files::RemoveFile(const std::string& path) {
    // A named string, so that freeing it cannot disturb the last error read below.
    const std::wstring wide = Widen(path);
    if (::DeleteFileW(wide.c_str()))
        return true;
    const DWORD error = ::GetLastError();
    // A file that is already gone, or whose folder is, counts as removed.
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool Win32Files::SameFolder(const std::string& fileA, const std::string& fileB) {
    const std::optional<FolderId> a = FolderOf(fileA);
    const std::optional<FolderId> b = FolderOf(fileB);
    if (a && b)
        return *a == *b;
    // At least one folder could not be opened, so there is no identity to compare and the base
    // class decides from the paths.
    return Files::SameFolder(fileA, fileB);
}

std::string Win32Files::GbkToUtf8(std::string_view bytes) {
    if (bytes.size() > INT_MAX)
        throw std::length_error("text too long for code page 936");
    // The conversion call rejects a length of 0, so empty text returns before it.
    if (bytes.empty())
        return {};
    const int length = static_cast<int>(bytes.size());
    const int units = ::MultiByteToWideChar(kGbkCodePage, 0, bytes.data(), length, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(units), L'\0');
    ::MultiByteToWideChar(kGbkCodePage, 0, bytes.data(), length, wide.data(), units);
    return Narrow(wide);
}

std::string Win32Files::Utf8ToGbk(std::string_view text) {
    const std::wstring wide = Widen(text);
    // A UTF-16 unit becomes at most two bytes in code page 936, so half of INT_MAX keeps the byte
    // count within an int.
    if (wide.size() > INT_MAX / 2)
        throw std::length_error("text too long for code page 936");
    if (wide.empty())
        return {};
    const int units = static_cast<int>(wide.size());
    // Measures first: an ASCII letter followed by one Chinese character is 2 units and gives 3
    // bytes.
    const int length = ::WideCharToMultiByte(kGbkCodePage, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(kGbkCodePage, 0, wide.data(), units, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

}  // namespace kb::win32
