// The code table file through the real code page 936 and the W file calls.
#include <windows.h>

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "charts/code_table_file.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"
#include "platform/win32/unique_handle.h"
#include "tests/driver/recording_bar.h"

namespace kb::charts {
namespace {

// Four characters of two bytes each, 8 in all. Spelled as bytes, so the expected value does not
// come from the conversion under test.
constexpr std::string_view kPingAnGbk = "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0";  // 平安银行

TEST(Win32CodeTableFile, EditedTableRoundTripsThroughGbkInAChineseFolder) {
    win32::Win32Files files;
    wchar_t temp[MAX_PATH];
    ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
    // The folder name has characters outside ASCII, so each path has to survive the way from UTF-8
    // to the W calls.
    const std::string folder = win32::Narrow(temp) + "代码表测试";
    ::CreateDirectoryW(win32::Widen(folder).c_str(), nullptr);
    // The folder and the file may remain from a run that stopped early, so the file is deleted
    // first and a failed folder creation is not checked.
    const std::string path = folder + "\\CODE.SNT";
    ::DeleteFileW(win32::Widen(path).c_str());
    driver::testing::RecordingBar bar;
    const ShowMessageFn show = [&bar](const std::string& text) { bar.ShowMessage(text); };
    const CodeTableFiles paths{path, "", ""};

    CodeTable table;
    table.Edit("000001\t平安银行\r\n000002\t万 科Ａ\r\n300076\tGQY视讯");
    SaveCodeTableFile(table, files, paths, show);
    const std::optional<std::string> bytes = files.ReadFile(path);
    ASSERT_TRUE(bytes);
    // 16 bytes are the 7 of the code and its TAB, the 8 of the name and the carriage return.
    EXPECT_EQ(bytes->substr(0, 16), "000001\t" + std::string(kPingAnGbk) + "\r");
    // The nine are four in the first name, three in the second, where the full-width Ａ counts as
    // well, and two in the third. The ASCII parts have the same length in both encodings.
    EXPECT_EQ(bytes->size(), table.Text().size() - 9);  // nine Chinese characters, 3 bytes each in UTF-8, 2 in GBK

    // The line is added with a bare line feed, as another editor may write it; the loaded text
    // must have the carriage return too.
    ASSERT_TRUE(files.WriteFile(path, *bytes + "\n600036\t" + files.Utf8ToGbk("招商银行")));
    CodeTable loaded;
    LoadCodeTableFile(loaded, files, paths, show);
    EXPECT_EQ(loaded.Text(), table.Text() + "\r\n600036\t招商银行");
    // Filling the table from the file must not count as an edit.
    EXPECT_FALSE(loaded.Modified());
    EXPECT_EQ(LookupCodeTable(loaded.Text(), "万 科Ａ"), "000002");
    EXPECT_TRUE(bar.Messages().empty());

    EXPECT_TRUE(files.ExecutableFolder().ends_with("\\"));
    EXPECT_TRUE(files.UserDataFolder().ends_with("\\Kitebar\\")) << files.UserDataFolder();
    // Ties the test to its program's file name: renaming the executable means changing this line.
    EXPECT_TRUE(files.FileExists(files.ExecutableFolder() + "files_win32_tests.exe"));
    ::DeleteFileW(win32::Widen(path).c_str());
    ::RemoveDirectoryW(win32::Widen(folder).c_str());
}

TEST(Win32Files, TellTheSize_ReadInPiecesOfAtMostTheSizeAsked_AndCutBack) {
    win32::Win32Files files;
    wchar_t temp[MAX_PATH];
    ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
    // The process id keeps two runs at the same time from sharing a file.
    const std::string path = win32::Narrow(temp) + "代码表-pieces-" + std::to_string(::GetCurrentProcessId());
    ASSERT_TRUE(files.WriteFile(path, "0123456789"));
    EXPECT_EQ(files.FileSize(path), 10u);
    std::vector<std::string> pieces;
    // Ten bytes in pieces of 4 come as 4, 4 and 2. Each piece is copied, so the check does not
    // depend on how long the view stays valid.
    EXPECT_TRUE(files.ReadFilePieces(path, 4, [&](std::string_view piece) { pieces.emplace_back(piece); }));
    EXPECT_EQ(pieces, (std::vector<std::string>{"0123", "4567", "89"}));
    // Cut back while another program reads it, as a spreadsheet may.
    {
        // Sharing for writing lets the append and the cut open the file while this handle is held.
        // Deletion is not shared, so the handle must close at the end of the block before the file
        // can be deleted.
        const win32::UniqueFileHandle reader(::CreateFileW(win32::Widen(path).c_str(), GENERIC_READ,
                                                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                           FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(reader);
        ASSERT_TRUE(files.AppendFile(path, "ab"));
        // The append made it 12 bytes; the cut keeps the first three.
        EXPECT_TRUE(files.TruncateFile(path, 3));
    }
    EXPECT_EQ(files.ReadFile(path), "012");
    ::DeleteFileW(win32::Widen(path).c_str());
    EXPECT_EQ(files.FileSize(path), std::nullopt);
    // A missing file must be reported by the result alone, without calling back even once.
    EXPECT_FALSE(files.ReadFilePieces(path, 4, [](std::string_view) { ADD_FAILURE(); }));
    EXPECT_FALSE(files.TruncateFile(path, 0));
}

// The login window's program and XDDir name one folder in many spellings:
// each must come to the same folder, and another folder never.
TEST(Win32Files, SameFolderKnowsAFolderByWhatItIsNotByItsSpelling) {
    win32::Win32Files files;
    wchar_t temp[MAX_PATH];
    ASSERT_GT(::GetTempPathW(MAX_PATH, temp), 0u);
    std::string base = win32::Narrow(temp);
    // GetTempPathW ends its path with a backslash. It is dropped so the spellings below contain
    // exactly the separators they write out.
    if (base.ends_with("\\"))
        base.pop_back();
    const std::string client = base + "\\KB Client Folder";
    const std::string other = base + "\\KB Client Other";
    ::CreateDirectoryW(win32::Widen(client).c_str(), nullptr);
    ::CreateDirectoryW(win32::Widen(other).c_str(), nullptr);
    // Only the folders are created, never this file, so the answer has to come from the folder
    // part; launcher.exe below matches for the same reason.
    const std::string program = client + "\\xiadan.exe";

    std::vector<std::string> same = {
        program,
        base + "\\\\KB Client Folder\\\\xiadan.exe",
        base + "\\.\\KB Client Folder\\XIADAN.EXE",
        base + "\\KB Client Other\\..\\kb client folder\\launcher.exe",
        base + "/KB Client Folder/xiadan.exe",
    };
    wchar_t shortName[MAX_PATH] = {};
    // A result of 0 means Windows gave no short path, and that spelling is then left out.
    if (::GetShortPathNameW(win32::Widen(client).c_str(), shortName, MAX_PATH) > 0)
        same.push_back(win32::Narrow(shortName) + "\\xiadan.exe");
    // Relative paths resolve against the current folder: the spelling below leads into the client
    // folder, while a bare xiadan.exe further down means the temp folder and must not match.
    ASSERT_TRUE(::SetCurrentDirectoryW(win32::Widen(base).c_str()));
    same.push_back("KB Client Folder\\xiadan.exe");
    for (const std::string& path : same)
        EXPECT_TRUE(files.SameFolder(program, path)) << path;

    // A sibling, the parent and a subfolder: sharing the start of the path or the file name is not
    // enough.
    for (const std::string& path : {other + "\\xiadan.exe", base + "\\xiadan.exe", client + "\\sub\\xiadan.exe",
                                    std::string("xiadan.exe"), std::string()})
        EXPECT_FALSE(files.SameFolder(program, path)) << path;
    ::RemoveDirectoryW(win32::Widen(client).c_str());
    ::RemoveDirectoryW(win32::Widen(other).c_str());
}

}  // namespace
}  // namespace kb::charts
