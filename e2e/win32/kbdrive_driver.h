#pragma once

#include <string>
#include <vector>

namespace kb::kbdrive {

// Commands that run Kitebar's own driver (Win32 desktop, real messages)
// against whatever trading client is running, so tradesim's Win32 host is
// checked against the same code the bar uses, with no bar in between:
//   driver-map                      F6, then the control map: "ok 28/28" or the missing roles
//   driver-order buy|sell CODE TYPE LEVEL QTY submit|fill
//   driver-cancel all|buys|sells|last
//   driver-copy                     Ctrl+C on the grid; the clipboard's rows
//   driver-login ACCOUNT TRADE COMM  fills the login window and clicks OK
std::string RunDriverCommand(const std::vector<std::string>& args);

}  // namespace kb::kbdrive
