#pragma once

#include <string>

#include "platform/types.h"

namespace kb::platform {

// Starting another program by the path of its file, as Explorer would.
class Shell {
public:
    virtual ~Shell() = default;
    // ShellExecute(owner, "open", path, "", "", SW_SHOWNORMAL). Whether the
    // program started is not reported: nobody acts on it.
    virtual void Open(Hwnd owner, const std::string& path) = 0;
};

}  // namespace kb::platform
