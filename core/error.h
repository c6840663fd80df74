#pragma once

#include <stdexcept>
#include <string>

namespace kb {

// An error that ends the running command at once. The top of event dispatch
// catches it and shows its message in a message box; the program goes on.
class CommandError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kb
