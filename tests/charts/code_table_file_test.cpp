/*
 * Checks how the code table travels between a GBK file and the UTF-8 text held in memory, through
 * LoadCodeTableFile and SaveCodeTableFile. Each test sets up bytes on disk or in a substitute for
 * platform::Files, loads or edits a CodeTable, then looks at the table's text, the bytes left
 * behind and the messages recorded by the bar. The substitutes pass GBK conversion to NativeFiles
 * and alter only file access, so failures can be produced without damaging a real disk. The path
 * triple links the two places a table may live: beside the program, or in the user's folder.
 */
#include "charts/code_table_file.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <vector>

#include "core/text.h"
#include "platform/native/files.h"
#include "tests/driver/recording_bar.h"

namespace kb::charts {
namespace {

namespace fs = std::filesystem;

// GBK bytes of the names the tests use.
constexpr std::string_view kPingAnGbk = "\xC6\xBD\xB0\xB2\xD2\xF8\xD0\xD0";  // 平安银行
// Seven bytes for four characters: the space takes one byte, the others two each, with the
// full-width letter as A3 C1 rather than 41.
constexpr std::string_view kVankeGbk = "\xCD\xF2\x20\xBF\xC6\xA3\xC1";       // 万 科Ａ

// The real conversions, with reads and writes that fail.
struct BrokenFiles final : platform::Files {
    // FileExists answers true while ReadFile yields nothing, so a file here is present but
    // unreadable, not absent. FileSize and ReadFilePieces are not overridden, so the base class's
    // versions run.
    native::NativeFiles real;
    std::string ExecutableFolder() override { return real.ExecutableFolder(); }
    bool FileExists(const std::string&) override { return true; }
    std::optional<std::string> ReadFile(const std::string&) override { return std::nullopt; }
    bool WriteFile(const std::string&, std::string_view) override { return false; }
    std::string GbkToUtf8(std::string_view bytes) override { return real.GbkToUtf8(bytes); }
    std::string Utf8ToGbk(std::string_view text) override { return real.Utf8ToGbk(text); }
};

// One file in memory, read in pieces of one byte whatever the reader asks
// for (a GBK character and a CR LF cut in two), with its size as it says.
struct PieceFiles final : platform::Files {
    native::NativeFiles real;
    // This one string stands behind every path: a write to any path replaces it, and a read of any
    // path returns it. A test can therefore detect an unwanted write by comparing it with what it
    // put in.
    std::string bytes;
    bool unreadable = false;
    std::uint64_t reportedSize = 0;  // 0: the bytes' own
    std::string ExecutableFolder() override { return real.ExecutableFolder(); }
    bool FileExists(const std::string&) override { return true; }
    std::optional<std::uint64_t> FileSize(const std::string&) override {
        return reportedSize != 0 ? reportedSize : bytes.size();
    }
    std::optional<std::string> ReadFile(const std::string&) override {
        return unreadable ? std::nullopt : std::optional<std::string>(bytes);
    }
    bool ReadFilePieces(const std::string&, std::size_t, const std::function<void(std::string_view)>& take) override {
        if (unreadable)
            return false;
        // The requested piece size is ignored. The bytes C6 BD of one character arrive as two
        // calls, so the reader must carry its state from call to call; empty bytes make no call
        // and still count as a successful read.
        for (std::size_t i = 0; i < bytes.size(); ++i)
            take(std::string_view(bytes).substr(i, 1));
        return true;
    }
    bool WriteFile(const std::string&, std::string_view written) override {
        bytes = written;
        return true;
    }
    std::string GbkToUtf8(std::string_view gbk) override { return real.GbkToUtf8(gbk); }
    std::string Utf8ToGbk(std::string_view text) override { return real.Utf8ToGbk(text); }
};

// The real files, where the named paths cannot be written or removed (the
// tests run as root, for whom no folder is read-only).
struct GuardedFiles final : platform::Files {
    native::NativeFiles real;
    // Paths are compared as exact strings, so a test must insert the same spelling that it passes
    // in CodeTableFiles.
    std::set<std::string> unwritable;
    std::set<std::string> unremovable;
    std::string ExecutableFolder() override { return real.ExecutableFolder(); }
    bool FileExists(const std::string& path) override { return real.FileExists(path); }
    std::optional<std::string> ReadFile(const std::string& path) override { return real.ReadFile(path); }
    bool WriteFile(const std::string& path, std::string_view bytes) override {
        // The set is checked first, so a refused write never reaches the disk and the old content
        // of the file stays as it was.
        return unwritable.count(path) == 0 && real.WriteFile(path, bytes);
    }
    bool CreateFolder(const std::string& path) override { return real.CreateFolder(path); }
    bool RemoveFile(const std::string& path) override { return unremovable.count(path) == 0 && real.RemoveFile(path); }
    std::string GbkToUtf8(std::string_view bytes) override { return real.GbkToUtf8(bytes); }
    std::string Utf8ToGbk(std::string_view text) override { return real.Utf8ToGbk(text); }
};

// Googletest builds a new fixture for each test, so every test begins with an unedited built-in
// table and no recorded messages.
struct CodeTableFile : ::testing::Test {
    fs::path folder;
    std::string path;
    // Filled in the order program file, user's file, user's folder. Appending an empty component
    // to the folder gives it a trailing separator.
    CodeTableFiles paths;
    native::NativeFiles files;
    CodeTable table;
    driver::testing::RecordingBar bar;
    ShowMessageFn show = [this](const std::string& text) { bar.ShowMessage(text); };

