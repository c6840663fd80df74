// The two program paths compared when the bar recognises the trading
// client's login window: the program of the window and the path the trader
// typed (XDDir), as any texts, separated by the first zero byte. Where the
// system cannot say what a folder is, their spellings are compared.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/files.h"
#include "tests/fuzz/fuzz_check.h"

using kb::fuzz::Check;

namespace {

// The portable comparison alone, as the native files and a Windows path
// that cannot be opened have it.
class SpellingOnly final : public kb::platform::Files {
public:
    std::string ExecutableFolder() override { return {}; }
    bool FileExists(const std::string&) override { return false; }
    std::optional<std::string> ReadFile(const std::string&) override { return std::nullopt; }
    bool WriteFile(const std::string&, std::string_view) override { return false; }
    std::string GbkToUtf8(std::string_view bytes) override { return std::string(bytes); }
    std::string Utf8ToGbk(std::string_view text) override { return std::string(text); }
};

std::string Swapped(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        else if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        else if (c == '\\')
            c = '/';
        else if (c == '/')
            c = '\\';
    }
    return text;
}

bool HasSeparator(const std::string& path) {
    return path.find_first_of("\\/") != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t zero = input.find('\0');
    const std::string a = input.substr(0, zero);
    const std::string b = zero == std::string::npos ? std::string() : input.substr(zero + 1);
    SpellingOnly files;

    const bool same = files.SameFolder(a, b);
    Check(same == files.SameFolder(b, a), "either path may come first");
    Check(same == files.SameFolder(Swapped(a), b), "letters' case and the slash's way do not count");
    if (!HasSeparator(a) || !HasSeparator(b))
        Check(!same, "a path without a folder lies in none");
    Check(!files.SameFolder(a, a) || HasSeparator(a), "a path without a folder is in none, not even its own");

    // A file is never in the folder of a file one folder down from it: the
    // credentials would go to a program beside the client's folder.
    const std::string sub = b.substr(0, std::min<std::size_t>(b.find_first_of("\\/"), 16));
    const bool onlyDots = sub.find_first_not_of(". ") == std::string::npos;
    if (HasSeparator(a) && !onlyDots) {
        const std::size_t slash = a.find_last_of("\\/");
        const std::string below = a.substr(0, slash + 1) + sub + "\\" + a.substr(slash + 1);
        Check(!files.SameFolder(a, below), "a subfolder is another folder");
    }
    return 0;
}
