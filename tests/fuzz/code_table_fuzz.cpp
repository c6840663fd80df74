// CODE.SNT as any bytes on disk, read in pieces of any size: loaded into the
// table, looked up, saved and loaded again. The first byte of the input is
// the size of the pieces, the rest the file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "charts/code_table.h"
#include "charts/code_table_file.h"
#include "core/text.h"
#include "platform/native/files.h"
#include "tests/fuzz/fuzz_check.h"

using kb::fuzz::Check;

namespace {

// One file held in memory, read in pieces of the size the input gives;
// GBK through the native conversion.
class MemoryFiles final : public kb::platform::Files {
public:
    explicit MemoryFiles(kb::native::NativeFiles& native) : m_native(native) {}
    std::string bytes;
    std::size_t pieceBytes = 1;
    std::string ExecutableFolder() override { return "/kitebar/"; }
    bool FileExists(const std::string&) override { return true; }
    std::optional<std::string> ReadFile(const std::string&) override { return bytes; }
    bool ReadFilePieces(const std::string&, std::size_t, const std::function<void(std::string_view)>& take) override {
        for (std::size_t at = 0; at < bytes.size(); at += pieceBytes)
            take(std::string_view(bytes).substr(at, pieceBytes));
        return true;
    }
    bool WriteFile(const std::string&, std::string_view written) override {
        bytes = written;
        return true;
    }
    std::string GbkToUtf8(std::string_view gbk) override { return m_native.GbkToUtf8(gbk); }
    std::string Utf8ToGbk(std::string_view text) override { return m_native.Utf8ToGbk(text); }

private:
    kb::native::NativeFiles& m_native;
};

const kb::charts::CodeTableFiles kPaths{"/kitebar/CODE.SNT", "", ""};
// What the table holds before the load: small, so that a file that leaves
// it in place costs no scan of thousands of rows.
constexpr std::string_view kBefore = "000001\t平安银行\r\n";
// The rows whose lookups are checked: each is a scan of the whole table.
constexpr std::size_t kRowsLookedUp = 64;

// The whole file converted at once, every line break made CR LF.
std::string WholeFileText(kb::platform::Files& files, std::string_view bytes) {
    const std::string utf8 = files.GbkToUtf8(bytes);
    std::string text;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\n' && i > 0 && utf8[i - 1] == '\r')
            continue;
        if (utf8[i] == '\r' || utf8[i] == '\n')
            text += "\r\n";
        else
            text += utf8[i];
    }
    return text;
}

std::string LoadAndSave(MemoryFiles& files) {
    kb::charts::CodeTable table{std::string(kBefore)};
    int messages = 0;
    const auto count = [&messages](const std::string&) { ++messages; };
    const std::string whole = WholeFileText(files, files.bytes);
    kb::charts::LoadCodeTableFile(table, files, kPaths, count);
    Check(!table.Modified(), "a loaded table is unmodified");
    if (kb::IsBlank(whole)) {
        Check(messages == 1, "a file without a row is told of once");
        Check(table.Text() == kBefore, "a file without a row leaves the table as it was");
    } else {
        Check(messages == 0, "a file that reads tells the trader nothing");
        Check(table.Text() == whole, "the file read in pieces is the file read whole");
    }
    const std::string& text = table.Text();
    const std::vector<std::string> rows = kb::SplitLines(text);
    for (std::size_t i = 0; i < rows.size() && i < kRowsLookedUp; ++i) {
        const std::string code = kb::charts::CodeForName(text, rows[i]);
        Check(code.empty() || !kb::charts::LookupCodeTable(text, code).empty(),
              "a code found for a name answers a lookup itself");
        (void)kb::charts::LookupCodeTable(text, rows[i]);
    }
    table.Edit(text);
    kb::charts::SaveCodeTableFile(table, files, kPaths, count);
    Check(messages <= 1, "a table that can be written is written without a message");
    return files.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static kb::native::NativeFiles native;
    if (size == 0)
        return 0;
    MemoryFiles files(native);
    files.pieceBytes = data[0] % 16 + 1;
    files.bytes = std::string(kb::fuzz::Text(data + 1, size - 1));
    const std::string once = LoadAndSave(files);
    // What the program wrote reads back as the same table.
    const std::string twice = LoadAndSave(files);
    Check(once == twice, "a saved table loads and saves to the same bytes");
    return 0;
}
