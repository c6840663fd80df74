#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kb::platform {

// The few file and code-page operations the program needs: the code table
// file beside the executable, kept in the GBK code page (936) on disk, and
// the user's own folder (the order journal, a copy of the code table). Paths
// and texts are UTF-8.
class Files {
public:
    virtual ~Files() = default;

    // The folder of the running executable, ending in its path separator.
    virtual std::string ExecutableFolder() = 0;
    virtual bool FileExists(const std::string& path) = 0;
    // The whole content as bytes; nullopt when the file cannot be opened or
    // read.
    virtual std::optional<std::string> ReadFile(const std::string& path) = 0;
    // The size in bytes; nullopt when the file cannot be opened. By default
    // the size of what ReadFile reads.
    virtual std::optional<std::uint64_t> FileSize(const std::string& path);
    // Hands the content to take in order, in pieces of at most pieceBytes,
    // so that a large file is never in memory whole. False when the file
    // cannot be opened or a read fails, after the pieces read until then. By
    // default ReadFile's content, cut into pieces.
    virtual bool ReadFilePieces(const std::string& path, std::size_t pieceBytes,
                                const std::function<void(std::string_view piece)>& take);
    // Creates the file or replaces its content; false when that failed.
    virtual bool WriteFile(const std::string& path, std::string_view bytes) = 0;
    // Adds the bytes at the end, creating the file when there is none;
    // false when not all of them were written (as by default): some may
    // have been, as when the disk fills up.
    virtual bool AppendFile(const std::string& path, std::string_view bytes) {
        (void)path;
        (void)bytes;
        return false;
    }
    // Cuts the file back to its first size bytes; false when that failed (as
    // by default).
    virtual bool TruncateFile(const std::string& path, std::uint64_t size) {
        (void)path;
        (void)size;
        return false;
    }

    // The folder for this user's own copies of the program's files
    // (Windows: %LOCALAPPDATA%\Kitebar\), ending in its path separator; it
    // may not exist yet. Empty where the system names no such folder, as by
    // default.
    virtual std::string UserDataFolder() { return {}; }
    // Creates the folder when missing; false when it is not there after.
    virtual bool CreateFolder(const std::string& path) {
        (void)path;
        return false;
    }
    // Whether two files lie in one folder, however each path spells it. By
    // default the folders' spellings are compared, with either slash and
    // ASCII letters of either case alike; a path without a folder lies in
    // none.
    virtual bool SameFolder(const std::string& fileA, const std::string& fileB);
    // Removes the file; true also when there was none.
    virtual bool RemoveFile(const std::string& path) { return !FileExists(path); }

    // Code page 936. Bytes that form no GBK character become a replacement
    // character and characters GBK has no code for become "?": a text is
    // never cut short.
    virtual std::string GbkToUtf8(std::string_view bytes) = 0;
    virtual std::string Utf8ToGbk(std::string_view text) = 0;
};

}  // namespace kb::platform
