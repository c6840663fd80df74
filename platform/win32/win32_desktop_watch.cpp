// The Desktop's reads of window state and of the owning process, and the
// watch for windows another process shows.
#include <windows.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win32/text.h"
#include "platform/win32/unique_handle.h"
#include "platform/win32/win32_desktop.h"

namespace kb::win32 {

namespace {

// The mandatory integrity level of a token (its RID: 0x2000 medium, 0x3000
// high, ...); nullopt when it cannot be read.
std::optional<DWORD> IntegrityLevel(HANDLE token) {
    DWORD size = 0;
    ::GetTokenInformation(token, TokenIntegrityLevel, nullptr, 0, &size);
    if (size == 0)
        return std::nullopt;
    std::vector<BYTE> buffer(size);
    if (!::GetTokenInformation(token, TokenIntegrityLevel, buffer.data(), size, &size))
        return std::nullopt;
    const auto* label = reinterpret_cast<const TOKEN_MANDATORY_LABEL*>(buffer.data());
    const PSID sid = label->Label.Sid;
    if (sid == nullptr || !::IsValidSid(sid) || *::GetSidSubAuthorityCount(sid) == 0)
        return std::nullopt;
    return *::GetSidSubAuthority(sid, static_cast<DWORD>(*::GetSidSubAuthorityCount(sid) - 1));
}

std::optional<DWORD> OwnIntegrityLevel() {
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &raw))
        return std::nullopt;
    const UniqueHandleObject token(raw);
    return IntegrityLevel(token.get());
}

class Win32Watch;

// Out-of-context event callbacks get the hook, not a context pointer. They
// run on the thread that set the hook, inside its message loop, so the map
// needs no lock.
std::map<HWINEVENTHOOK, Win32Watch*>& Watches() {
    static std::map<HWINEVENTHOOK, Win32Watch*> watches;
    return watches;
}

class Win32Watch final : public platform::WindowWatch {
public:
    explicit Win32Watch(std::function<void(Hwnd)> onWindow) : m_onWindow(std::move(onWindow)) {}
    ~Win32Watch() override {
        if (m_hook)
            Watches().erase(m_hook.get());
    }

    bool Start(DWORD processId) {
        // Creation as well as showing: Wine 8 tells of no window shown.
        m_hook.reset(::SetWinEventHook(EVENT_OBJECT_CREATE, EVENT_OBJECT_SHOW, nullptr, &Win32Watch::OnEvent, processId,
                                       0, WINEVENT_OUTOFCONTEXT));
        if (!m_hook)
            return false;
        Watches()[m_hook.get()] = this;
        return true;
    }

private:
    // An exception cannot cross the system's dispatch: onWindow must not
    // throw, and one that does ends the program here.
    static void CALLBACK OnEvent(HWINEVENTHOOK hook, DWORD event, HWND window, LONG object, LONG child, DWORD,
                                 DWORD) noexcept {
        if (event == EVENT_OBJECT_DESTROY || object != OBJID_WINDOW || child != CHILDID_SELF || window == nullptr)
            return;
        if (::GetAncestor(window, GA_PARENT) != ::GetDesktopWindow())
            return;
        const auto it = Watches().find(hook);
        if (it != Watches().end())
            it->second->m_onWindow(FromHwnd(window));
    }

    std::function<void(Hwnd)> m_onWindow;
    UniqueWinEventHook m_hook;
};

}  // namespace

bool Win32Desktop::IsVisible(Hwnd window) {
    const HWND handle = ToHwnd(window);
    return handle != nullptr && ::IsWindowVisible(handle) != FALSE;
}

bool Win32Desktop::IsEnabled(Hwnd window) {
    const HWND handle = ToHwnd(window);
    return handle != nullptr && ::IsWindowEnabled(handle) != FALSE;
}

std::uint32_t Win32Desktop::ProcessOf(Hwnd window) {
    const HWND handle = ToHwnd(window);
    DWORD processId = 0;
    if (handle == nullptr || ::GetWindowThreadProcessId(handle, &processId) == 0)
        return 0;
    return processId;
}

std::string Win32Desktop::ProgramPath(Hwnd window) {
    const DWORD processId = ProcessOf(window);
    if (processId == 0)
        return {};
    // The limited query is granted even by a process run as administrator.
    const UniqueHandleObject process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return {};
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    if (!::QueryFullProcessImageNameW(process.get(), 0, path.data(), &size))
        return {};
    path.resize(size);
    return Narrow(path);
}

bool Win32Desktop::KeyDown(std::uint8_t key) {
    return (::GetAsyncKeyState(key) & 0x8000) != 0;
}

bool Win32Desktop::RunsElevated(Hwnd window) {
    const DWORD processId = ProcessOf(window);
    if (processId == 0 || processId == ::GetCurrentProcessId())
        return false;
    // A program that may not even be asked runs above us: an elevated
    // process grants a normal one no more than the limited query.
    const UniqueHandleObject process(::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId));
    if (!process)
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    HANDLE raw = nullptr;
    if (!::OpenProcessToken(process.get(), TOKEN_QUERY, &raw))
        return ::GetLastError() == ERROR_ACCESS_DENIED;
    const UniqueHandleObject token(raw);
    static const std::optional<DWORD> own = OwnIntegrityLevel();
    const std::optional<DWORD> theirs = IntegrityLevel(token.get());
    return own && theirs && *theirs > *own;
}

std::unique_ptr<platform::WindowWatch> Win32Desktop::WatchTopLevelWindows(std::uint32_t processId,
                                                                          std::function<void(Hwnd)> onWindow) {
    if (processId == 0)
        return nullptr;
    auto watch = std::make_unique<Win32Watch>(std::move(onWindow));
    if (!watch->Start(processId))
        return nullptr;
    return watch;
}

}  // namespace kb::win32
