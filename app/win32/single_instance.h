#pragma once

#include <windows.h>

#include "platform/win32/unique_handle.h"

namespace kb::app::win32 {

// One bar per session: a second bar would lie over the first, hold no
// hotkeys and show boxes the orders do not use. The first start owns a
// named record of its bar's window; a later start finds it there, asks that
// bar to show itself in front and ends.
class SingleInstance {
public:
    SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // No other start of the program holds the record.
    bool First() const { return m_first; }
    // The first start, once its bar exists: lets later starts find it.
    void Publish(HWND bar, UINT showMessage);
    // A later start: posts showMessage to the running bar, waiting at most
    // waitMs for it to be published. False when no bar could be asked. A bar
    // run as administrator is found by its window, its record being closed
    // to a start without those rights.
    bool ShowRunning(UINT showMessage, DWORD waitMs);

private:
    struct Record {
        DWORD processId;
        DWORD unused;
        ULONGLONG window;
    };

    bool ShowBarOfTheSession(UINT showMessage);
    static bool Show(HWND bar, DWORD processId, UINT showMessage);

    bool m_first = true;
    bool m_recordDenied = false;
    kb::win32::UniqueHandleObject m_mapping;
    kb::win32::UniqueHandleObject m_published;
};

}  // namespace kb::app::win32
