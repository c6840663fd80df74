/*
 * Gives implementations that supply only a whole-file read working versions of the size and
 * piecewise calls, both built on ReadFile and failing when it fails, and compares folders by path
 * text alone, without touching the disk.
 */
#include "platform/files.h"

#include <algorithm>

#include "core/text.h"

namespace kb::platform {

namespace {

// The folder of a file's path in one form for comparing; empty for a path
// without a folder.
std::string SpelledFolder(std::string_view path) {
    std::string folder = UpperAscii(path);
    std::replace(folder.begin(), folder.end(), '/', '\\');
    const std::size_t slash = folder.rfind('\\');
    // "C:/Data/a.txt" gives "C:\DATA"; "a.txt" and "/a.txt" both give an empty folder.
    folder.resize(slash == std::string::npos ? 0 : slash);
    return folder;
}

}  // namespace

std::optional<std::uint64_t> Files::FileSize(const std::string& path) {
    const std::optional<std::string> bytes = ReadFile(path);
    if (!bytes)
        return std::nullopt;
    return bytes->size();
}

bool Files::ReadFilePieces(const std::string& path, std::size_t pieceBytes,
                           const std::function<void(std::string_view piece)>& take) {
    const std::optional<std::string> bytes = ReadFile(path);
    if (!bytes)
        return false;
    const std::string_view rest = *bytes;
    // A step of 0 would never advance. Ten bytes in pieces of 4 arrive as 4, 4 and 2; empty
    // content gives true without a call to take.
    const std::size_t step = std::max<std::size_t>(pieceBytes, 1);
    for (std::size_t at = 0; at < rest.size(); at += step)
        take(rest.substr(at, step));
    return true;
}

bool Files::SameFolder(const std::string& fileA, const std::string& fileB) {
    const std::string folder = SpelledFolder(fileA);
    return !folder.empty() && folder == SpelledFolder(fileB);
}

}  // namespace kb::platform
