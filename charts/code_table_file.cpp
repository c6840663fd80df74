#include "charts/code_table_file.h"

#include <optional>

#include "core/text.h"

namespace kb::charts {

std::string CodeTablePath(platform::Files& files) {
    return files.ExecutableFolder() + kCodeTableFileName;
}

void LoadCodeTableFile(CodeTable& table, platform::Files& files, const std::string& path, driver::OrderBar& bar) {
    if (!files.FileExists(path))
        return;
    table.SetText({});
    const std::optional<std::string> bytes = files.ReadFile(path);
    if (!bytes) {
        bar.ShowMessage("无法读取代码对照表文件 " + path);
        return;
    }
    std::string text;
    const std::string utf8 = files.GbkToUtf8(*bytes);
    const std::vector<std::string> lines = SplitLines(utf8);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        text += lines[i];
        const bool last = i + 1 == lines.size();
        // The last row keeps a break only if the file had one.
        if (!last || utf8.ends_with('\n') || utf8.ends_with('\r'))
            text += "\r\n";
    }
    table.SetText(std::move(text));
}

void SaveCodeTableFile(const CodeTable& table, platform::Files& files, const std::string& path, driver::OrderBar& bar) {
    if (!table.Modified())
        return;
    if (!files.WriteFile(path, files.Utf8ToGbk(table.Text())))
        bar.ShowMessage("无法写入代码对照表文件 " + path);
}

}  // namespace kb::charts
