// The order journal through the W file calls, in the user's real data
// folder.
#include <windows.h>

#include <gtest/gtest.h>

#include "driver/order_journal.h"
#include "platform/win32/files.h"
#include "platform/win32/text.h"
#include "platform/win32/unique_handle.h"

namespace kb::win32::test {
namespace {

driver::CommandReport Report(int millisecond) {
    driver::CommandReport r;
    // A day of its own, so the test never meets a real journal.
    r.time = {2099, 1, 2, 9, 30, 0, millisecond, 5};
    r.command = "买入";
    r.code = "600000";
    r.name = "浦发,银行";
    r.quantity = "100";
    return r;
}

TEST(Win32OrderJournal, AppendsRowsToTodaysFile_AndARowAReaderKeptOutGoesInLater) {
    Win32Files files;
    const std::string folder = files.UserDataFolder();
    ASSERT_TRUE(folder.ends_with("\\Kitebar\\")) << folder;
    driver::OrderJournal journal(files);
    EXPECT_EQ(journal.Folder(), folder);
    const std::string path = journal.PathFor(Report(0).time);
    EXPECT_EQ(path, folder + "orders-20990102.csv");
    ::DeleteFileW(Widen(path).c_str());

    ASSERT_TRUE(journal.Write(Report(1)));
    {
        // A spreadsheet that shares the file for reading and writing.
        const UniqueFileHandle reader(::CreateFileW(Widen(path).c_str(), GENERIC_READ,
                                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                    FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(reader);
        EXPECT_TRUE(journal.Write(Report(2)));
    }
    {
        // One that keeps others from writing, as Excel does: the row waits.
        const UniqueFileHandle locker(::CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(locker);
        EXPECT_FALSE(journal.Write(Report(3)));
    }
    // Let go: the waiting row goes in before the next.
    EXPECT_TRUE(journal.Write(Report(4)));
    const std::optional<std::string> text = files.ReadFile(path);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "\xEF\xBB\xBF" + driver::JournalHeader() + driver::JournalRow(Report(1)) +
                         driver::JournalRow(Report(2)) + driver::JournalRow(Report(3)) + driver::JournalRow(Report(4)));
    EXPECT_NE(text->find("\"浦发,银行\""), std::string::npos);
    EXPECT_TRUE(::DeleteFileW(Widen(path).c_str()));
}

}  // namespace
}  // namespace kb::win32::test
