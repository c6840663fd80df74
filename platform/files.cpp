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
    folder.resize(slash == std::string::npos ? 0 : slash);
    return folder;
}

}  // namespace

bool Files::SameFolder(const std::string& fileA, const std::string& fileB) {
    const std::string folder = SpelledFolder(fileA);
    return !folder.empty() && folder == SpelledFolder(fileB);
}

}  // namespace kb::platform
