#include "charts/code_table_file.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "core/text.h"

namespace kb::charts {

namespace {

// What a load holds of the file at a time, besides the table it builds.
constexpr std::size_t kReadPieceBytes = std::size_t{64} * 1024;
constexpr std::uint64_t kMegabyte = std::uint64_t{1024} * 1024;

// A byte below 0x40 is neither the first nor the second byte of a GBK
// character (a digit, a TAB, a line break), so a conversion is never in the
// middle of one there, whatever the bytes before it: invalid pairs included.
bool EndsGbkCharacter(char c) {
    return static_cast<unsigned char>(c) < 0x40;
}

// The table's text from the file's GBK bytes as they are read, piece by
// piece: UTF-8, with every line break (CR LF, LF or CR) made CR LF. Each
// piece is converted up to its last byte that ends a character for certain;
// the rest waits for the next piece, so the text is the one the whole file
// would give (a row holds digits and a TAB at least).
class TableText {
public:
    TableText(platform::Files& files, std::uint64_t fileBytes) : m_files(files) {
        // Rows of codes and Chinese names grow by about a quarter in UTF-8,
        // a little more where a lone LF becomes CR LF.
        m_text.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(fileBytes, kMaxCodeTableFileBytes) * 3 / 2));
    }

    void Add(std::string_view piece) {
        std::string joined;
        if (!m_held.empty()) {
            joined = std::exchange(m_held, {});
            joined += piece;
            piece = joined;
        }
        std::size_t end = piece.size();
        while (end > 0 && !EndsGbkCharacter(piece[end - 1]))
            --end;
        m_held = piece.substr(end);
        Convert(piece.substr(0, end));
    }

    // The text, with what the last piece left.
    std::string Finish() {
        Convert(std::exchange(m_held, {}));
        return std::move(m_text);
    }

private:
    void Convert(std::string_view gbk) {
        if (gbk.empty())
            return;
        const std::string utf8 = m_files.GbkToUtf8(gbk);
        std::size_t at = 0;
        while (at < utf8.size()) {
            const std::size_t brk = std::min(utf8.find_first_of("\r\n", at), utf8.size());
            if (brk > at)
                m_afterCr = false;
            m_text.append(utf8, at, brk - at);
            if (brk == utf8.size())
                break;
            // The LF of a CR LF has had its break already.
            if (utf8[brk] == '\r' || !m_afterCr)
                m_text += "\r\n";
            m_afterCr = utf8[brk] == '\r';
            at = brk + 1;
        }
    }

    platform::Files& m_files;
    std::string m_text;
    std::string m_held;
    bool m_afterCr = false;
};

}  // namespace

CodeTableFiles CodeTablePaths(platform::Files& files) {
    std::string userFolder = files.UserDataFolder();
    std::string user = userFolder.empty() ? std::string() : userFolder + kCodeTableFileName;
    return {files.ExecutableFolder() + kCodeTableFileName, std::move(user), std::move(userFolder)};
}

void LoadCodeTableFile(CodeTable& table, platform::Files& files, const CodeTableFiles& paths,
                       const ShowMessageFn& showMessage) {
    const std::string& path = !paths.user.empty() && files.FileExists(paths.user) ? paths.user : paths.program;
    if (!files.FileExists(path))
        return;
    const std::string builtInStays = "，本次使用内置的代码对照表";
    const std::string tooLarge = "代码对照表文件 " + path + " 超过 " +
                                 std::to_string(kMaxCodeTableFileBytes / kMegabyte) + " MB，不是代码对照表" +
                                 builtInStays;
    const std::optional<std::uint64_t> size = files.FileSize(path);
    if (size && *size > kMaxCodeTableFileBytes) {
        showMessage(tooLarge);
        return;
    }
    TableText text(files, size.value_or(0));
    std::uint64_t taken = 0;
    const bool read = files.ReadFilePieces(path, kReadPieceBytes, [&](std::string_view piece) {
        // A file that grows while it is read is taken no further than that.
        taken += piece.size();
        if (taken <= kMaxCodeTableFileBytes)
            text.Add(piece);
    });
    if (!read) {
        showMessage("无法读取代码对照表文件 " + path + builtInStays);
        return;
    }
    if (taken > kMaxCodeTableFileBytes) {
        showMessage(tooLarge);
        return;
    }
    std::string rows = text.Finish();
    if (IsBlank(rows)) {
        showMessage("代码对照表文件 " + path + " 是空的" + builtInStays);
        return;
    }
    table.SetText(std::move(rows));
}

void SaveCodeTableFile(const CodeTable& table, platform::Files& files, const CodeTableFiles& paths,
                       const ShowMessageFn& showMessage) {
    if (!table.Modified())
        return;
    const std::string bytes = files.Utf8ToGbk(table.Text());
    if (files.WriteFile(paths.program, bytes)) {
        // A copy that stayed would be read at the next start in place of
        // this newer table; one that cannot go is made the same.
        if (!paths.user.empty() && files.FileExists(paths.user) && !files.RemoveFile(paths.user))
            files.WriteFile(paths.user, bytes);
        return;
    }
    if (paths.user.empty()) {
        showMessage("无法写入代码对照表文件 " + paths.program);
        return;
    }
    // The folder has to exist before the write; if either step fails, the message below names both
    // paths.
    if (files.CreateFolder(paths.userFolder) && files.WriteFile(paths.user, bytes)) {
        showMessage("无法写入代码对照表文件 " + paths.program + "，修改已保存到 " + paths.user + "，下次启动时读取");
        return;
    }
    showMessage("无法写入代码对照表文件 " + paths.program + " 或 " + paths.user);
}

}  // namespace kb::charts
