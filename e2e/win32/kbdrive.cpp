// kbdrive.exe: the end-to-end harness's hands inside the Wine session. It
// reads one command per line on stdin and answers one line on stdout ("ok
// ..." or "fail ..."), so a shell script can drive Kitebar as a trader would:
// real keystrokes and clicks through SendInput (hotkeys go through the
// system's RegisterHotKey path), window lookups, and commands to tradesim's
// control window. `kbdrive.exe --help` prints the commands, from the table in
// kbdrive_verbs.cpp that runs them.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <io.h>
#include <iostream>
#include <string>
#include <vector>

#include "core/text.h"
#include "e2e/win32/kbdrive_input.h"
#include "e2e/win32/kbdrive_verbs.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) == "--help") {
        std::fputs(kb::kbdrive::Usage().c_str(), stdout);
        return 0;
    }
    ::SetErrorMode(SEM_FAILCRITICALERRORS);
    // Answers end in LF alone; the script reads them byte for byte.
    ::_setmode(::_fileno(stdout), _O_BINARY);
    const char* fromScript = std::getenv("KB_POINTER_FROM_SCRIPT");
    kb::kbdrive::SetScriptMovesPointer(fromScript != nullptr && std::string(fromScript) == "1");
    std::string line;
    while (!kb::kbdrive::QuitAsked() && std::getline(std::cin, line)) {
        line = kb::Trim(line);
        if (line.empty())
            continue;
        std::vector<std::string> args;
        for (std::string part : kb::SplitQuoted(line, " ")) {
            if (part.size() >= 2 && part.front() == '"' && part.back() == '"')
                part = part.substr(1, part.size() - 2);
            args.push_back(part);
        }
        std::string reply;
        try {
            reply = kb::kbdrive::Run(args);
        } catch (const std::exception& e) {
            reply = std::string("fail ") + e.what();
        }
        // One line per answer: the script reads exactly one.
        for (char& c : reply) {
            if (c == '\n' || c == '\r')
                c = ' ';
        }
        std::fwrite(reply.data(), 1, reply.size(), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    kb::kbdrive::EndStartedPrograms();
    return 0;
}
