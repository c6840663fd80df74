// CODE.SNT as any bytes on disk: loaded into the table, looked up, saved and
// loaded again.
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

// One file held in memory; GBK through the native conversion.
class MemoryFiles final : public kb::platform::Files {
public:
    std::string bytes;
    std::string ExecutableFolder() override { return "/kitebar/"; }
    bool FileExists(const std::string&) override { return true; }
    std::optional<std::string> ReadFile(const std::string&) override { return bytes; }
    bool WriteFile(const std::string&, std::string_view written) override {
        bytes = written;
        return true;
    }
    std::string GbkToUtf8(std::string_view gbk) override { return m_native.GbkToUtf8(gbk); }
    std::string Utf8ToGbk(std::string_view text) override { return m_native.Utf8ToGbk(text); }

private:
    kb::native::NativeFiles m_native;
};

// A file that reads, and is written where it was, tells the trader nothing.
void NoMessage(const std::string&) {
    Check(false, "no message for a file that reads");
}

const kb::charts::CodeTableFiles kPaths{"/kitebar/CODE.SNT", "", ""};

std::string LoadAndSave(MemoryFiles& files) {
    static const kb::charts::CodeTable builtIn;
    kb::charts::CodeTable table = builtIn;
    kb::charts::LoadCodeTableFile(table, files, kPaths, NoMessage);
    Check(!table.Modified(), "a loaded table is unmodified");
    const std::string& text = table.Text();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n')
            Check(i > 0 && text[i - 1] == '\r', "every line break is CR LF");
        if (text[i] == '\r')
            Check(i + 1 < text.size() && text[i + 1] == '\n', "every line break is CR LF");
    }
    for (const std::string& row : kb::SplitLines(text)) {
        const std::string answer = kb::charts::LookupCodeTable(text, row);
        (void)answer;
        const std::string code = kb::charts::CodeForName(text, row);
        Check(code.empty() || kb::charts::LookupCodeTable(text, code).size() > 0,
              "a code found for a name answers a lookup itself");
    }
    table.Edit(table.Text());
    kb::charts::SaveCodeTableFile(table, files, kPaths, NoMessage);
    return files.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    MemoryFiles files;
    files.bytes = std::string(kb::fuzz::Text(data, size));
    const std::string once = LoadAndSave(files);
    // What the program wrote reads back as the same table.
    const std::string twice = LoadAndSave(files);
    Check(once == twice, "a saved table loads and saves to the same bytes");
    return 0;
}
