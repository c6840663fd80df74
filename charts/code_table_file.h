#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "charts/code_table.h"
#include "platform/files.h"

namespace kb::charts {

inline constexpr const char* kCodeTableFileName = "CODE.SNT";
// A file larger than this is no code table: every share, fund and bond the
// two exchanges list makes a few hundred kilobytes of rows, the built-in
// table 100 KB. It is not read.
inline constexpr std::uint64_t kMaxCodeTableFileBytes = std::uint64_t{64} * 1024 * 1024;

// Where the table is kept: CODE.SNT in the executable's folder, and the
// user's own copy that takes the trader's edits when that file cannot be
// written (a program folder only administrators may write to). user and
// its folder are empty where the system has no folder for such copies.
struct CodeTableFiles {
    std::string program;
    std::string user;
    std::string userFolder;
};
CodeTableFiles CodeTablePaths(platform::Files& files);

using ShowMessageFn = std::function<void(const std::string& text)>;

// At start: the user's copy when there is one (it holds the newest edits),
// else the file beside the program. When such a file exists it replaces the
// table entirely, read as GBK with every line break made CR LF, unmodified;
// it is read in pieces, so that what is held besides the table stays small.
// A file that cannot be read, holds no row (nothing but blanks and line
// breaks) or is larger than kMaxCodeTableFileBytes leaves the table as it
// is, the built-in one, and a message names the file and says so.
void LoadCodeTableFile(CodeTable& table, platform::Files& files, const CodeTableFiles& paths,
                       const ShowMessageFn& showMessage);

// At end, only when the trader changed the table: its text as GBK beside the
// program, and the user's copy goes, being older now. When the file there
// cannot be written the text goes to the user's copy instead, and a message
// says where; when neither can be written, the message names the file.
void SaveCodeTableFile(const CodeTable& table, platform::Files& files, const CodeTableFiles& paths,
                       const ShowMessageFn& showMessage);

}  // namespace kb::charts