    void SetUp() override {
        // The test's name is part of the folder, which keeps tests apart when they run in parallel
        // processes. Removing the folder first clears what an interrupted run left, since TearDown
        // would not have run.
        folder = fs::temp_directory_path() /
                 ("kb-code-table-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        path = (folder / "CODE.SNT").string();
        // The user's folder is made only when a copy must go there.
        paths = {path, (folder / "user" / "CODE.SNT").string(), (folder / "user" / "").string()};
    }
    void TearDown() override { fs::remove_all(folder); }

    // The temporary stream closes at the end of the statement, so the bytes can be read at once.
    // It creates no folders: a test writing the user's copy must make that folder first.
    void Write(std::string_view bytes, const std::string& where) { std::ofstream(where, std::ios::binary) << bytes; }
    void Write(std::string_view bytes) { Write(bytes, path); }
    // A missing file reads as an empty string, so tests that care about absence ask fs::exists
    // instead.
    std::string Read(const std::string& where) {
        std::ifstream file(where, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    std::string Read() { return Read(path); }
    void Load() { LoadCodeTableFile(table, files, paths, show); }
    void Save() { SaveCodeTableFile(table, files, paths, show); }
};

TEST_F(CodeTableFile, IsCODE_SNTInTheExecutablesFolder_WithTheUsersCopyInTheirDataFolder) {
    const fs::path expected = fs::read_symlink("/proc/self/exe").parent_path() / "CODE.SNT";
    native::NativeFiles withFolder("/home/trader/.local/share/kitebar/");
    const CodeTableFiles found = CodeTablePaths(withFolder);
    EXPECT_EQ(found.program, expected.string());
    EXPECT_EQ(found.user, "/home/trader/.local/share/kitebar/CODE.SNT");
    EXPECT_EQ(found.userFolder, "/home/trader/.local/share/kitebar/");
    BrokenFiles broken;
    EXPECT_EQ(CodeTablePaths(broken).user, "");  // no folder for such copies
}

TEST_F(CodeTableFile, GbkFileReplacesTheBuiltInTable_EveryLineBreakBecomingCrLf) {
    // Holds all three kinds of line break, LF, CR and CR LF, and a last line without one. Three
    // breaks make four lines, and no break may be added after the last.
    const std::string bytes =
        "000001\t" + std::string(kPingAnGbk) + "\n600036,X\r000002\t" + std::string(kVankeGbk) + "\r\nlast";
    Write(bytes);
    Load();
    EXPECT_EQ(table.Text(), "000001\t平安银行\r\n600036,X\r\n000002\t万 科Ａ\r\nlast");
    EXPECT_EQ(SplitLines(table.Text()).size(), 4u);
    EXPECT_FALSE(table.Modified());
    EXPECT_EQ(LookupCodeTable(table.Text(), "万 科Ａ"), "000002");
    EXPECT_EQ(LookupCodeTable(table.Text(), "000004"), "");  // nothing of the built-in table is left
    EXPECT_TRUE(bar.Messages().empty());

    // Read a byte at a time: each character and each CR LF cut in two.
    PieceFiles pieces;
    // C6 opens a two-byte character whose second byte never comes. The reader must notice this at
    // the end of the input and give one U+FFFD, the bytes EF BF BD.
    pieces.bytes = bytes + "\r\n\xC6";  // and a last character cut short
    CodeTable pieced;
    LoadCodeTableFile(pieced, pieces, paths, show);
    EXPECT_EQ(pieced.Text(), table.Text() + "\r\n\xEF\xBF\xBD");
    EXPECT_TRUE(bar.Messages().empty());
}

TEST_F(CodeTableFile, ABreakAfterTheLastRowIsKept_AndEmptyLinesStay) {
    // The final CR has no byte after it to show whether an LF follows, so it has to be completed
    // at the end of the file. The two LFs in a row give the empty line.
    Write("a\n\nb\r");
    Load();
    EXPECT_EQ(table.Text(), "a\r\n\r\nb\r\n");
}

TEST_F(CodeTableFile, WithoutFileOrEdits_TheBuiltInTableStaysAndNoFileIsCreated) {
    Load();
    EXPECT_TRUE(table.Text() == CodeTable().Text());
    Save();
    EXPECT_FALSE(fs::exists(path));
    EXPECT_TRUE(bar.Messages().empty());
}

TEST_F(CodeTableFile, UneditedTableLeavesTheFileAsItWas) {
    // The lone LF matters: loading turns it into CR LF in memory, so a save that wrote the
    // unedited table would add a byte and fail the comparison.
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
    EXPECT_FALSE(fs::exists(paths.userFolder));
    CodeTable again;
    LoadCodeTableFile(again, files, paths, show);
    EXPECT_EQ(again.Text(), table.Text());
    EXPECT_TRUE(bar.Messages().empty());
}

// What is not a table the trader kept leaves the built-in one in force, so
// the pickup goes on; the message names the file and says so. Unedited, the
// file is left as it was.
TEST_F(CodeTableFile, AnEmptyUnreadableOrOversizedFile_LeavesTheBuiltInTable_AndSaysSo) {
    struct Case {
        const char* what;
        std::string bytes;
        bool unreadable;
        std::uint64_t reportedSize;  // 0: the bytes' own
    };
    const Case cases[] = {
        {"empty", "", false, 0},
        {"only blanks and line breaks", " \r\n\t\n", false, 0},
        {"cannot be read", "000001\t" + std::string(kPingAnGbk), true, 0},
        {"larger than any table", "000001\t" + std::string(kPingAnGbk), false, kMaxCodeTableFileBytes + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PieceFiles files;
        files.bytes = c.bytes;
        files.unreadable = c.unreadable;
        files.reportedSize = c.reportedSize;
        CodeTable loaded;
        driver::testing::RecordingBar told;
        // The user's path is left empty because PieceFiles would serve the same bytes for it as
        // for the program's file.
        const CodeTableFiles programOnly{path, "", ""};
        LoadCodeTableFile(loaded, files, programOnly, [&](const std::string& text) { told.ShowMessage(text); });
        // The whole text is compared because two of the cases hold the very row looked up below,
        // so that lookup alone could not tell the file's table from the built-in one.
        EXPECT_TRUE(loaded.Text() == CodeTable().Text()) << loaded.Text().substr(0, 40);
        EXPECT_FALSE(loaded.Modified());
        EXPECT_EQ(LookupCodeTable(loaded.Text(), "平安银行"), "000001");
        ASSERT_EQ(told.Messages().size(), 1u);
        EXPECT_NE(told.Messages()[0].find(path), std::string::npos) << told.Messages()[0];
        EXPECT_NE(told.Messages()[0].find("内置的代码对照表"), std::string::npos) << told.Messages()[0];
        SaveCodeTableFile(loaded, files, programOnly, [&](const std::string& text) { told.ShowMessage(text); });
        EXPECT_EQ(files.bytes, c.bytes);
        EXPECT_EQ(told.Messages().size(), 1u);
    }
}

TEST_F(CodeTableFile, WhereNothingCanBeWritten_TheMessageNamesTheFile) {
    BrokenFiles broken;
    table.Edit("000001\t平安银行");
    SaveCodeTableFile(table, broken, {path, "", ""}, show);
    ASSERT_EQ(bar.Messages().size(), 1u);
    EXPECT_NE(bar.Messages()[0].find(path), std::string::npos);
}

// A program folder only administrators may write to: the edit is kept in the
// user's copy, which the next start reads, until a write beside the program
// works again.
TEST_F(CodeTableFile, AnEditThatCannotGoBesideTheProgram_GoesToTheUsersCopy_UntilItCan) {
    Write("000001\t" + std::string(kPingAnGbk));
    GuardedFiles guarded;
    guarded.unwritable.insert(path);
    table.Edit("600036\t招商银行");
    SaveCodeTableFile(table, guarded, paths, show);
    // The user's folder did not exist before this save, so saving had to create it as well.
    EXPECT_EQ(Read(paths.user), "600036\t\xD5\xD0\xC9\xCC\xD2\xF8\xD0\xD0");
    EXPECT_EQ(Read(), "000001\t" + std::string(kPingAnGbk));
    ASSERT_EQ(bar.Messages().size(), 1u);
    EXPECT_NE(bar.Messages()[0].find(path), std::string::npos);
    EXPECT_NE(bar.Messages()[0].find(paths.user), std::string::npos);

    CodeTable next;
    LoadCodeTableFile(next, guarded, paths, show);
    EXPECT_EQ(next.Text(), "600036\t招商银行");
    // The old file beside the program still has this name. An empty answer shows that the user's
    // copy replaces that table and is not merged with it.
    EXPECT_EQ(LookupCodeTable(next.Text(), "平安银行"), "");

    guarded.unwritable.clear();
    next.Edit("600036\t招商银行\r\n000002\t万 科Ａ");
    SaveCodeTableFile(next, guarded, paths, show);
    EXPECT_EQ(Read(), "600036\t\xD5\xD0\xC9\xCC\xD2\xF8\xD0\xD0\r\n000002\t" + std::string(kVankeGbk));
    // The copy has to go once the program's file is current: loading prefers it, so a stale one
    // would hide the newer table at the next start.
    EXPECT_FALSE(fs::exists(paths.user));
    EXPECT_EQ(bar.Messages().size(), 1u);
}

TEST_F(CodeTableFile, AUsersCopyThatCannotBeRemoved_IsMadeTheSameAsTheFileBesideTheProgram) {
    fs::create_directories(paths.userFolder);
    Write("old", paths.user);
    GuardedFiles guarded;
    // Since a copy that stays would be read first, the save must overwrite it with the new text;
    // leaving "old" there would undo the edit at the next start.
    guarded.unremovable.insert(paths.user);
    table.Edit("new");
    SaveCodeTableFile(table, guarded, paths, show);
    EXPECT_EQ(Read(), "new");
    EXPECT_EQ(Read(paths.user), "new");
    EXPECT_TRUE(bar.Messages().empty());
}

TEST_F(CodeTableFile, WhenNeitherFileCanBeWritten_BothAreNamed) {
    GuardedFiles guarded;
    // Both writes are refused, yet exactly one message is expected, naming both paths.
    guarded.unwritable = {path, paths.user};
    table.Edit("new");
    SaveCodeTableFile(table, guarded, paths, show);
    ASSERT_EQ(bar.Messages().size(), 1u);
    EXPECT_NE(bar.Messages()[0].find(path), std::string::npos);
    EXPECT_NE(bar.Messages()[0].find(paths.user), std::string::npos);
}

TEST_F(CodeTableFile, NativeFilesTellTheSize_ReadInPiecesOfAtMostTheSizeAsked_AndCutBack) {
    Write("0123456789");
    EXPECT_EQ(files.FileSize(path), 10u);
    std::vector<std::string> pieces;
    EXPECT_TRUE(files.ReadFilePieces(path, 4, [&](std::string_view piece) { pieces.emplace_back(piece); }));
    // Ten bytes in pieces of four come as 4, 4 and 2, in file order; the last piece is short and
    // not padded.
    EXPECT_EQ(pieces, (std::vector<std::string>{"0123", "4567", "89"}));
    EXPECT_TRUE(files.TruncateFile(path, 3));
    EXPECT_EQ(Read(), "012");
    EXPECT_EQ(files.FileSize(path + "-none"), std::nullopt);
    // For a missing file the callback must not run at all, not even with an empty piece.
    EXPECT_FALSE(files.ReadFilePieces(path + "-none", 4, [](std::string_view) { ADD_FAILURE(); }));
    EXPECT_FALSE(files.TruncateFile(path + "-none", 0));
}

TEST(NativeGbk, MalformedBytesAndUnencodableCharactersAreReplaced_NotDropped) {
    native::NativeFiles files;
    // The literals are split before each b because b is a hex digit and would be taken into the
    // escape \xFF. Byte 80 becomes the euro sign, while FF and the cut-off C6 each become U+FFFD.
    EXPECT_EQ(files.GbkToUtf8("a\x80\xFF"
                              "b\xC6"),
              "a\xE2\x82\xAC\xEF\xBF\xBD"
              "b\xEF\xBF\xBD");
    // The first four bytes of the GBK name are its first two characters. The emoji has no GBK form
    // and becomes a single question mark, and the x after it is kept.
    EXPECT_EQ(files.Utf8ToGbk("平安😀x"), std::string(kPingAnGbk.substr(0, 4)) + "?x");
}

}  // namespace
}  // namespace kb::charts
