#pragma once

#include <windows.h>

#include <string>

#include "platform/win32/unique_handle.h"

namespace kb::win32::test {

// dialog_helper.exe running on this thread's desktop until this goes: its
// main window answers WM_APP with a message box (see dialog_helper.cpp).
class DialogHelperProcess {
public:
    explicit DialogHelperProcess(const std::wstring& exe) {
        std::wstring desktop =
            ObjectName(::GetProcessWindowStation()) + L"\\" + ObjectName(::GetThreadDesktop(::GetCurrentThreadId()));
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.lpDesktop = desktop.data();
        std::wstring commandLine = L"\"" + exe + L"\"";
        PROCESS_INFORMATION info{};
        if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                              &info))
            return;
        m_process.reset(info.hProcess);
        ::CloseHandle(info.hThread);
        m_id = info.dwProcessId;
        ::WaitForInputIdle(m_process.get(), 10000);
        // The helper of an earlier test may still have its window.
        for (int i = 0; i < 500 && m_main == nullptr; ++i) {
            for (HWND w = nullptr; (w = ::FindWindowExW(nullptr, w, L"KbDialogHelper", L"dialog helper")) != nullptr;) {
                DWORD owner = 0;
                if (::GetWindowThreadProcessId(w, &owner) != 0 && owner == m_id)
                    m_main = w;
            }
            if (m_main == nullptr)
                ::Sleep(10);
        }
    }
    ~DialogHelperProcess() {
        if (m_process) {
            ::TerminateProcess(m_process.get(), 0);
            ::WaitForSingleObject(m_process.get(), 5000);
        }
    }
    DialogHelperProcess(const DialogHelperProcess&) = delete;
    DialogHelperProcess& operator=(const DialogHelperProcess&) = delete;

    // Null when the helper did not start.
    HWND Main() const { return m_main; }
    DWORD Id() const { return m_id; }
    // Until its message box has disabled its main window.
    bool WaitDisabled() const {
        for (int i = 0; i < 500; ++i) {
            if (!::IsWindowEnabled(m_main))
                return true;
            ::Sleep(10);
        }
        return false;
    }

private:
    static std::wstring ObjectName(HANDLE object) {
        wchar_t name[256] = {};
        DWORD needed = 0;
        ::GetUserObjectInformationW(object, UOI_NAME, name, sizeof name, &needed);
        return name;
    }

    UniqueHandleObject m_process;
    DWORD m_id = 0;
    HWND m_main = nullptr;
};

}  // namespace kb::win32::test
