#pragma once

#include <string>

#include "charts/code_table.h"
#include "driver/order_bar.h"
#include "platform/files.h"

namespace kb::charts {

inline constexpr const char* kCodeTableFileName = "CODE.SNT";

// CODE.SNT in the executable's folder.
std::string CodeTablePath(platform::Files& files);

// At start: when the file exists it replaces the table entirely, read as GBK
// with every line break made CR LF, unmodified. A file that cannot be read
// leaves the table empty and is named in a message on the bar.
void LoadCodeTableFile(CodeTable& table, platform::Files& files, const std::string& path, driver::OrderBar& bar);

// At end: writes the table's text as GBK only when the trader changed it; a
// failure is named in a message on the bar.
void SaveCodeTableFile(const CodeTable& table, platform::Files& files, const std::string& path, driver::OrderBar& bar);

}  // namespace kb::charts
