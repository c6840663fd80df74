#pragma once

#include <string>
#include <vector>

namespace kb::kbdrive {

// One command line's words, the verb first.
using Args = std::vector<std::string>;

// Runs one command: its answer, "ok ..." or "fail ...".
std::string Run(const Args& args);
// Every verb with its arguments and what it does, from the table Run reads.
std::string Usage();
// The quit command has been answered.
bool QuitAsked();
// Ends the programs that start started and that still run.
void EndStartedPrograms();

}  // namespace kb::kbdrive
