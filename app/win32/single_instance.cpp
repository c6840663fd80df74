#include "app/win32/single_instance.h"

#include "ui/win32/form_window.h"

namespace kb::app::win32 {

namespace {

// The session's own namespace: another user's bar is not this one's.
constexpr wchar_t kRecordName[] = L"Local\\Kitebar.Bar";
constexpr wchar_t kPublishedName[] = L"Local\\Kitebar.BarPublished";

// A view of the record, unmapped on every path.
class View {
public:
    View(HANDLE mapping, DWORD access, SIZE_T size) : m_data(::MapViewOfFile(mapping, access, 0, 0, size)) {}
    ~View() {
        if (m_data != nullptr)
            ::UnmapViewOfFile(m_data);
    }
    View(const View&) = delete;
    View& operator=(const View&) = delete;
    template <typename T>
    T* As() const {
        return static_cast<T*>(m_data);
    }

private:
    void* m_data;
};

}  // namespace

SingleInstance::SingleInstance() {
    ::SetLastError(ERROR_SUCCESS);
    m_mapping.reset(
        ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Record), kRecordName));
    const DWORD error = ::GetLastError();
    // A bar run as administrator made the record with rights this start
    // lacks: the record is there all the same. Without it for any other
    // reason this start is a bar of its own, as every start was before.
    m_recordDenied = !m_mapping && error == ERROR_ACCESS_DENIED;
    m_first = !m_recordDenied && (!m_mapping || error != ERROR_ALREADY_EXISTS);
    if (!m_recordDenied)
        m_published.reset(::CreateEventW(nullptr, TRUE, FALSE, kPublishedName));
}

void SingleInstance::Publish(HWND bar, UINT showMessage) {
    // A later start without administrator rights still reaches a bar that
    // has them (as it must when the trading client runs elevated).
    ::ChangeWindowMessageFilterEx(bar, showMessage, MSGFLT_ALLOW, nullptr);
    if (!m_mapping)
        return;
    const View view(m_mapping.get(), FILE_MAP_WRITE, sizeof(Record));
    if (auto* record = view.As<Record>()) {
        record->processId = ::GetCurrentProcessId();
        record->window = reinterpret_cast<ULONG_PTR>(bar);
    }
    if (m_published)
        ::SetEvent(m_published.get());
}

bool SingleInstance::ShowRunning(UINT showMessage, DWORD waitMs) {
    if (m_recordDenied)
        return ShowBarOfTheSession(showMessage);
    // The first start may still be making its bar.
    if (!m_published || ::WaitForSingleObject(m_published.get(), waitMs) != WAIT_OBJECT_0)
        return false;
    const View view(m_mapping.get(), FILE_MAP_READ, sizeof(Record));
    const auto* record = view.As<const Record>();
    if (record == nullptr)
        return false;
    const HWND bar = reinterpret_cast<HWND>(static_cast<ULONG_PTR>(record->window));
    DWORD owner = 0;
    if (!::IsWindow(bar) || ::GetWindowThreadProcessId(bar, &owner) == 0 || owner != record->processId)
        return false;
    return Show(bar, owner, showMessage);
}

bool SingleInstance::ShowBarOfTheSession(UINT showMessage) {
    // The bar is the form without a title; its dialogs have theirs.
    const HWND bar = ::FindWindowW(kb::ui::win32::kFormClass, L"");
    DWORD owner = 0;
    if (bar == nullptr || ::GetWindowThreadProcessId(bar, &owner) == 0)
        return false;
    return Show(bar, owner, showMessage);
}

bool SingleInstance::Show(HWND bar, DWORD processId, UINT showMessage) {
    // This start came from the trader: it may hand the foreground on.
    ::AllowSetForegroundWindow(processId);
    return ::PostMessageW(bar, showMessage, 0, 0) != FALSE;
}

}  // namespace kb::app::win32
