#include "test_windows.h"

#include <algorithm>
#include <exception>
#include <gtest/gtest.h>

#include "platform/win32/text.h"

namespace kb::win32::test {

namespace {
constexpr wchar_t kProperty[] = L"KbTestSubclass";
}

// The property is set before the procedure is replaced, because Proc looks it up from the first
// message on. A window can carry one recorder at a time: a second would take over the property and
// have Proc as its original.
Subclass::Subclass(HWND window) : m_window(window) {
    ::SetPropW(window, kProperty, this);
    m_original = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Subclass::Proc)));
}

Subclass::~Subclass() {
    // The window may be gone before its recorder, and then there is nothing to restore.
    if (::IsWindow(m_window)) {
        ::SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_original));
        ::RemovePropW(m_window, kProperty);
    }
}

LRESULT CALLBACK Subclass::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = static_cast<Subclass*>(::GetPropW(window, kProperty));
    if (self == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    // No exception may leave a window procedure. A failed record becomes a test failure, and the
    // message is still passed on.
    try {
        Seen seen{message, wParam, lParam, {}};
        // The text is copied now, since the sender's pointer is good only while the message is
        // handled.
        if (message == WM_SETTEXT && lParam != 0)
            seen.text = reinterpret_cast<const wchar_t*>(lParam);
        self->m_seen.push_back(std::move(seen));
    } catch (const std::exception& e) {
        ADD_FAILURE() << "recording a message failed: " << e.what();
    }
    return ::CallWindowProcW(self->m_original, window, message, wParam, lParam);
}

std::vector<Seen> Subclass::Of(UINT message) const {
    std::vector<Seen> out;
    std::copy_if(m_seen.begin(), m_seen.end(), std::back_inserter(out),
                 [message](const Seen& s) { return s.message == message; });
    return out;
}

std::vector<Seen> Subclass::Among(std::initializer_list<UINT> messages) const {
    std::vector<Seen> out;
    std::copy_if(m_seen.begin(), m_seen.end(), std::back_inserter(out), [&messages](const Seen& s) {
        return std::find(messages.begin(), messages.end(), s.message) != messages.end();
    });
    return out;
}

ATOM RegisterTestClass(const wchar_t* name, WNDPROC proc, HBRUSH background, HCURSOR cursor) {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = proc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = cursor;
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    if (const ATOM atom = ::RegisterClassExW(&wc))
        return atom;
    if (::GetLastError() != ERROR_CLASS_ALREADY_EXISTS)
        return 0;
    // GetClassInfoEx answers with the class's atom.
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof(existing);
    return static_cast<ATOM>(::GetClassInfoExW(wc.hInstance, name, &existing));
}

const wchar_t* TestClass() {
    static const ATOM atom =
        RegisterTestClass(L"KbTestWindow", &::DefWindowProcW, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1),
                          ::LoadCursorW(nullptr, IDC_ARROW));
    return atom != 0 ? L"KbTestWindow" : nullptr;
}

// Hidden: under Xvfb without a window manager, Wine waits up to two seconds
// for every mapped top-level window to be withdrawn when it is destroyed.
UniqueHwnd MakeTopLevel(const std::string& title, const wchar_t* className) {
    UniqueHwnd window(::CreateWindowExW(0, className, Widen(title).c_str(), WS_OVERLAPPEDWINDOW, 10, 10, 400, 300,
                                        nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr));
    // ASSERT cannot be used in a function that returns a value, so the caller has to check for
    // null.
    EXPECT_TRUE(window) << "CreateWindowEx failed: " << ::GetLastError();
    return window;
}

HWND MakeChild(HWND parent, const wchar_t* className, const std::string& text, int id, DWORD style) {
    const HWND window =
        ::CreateWindowExW(0, className, Widen(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 120, 24, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleW(nullptr), nullptr);
    EXPECT_NE(window, nullptr) << "CreateWindowEx failed: " << ::GetLastError();
    return window;
}

std::unique_ptr<platform::ClipboardBackup> NoClipboard::Backup() {
    ADD_FAILURE() << "clipboard used";
    return nullptr;
}

std::string NoClipboard::ReadUnicodeText() {
    ADD_FAILURE() << "clipboard used";
    return {};
}

void NoClipboard::WriteUnicodeText(const std::string&) {
    ADD_FAILURE() << "clipboard used";
}

}  // namespace kb::win32::test
