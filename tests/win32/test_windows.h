#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_desktop.h"

namespace kb::win32::test {

// One message a window received.
struct Seen {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::wstring text;  // the WM_SETTEXT text
};

// Replaces a window's procedure to record what reaches it, then passes every
// message on to the original procedure.
class Subclass {
public:
    explicit Subclass(HWND window);
    ~Subclass();
    Subclass(const Subclass&) = delete;
    Subclass& operator=(const Subclass&) = delete;

    std::vector<Seen> Of(UINT message) const;
    // The messages of this set only, in arrival order.
    std::vector<Seen> Among(std::initializer_list<UINT> messages) const;
    void Clear() { m_seen.clear(); }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_window;
    WNDPROC m_original;
    std::vector<Seen> m_seen;
};

// Registers a window class of the test program: its atom, or 0 when the
// class cannot be had. A class of that name already registered (a fixture set
// up again) is kept as it is, and its atom returned.
ATOM RegisterTestClass(const wchar_t* name, WNDPROC proc = &::DefWindowProcW, HBRUSH background = nullptr,
                       HCURSOR cursor = nullptr);

// A plain window class of the test program ("KbTestWindow").
const wchar_t* TestClass();

UniqueHwnd MakeTopLevel(const std::string& title, const wchar_t* className = TestClass());
HWND MakeChild(HWND parent, const wchar_t* className, const std::string& text, int id, DWORD style = 0);

inline Hwnd H(HWND window) {
    return FromHwnd(window);
}

// For driver code that must not touch the clipboard: any use fails the test.
class NoClipboard final : public platform::Clipboard {
public:
    std::unique_ptr<platform::ClipboardBackup> Backup() override;
    std::string ReadUnicodeText() override;
    void WriteUnicodeText(const std::string& text) override;
};

}  // namespace kb::win32::test
