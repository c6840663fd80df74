#include "charts/code_table_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

#include "platform/native/files.h"
#include "tests/charts/message_bar.h"

namespace kb::charts {
namespace {

namespace fs = std::filesystem;

// GBK bytes of the names the tests use.
constexpr std::string_view kPingAnGbk = "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0";  // 平安银行
constexpr std::string_view kVankeGbk = "\xCD\xF2\x20\xBF\xC6\xA3\xC1";       // 万 科Ａ

// The real conversions, with reads and writes that fail.
struct BrokenFiles final : platform::Files {
    native::NativeFiles real;
    std::string ExecutableFolder() override { return real.ExecutableFolder(); }
    bool FileExists(const std::string&) override { return true; }
    std::optional<std::string> ReadFile(const std::string&) override { return std::nullopt; }
    bool WriteFile(const std::string&, std::string_view) override { return false; }
    std::string GbkToUtf8(std::string_view bytes) override { return real.GbkToUtf8(bytes); }
    std::string Utf8ToGbk(std::string_view text) override { return real.Utf8ToGbk(text); }
};

struct CodeTableFile : ::testing::Test {
    fs::path folder;
    std::string path;
    native::NativeFiles files;
    CodeTable table;
    MessageBar bar;

    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("kb-code-table-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / "CODE.SNT").string();
    }
    void TearDown() override { fs::remove_all(folder); }

    void Write(std::string_view bytes) { std::ofstream(path, std::ios::binary) << bytes; }
    std::string Read() {
        std::ifstream file(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    void Load() { LoadCodeTableFile(table, files, path, bar); }
    void Save() { SaveCodeTableFile(table, files, path, bar); }
};

TEST_F(CodeTableFile, IsTheExecutablesFolderAndCODE_SNT) {
    const fs::path expected = fs::read_symlink("/proc/self/exe").parent_path() / "CODE.SNT";
    EXPECT_EQ(CodeTablePath(files), expected.string());
}

TEST_F(CodeTableFile, GbkFileReplacesTheBuiltInTable_EveryLineBreakBecomingCrLf) {
    Write("000001\t" + std::string(kPingAnGbk) + "\n600036,X\r000002\t" + std::string(kVankeGbk) + "\r\nlast");
    Load();
    EXPECT_EQ(table.Text(), "000001\t平安银行\r\n600036,X\r\n000002\t万 科Ａ\r\nlast");
    EXPECT_EQ(table.Lines().size(), 4u);
    EXPECT_FALSE(table.Modified());
    EXPECT_EQ(LookupCodeTable(table.Lines(), "万 科Ａ"), "000002");
    EXPECT_EQ(LookupCodeTable(table.Lines(), "000004"), "");  // nothing of the built-in table is left
    EXPECT_TRUE(bar.messages.empty());
}

TEST_F(CodeTableFile, ABreakAfterTheLastRowIsKept_AndEmptyLinesStay) {
    Write("a\n\nb\r");
    Load();
    EXPECT_EQ(table.Text(), "a\r\n\r\nb\r\n");
}

TEST_F(CodeTableFile, EmptyFileGivesAnEmptyTable) {
    Write("");
    Load();
    EXPECT_EQ(table.Text(), "");
    EXPECT_EQ(LookupCodeTable(table.Lines(), "平安银行"), "");
    EXPECT_FALSE(table.Modified());
}

TEST_F(CodeTableFile, WithoutFileOrEdits_TheBuiltInTableStaysAndNoFileIsCreated) {
    Load();
    EXPECT_EQ(table.Lines().size(), 2905u);
    Save();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(bar.messages.empty());
}

TEST_F(CodeTableFile, UneditedTableLeavesTheFileAsItWas) {
    Write("000001\t" + std::string(kPingAnGbk) + "\n");
    Load();
    Save();
    EXPECT_EQ(Read(), "000001\t" + std::string(kPingAnGbk) + "\n");
}

TEST_F(CodeTableFile, EditedTableIsWrittenAsGbk_ExactlyItsText) {
    table.Edit("000001\t平安银行\r\n000002\t万 科Ａ");
    Save();
    EXPECT_EQ(Read(), "000001\t" + std::string(kPingAnGbk) + "\r\n000002\t" + std::string(kVankeGbk));
    EXPECT_FALSE(fs::exists(path + ".tmp"));
    CodeTable again;
    LoadCodeTableFile(again, files, path, bar);
    EXPECT_EQ(again.Text(), table.Text());
    EXPECT_TRUE(bar.messages.empty());
}

TEST_F(CodeTableFile, UnreadableFileLeavesTheTableEmpty_AndNamesTheFile) {
    BrokenFiles broken;
    LoadCodeTableFile(table, broken, path, bar);
    EXPECT_TRUE(table.Lines().empty());
    ASSERT_EQ(bar.messages.size(), 1u);
    EXPECT_NE(bar.messages[0].find(path), std::string::npos);
    SaveCodeTableFile(table, broken, path, bar);
    EXPECT_EQ(bar.messages.size(), 1u);  // unedited: no write was tried
}

TEST_F(CodeTableFile, UnwritableFileIsNamedInAMessage) {
    BrokenFiles broken;
    table.Edit("000001\t平安银行");
    SaveCodeTableFile(table, broken, path, bar);
    ASSERT_EQ(bar.messages.size(), 1u);
    EXPECT_NE(bar.messages[0].find(path), std::string::npos);
}

TEST(NativeGbk, MalformedBytesAndUnencodableCharactersAreReplaced_NotDropped) {
    native::NativeFiles files;
    EXPECT_EQ(files.GbkToUtf8("a\x80\xFF"
                              "b\xC6"),
              "a\xE2\x82\xAC\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    EXPECT_EQ(files.Utf8ToGbk("平安😀x"), std::string(kPingAnGbk.substr(0, 4)) + "?x");
}

}  // namespace
}  // namespace kb::charts
