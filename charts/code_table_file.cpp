/*
 * Moves the code table between its GBK file and the UTF-8 text in memory. Loading prefers the
 * user's copy while saving tries the program's folder first, so a save that succeeds there must
 * also deal with the user's copy.
 */
#include "charts/code_table_file.h"

#include <optional>

#include "core/text.h"

namespace kb::charts {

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
    // Emptied before the read, so a failed read leaves no earlier rows behind; with no file at
    // all, the return above keeps the table as it was.
    table.SetText({});
    const std::optional<std::string> bytes = files.ReadFile(path);
    if (!bytes) {
        showMessage("无法读取代码对照表文件 " + path);
        return;
    }
    std::string text;
    const std::string utf8 = files.GbkToUtf8(*bytes);
    const std::vector<std::string> lines = SplitLines(utf8);
    // Rows are rejoined with CR LF: "A\nB" becomes "A\r\nB", with nothing after B.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        const bool last = i + 1 == lines.size();
        // The last row keeps a break only if the file had one.
        if (!last || utf8.ends_with('\n') || utf8.ends_with('\r'))
            text += "\r\n";
    }
    // SetText clears the modified flag, so changed line breaks alone do not make SaveCodeTableFile
    // write.
    table.SetText(std::move(text));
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
