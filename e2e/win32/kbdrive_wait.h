#pragma once

#include <windows.h>

namespace kb::kbdrive {

// Until test() holds or the time is up: kbdrive waits for a state the system
// has reached, never for a time.
template <typename Test>
bool WaitUntil(DWORD timeoutMs, Test test) {
    const DWORD start = ::GetTickCount();
    for (;;) {
        if (test())
            return true;
        if (::GetTickCount() - start >= timeoutMs)
            return false;
        ::Sleep(10);
    }
}

}  // namespace kb::kbdrive
