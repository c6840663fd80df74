/*
 * Gives the simulated client real Win32 windows, timers, clipboard and fonts, and feeds user and
 * message input back to it. CreateHostWindow uses up the hints waiting in m_next and records the
 * window in m_windows; from then on WindowProc passes its messages to Handle, which calls
 * m_program or falls through to the control's former procedure. Window procedures carry no object,
 * so they find the single host through g_host. Exceptions from callbacks are held by Guard until
 * the message loop calls RethrowPending. No state here is locked, so calls belong on the thread
 * that owns the windows.
 */
#include "tradesim/win32_host.h"

#include <cstring>
#include <map>
#include <stdexcept>
#include <utility>

#include "core/text.h"
#include "platform/win32/clipboard_backup.h"
#include "platform/win32/system_functions.h"
#include "platform/win32/text.h"
#include "platform/win32/unique_handle.h"

namespace kb::tradesim {

namespace {

using win32::Narrow;
using win32::Widen;

// Set by the constructor and cleared by the destructor. While it is null, both window procedures
// use default handling.
Win32Host* g_host = nullptr;

// Zero becomes a null handle, which CreateHostWindow relies on to pass "no parent" to the system.
HWND ToHwnd(sim::Hwnd window) {
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(window));
}
sim::Hwnd FromHwnd(HWND window) {
    return static_cast<sim::Hwnd>(reinterpret_cast<UINT_PTR>(window));
}

// Empty text and a failed length query both give an empty string. The reported length may exceed
// the real one, so the count from GetWindowTextW decides how much is converted. A length of 4
// needs a buffer of 5 for the terminator.
std::string TextOf(HWND window) {
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    const int got = ::GetWindowTextW(window, buffer.data(), length + 1);
    return win32::NarrowBuffer(buffer.data(), static_cast<std::size_t>(got < 0 ? 0 : got));
}

constexpr wchar_t kTimerClass[] = L"TradesimTimer";

// The system calls this only for a font that matches the request, so one call proves the face
// exists; returning 0 ends the enumeration there.
int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

// DEFAULT_CHARSET with a face name asks for that face in every character set, so found stays false
// only when the enumeration yields nothing.
bool HasFamily(const wchar_t* face) {
    win32::WindowDc screen(nullptr);
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    ::lstrcpynW(wanted.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    ::EnumFontFamiliesExW(screen.get(), &wanted, &NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
    return found;
}

}  // namespace

// A face with both Chinese and Latin glyphs: under Wine the message font can
// map to a CJK-only face, and statics and buttons do not fall back per glyph.
HFONT CreateUiFont(int dpi) {
    // Tried in order of preference. The check comes first because CreateFontIndirectW does not
    // fail on a missing face; it quietly substitutes another.
    for (const wchar_t* face : {L"Microsoft YaHei", L"WenQuanYi Micro Hei", L"SimSun"}) {
        if (HasFamily(face)) {
            LOGFONTW font{};
            // A negative height asks for the character height without internal leading; a positive
            // one would mean the whole cell.
            font.lfHeight = -Scaled(12, dpi);
            font.lfWeight = FW_NORMAL;
            font.lfCharSet = DEFAULT_CHARSET;
            font.lfQuality = CLEARTYPE_QUALITY;
            ::lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
            if (HFONT created = ::CreateFontIndirectW(&font))
                return created;
        }
    }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        // The metrics are for the system's DPI, so the height is converted to the wanted one: -12
        // at 96 becomes -18 at 144.
        metrics.lfMessageFont.lfHeight = ::MulDiv(metrics.lfMessageFont.lfHeight, dpi, SystemDpi());
        if (HFONT created = ::CreateFontIndirectW(&metrics.lfMessageFont))
            return created;
    }
    // A stock font needs no deleting, but deleting it does no harm, so UiFont can own it like the
    // others.
    return static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

// Falls back to 96, the Windows baseline, when there is no screen device context.
int SystemDpi() {
    win32::WindowDc screen(nullptr);
    return screen ? ::GetDeviceCaps(screen.get(), LOGPIXELSX) : 96;
}

// Uses the system's DPI where GetDpiForWindow does not exist, and also when it returns 0, as it
// does for an invalid window.
int WindowDpi(HWND window) {
    if (const auto getDpiForWindow = win32::DpiApi().getDpiForWindow) {
        if (const UINT dpi = getDpiForWindow(window))
            return static_cast<int>(dpi);
    }
    return SystemDpi();
}

// Makes one font per DPI on first use and keeps it until the process ends. WM_SETFONT does not
// give a control ownership, so the handle must outlive every control using it; callers must not
// delete it. Moving a window between 96 and 144 DPI and back uses two cached fonts.
HFONT UiFont(int dpi) {
    static std::map<int, win32::UniqueHfont> fonts;
    win32::UniqueHfont& font = fonts[dpi];
    if (!font)
        font.reset(CreateUiFont(dpi));
    return font.get();
}

// For WM_DPICHANGED only, whose lParam points to a RECT that is valid during the message. Taking
// the system's own rectangle keeps the window from bouncing between two displays of different DPI.
void TakeSuggestedRect(HWND window, LPARAM suggested) {
    const auto* r = reinterpret_cast<const RECT*>(suggested);
    ::SetWindowPos(window, nullptr, r->left, r->top, r->right - r->left, r->bottom - r->top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {}  // namespace

// The class registration is not checked because the destructor leaves the class registered, and a
// later host in the same process can use it again. HWND_MESSAGE makes a message-only window, which
// receives timers but is not seen by EnumWindows.
Win32Host::Win32Host(HINSTANCE instance) : m_instance(instance) {
    if (g_host != nullptr)
        throw std::logic_error("one Win32Host per process");
    g_host = this;
    m_dpi = SystemDpi();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = &Win32Host::TimerProc;
    wc.hInstance = m_instance;
    wc.lpszClassName = kTimerClass;
    ::RegisterClassExW(&wc);
    m_timerWindow = ::CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, m_instance, nullptr);
}

Win32Host::~Win32Host() {
    for (const auto& [id, action] : m_timers)
        ::KillTimer(m_timerWindow, id);
    if (m_timerWindow != nullptr)
        ::DestroyWindow(m_timerWindow);
    // From here on, late messages get default handling and no longer touch this object.
    g_host = nullptr;
}

// The first failure wins: if two callbacks throw before RethrowPending runs, the second exception
// is dropped.
void Win32Host::Guard(const std::function<void()>& call) {
    try {
        call();
    } catch (...) {
        // Kept and rethrown by the message loop: nothing may unwind through
        // the system's window procedure dispatch.
        if (!m_pending)
            m_pending = std::current_exception();
    }
}

void Win32Host::RethrowPending() {
    if (m_pending) {
        std::exception_ptr pending = m_pending;
        // Cleared before the throw, so the exception surfaces once and Guard can record the next
        // one.
        m_pending = nullptr;
        std::rethrow_exception(pending);
    }
}

// A class that the lookup finds is used as it is, whatever its procedure; CreateHostWindow
// subclasses the window afterwards if that is not WindowProc.
void Win32Host::EnsureClass(const std::wstring& name) {
    if (m_registered.count(name) != 0)
        return;
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (!::GetClassInfoExW(m_instance, name.c_str(), &existing)) {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
        wc.lpfnWndProc = &Win32Host::WindowProc;
        wc.hInstance = m_instance;
        wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = name.c_str();
        if (::RegisterClassExW(&wc) == 0)
            throw std::runtime_error("cannot register window class " + Narrow(name));
    }
    m_registered.insert(name);
}

sim::Hwnd Win32Host::CreateHostWindow(sim::Hwnd parent, std::string_view className, std::int32_t id,
                                      std::string_view text) {
    // Hints serve one window. They are taken and reset before anything can throw, so a failed
    // creation does not hand its hints to the next window.
    const sim::WindowHints hints = m_next;
    m_next = {};
    const std::wstring wideClass = Widen(className);
    Info info;
    info.group = hints.group;
    DWORD style = hints.visible ? WS_VISIBLE : 0;
    DWORD exStyle = 0;
    // A top window has no control id, so id is ignored here. The dialog class gets a caption and
    // close box without a sizing frame; other classes get a full overlapped window.
    if (parent == 0) {
        info.kind = Kind::Top;
        style |= className == "#32770" ? (WS_POPUP | WS_CAPTION | WS_SYSMENU) : WS_OVERLAPPEDWINDOW;
        style |= WS_CLIPCHILDREN;
    } else {
        style |= WS_CHILD | WS_CLIPSIBLINGS;
        if (className == "Edit") {
            info.kind = Kind::Edit;
            style |= WS_TABSTOP | ES_AUTOHSCROLL | (hints.password ? ES_PASSWORD : 0);
            exStyle |= WS_EX_CLIENTEDGE;
        } else if (className == "ComboBox") {
            info.kind = Kind::Combo;
            style |= WS_TABSTOP | WS_VSCROLL | (hints.dropDownList ? CBS_DROPDOWNLIST : CBS_DROPDOWN);
        } else if (className == "Static") {
            info.kind = Kind::Static;
            style |= SS_LEFT | SS_NOPREFIX;
        } else if (className == "Button") {
            info.kind = Kind::Button;
            style |= WS_TABSTOP | BS_PUSHBUTTON;
        } else if (className == "#32770") {
            info.kind = Kind::Panel;
            style |= WS_CLIPCHILDREN | DS_CONTROL;
            exStyle |= WS_EX_CONTROLPARENT;
        } else {
            // A class name with no case of its own still gets a window, with the plain behaviour
            // of WindowProc.
            info.kind = className == "CVirtualGridCtrl" ? Kind::Grid : Kind::Other;
            if (info.kind == Kind::Grid)
                exStyle |= WS_EX_CLIENTEDGE;
        }
    }
    // The remaining kinds use classes the system already provides.
    if (info.kind == Kind::Top || info.kind == Kind::Grid || info.kind == Kind::Other)
        EnsureClass(wideClass);
    // Kept unscaled, so Rescale starts from the design each time and rounding errors do not add
    // up. With x 10 and width 80 the stored right edge is 90.
    info.designed = {hints.x, hints.y, hints.x + hints.width, hints.y + hints.height};
    const int dpi = parent == 0 ? m_dpi : WindowDpi(::GetAncestor(ToHwnd(parent), GA_ROOT));
    const RECT place = Scaled(info.designed, dpi);
    const HWND window = ::CreateWindowExW(exStyle, wideClass.c_str(), Widen(text).c_str(), style, place.left, place.top,
                                          place.right - place.left, place.bottom - place.top, ToHwnd(parent),
                                          parent == 0 ? nullptr : reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                          m_instance, nullptr);
    if (window == nullptr)
        throw std::runtime_error("cannot create a window of class " + std::string(className));
    ::SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont(dpi)), FALSE);
    // Our own classes already run WindowProc; the system's are subclassed.
    if (reinterpret_cast<WNDPROC>(::GetWindowLongPtrW(window, GWLP_WNDPROC)) != &Win32Host::WindowProc) {
        // SetWindowLongPtrW returns the procedure it replaces; CallOriginal needs it, or the
        // control would lose its built-in behaviour.
        info.original = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32Host::WindowProc)));
    }
    // Recorded only now, so messages sent during creation find no entry in Handle and trigger no
    // callback into the program.
    m_windows[window] = info;
    if (info.kind == Kind::Grid)
        m_grids.insert(window);
    return FromHwnd(window);
}

// The final SetWindowPos moves the child to the new parent's origin and shows it. It has to follow
// Rescale, which puts every known child back at its designed place.
void Win32Host::Adopt(sim::Hwnd window, sim::Hwnd newParent) {
    const HWND child = ToHwnd(window);
    ::SetParent(child, ToHwnd(newParent));
    // Made under a hidden holder at the system's DPI: now at its new top's,
    // should that window have moved to a display of another.
    if (const HWND top = ::GetAncestor(child, GA_ROOT); WindowDpi(top) != m_dpi)
        Rescale(top);
    ::SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
}

// The entries in m_windows and m_grids are dropped by WM_NCDESTROY, which each child receives as
// well, so no cleanup is needed here.
void Win32Host::DestroyHostWindow(sim::Hwnd window) {
    ::DestroyWindow(ToHwnd(window));
}

std::string Win32Host::GetText(sim::Hwnd window) {
    return TextOf(ToHwnd(window));
}

// SetWindowTextW sends WM_SETTEXT, and an edit's EN_CHANGE, before it returns. The raised counter
// tells Handle that the text comes from the program itself and is not input. A counter rather than
// a flag keeps nested calls right.
void Win32Host::SetOwnText(sim::Hwnd window, std::string_view text) {
    ++m_ownText;
    ::SetWindowTextW(ToHwnd(window), Widen(text).c_str());
    --m_ownText;
}

void Win32Host::SetEnabled(sim::Hwnd window, bool enabled) {
    ::EnableWindow(ToHwnd(window), enabled ? TRUE : FALSE);
}

bool Win32Host::IsEnabled(sim::Hwnd window) {
    return ::IsWindowEnabled(ToHwnd(window)) != FALSE;
}

void Win32Host::SetVisible(sim::Hwnd window, bool visible) {
    ::ShowWindow(ToHwnd(window), visible ? SW_SHOW : SW_HIDE);
}

// CB_RESETCONTENT also clears the selection, so a caller that wants one must set it afterwards.
void Win32Host::SetComboItems(sim::Hwnd combo, const std::vector<std::string>& items) {
    const HWND window = ToHwnd(combo);
    ::SendMessageW(window, CB_RESETCONTENT, 0, 0);
    for (const std::string& item : items)
        ::SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(item).c_str()));
}

// Gives -1 when nothing is selected.
int Win32Host::GetComboSelection(sim::Hwnd combo) {
    return static_cast<int>(::SendMessageW(ToHwnd(combo), CB_GETCURSEL, 0, 0));
}

// An index of -1 clears the selection. CB_SETCURSEL sends no CBN_SELCHANGE, so the program is not
// told of its own change.
void Win32Host::SetComboSelection(sim::Hwnd combo, int index) {
    ::SendMessageW(ToHwnd(combo), CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

// Runs the action once from the message loop, never inside this call. It is stored before the
// timer starts and removed again if SetTimer fails. A delay of 0 becomes USER_TIMER_MINIMUM, which
// is 10 ms.
void Win32Host::After(std::uint32_t ms, std::function<void()> action) {
    const UINT_PTR id = m_nextTimer++;
    m_timers[id] = std::move(action);
    if (::SetTimer(m_timerWindow, id, ms == 0 ? USER_TIMER_MINIMUM : ms, nullptr) == 0) {
        m_timers.erase(id);
        throw std::runtime_error("SetTimer failed");
    }
}

void Win32Host::SetClipboardUnicodeText(std::string_view text) {
    const std::wstring wide = Widen(text);
    // SetClipboardData requires movable memory, and the size includes the terminator: two
    // characters take (2 + 1) * 2 = 6 bytes.
    win32::UniqueHglobal memory(::GlobalAlloc(GMEM_MOVEABLE, (wide.size() + 1) * sizeof(wchar_t)));
    if (!memory)
        throw std::runtime_error("out of memory for the clipboard");
    {
        // The inner block ends the lock before the memory is offered to the clipboard.
        win32::GlobalLockScope<wchar_t> lock(memory.get());
        if (!lock)
            throw std::runtime_error("cannot lock clipboard memory");
        std::memcpy(lock.get(), wide.c_str(), (wide.size() + 1) * sizeof(wchar_t));
    }
    // Kitebar may hold the clipboard for a moment while it saves or restores it.
    constexpr platform::ClipboardTiming kTiming{.openTimeoutMs = 1000, .openRetryMs = 10};
    // A real window is passed because EmptyClipboard gives ownership to the window that opened the
    // clipboard; with a null one, SetClipboardData would fail.
    win32::ClipboardOpen clipboard(kTiming, kTiming.openTimeoutMs, {}, m_timerWindow);
    if (!clipboard)
        throw std::runtime_error("cannot open the clipboard");
    ::EmptyClipboard();
    // Ownership moves only on success; after a failure the handle remains with memory, which
    // releases it on return.
    if (::SetClipboardData(CF_UNICODETEXT, memory.get()) != nullptr)
        memory.release();  // the clipboard owns it now
}

// Only marks the grids for repainting; Paint asks m_gridText for the current text when WM_PAINT
// arrives.
void Win32Host::RefreshGrids() {
    for (HWND grid : m_grids)
        ::InvalidateRect(grid, nullptr, TRUE);
}

// Win32 timers repeat, so the timer is killed before the action runs; an action that pumps
// messages then cannot be started twice.
LRESULT CALLBACK Win32Host::TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && g_host != nullptr) {
        ::KillTimer(window, wParam);
        auto it = g_host->m_timers.find(wParam);
        if (it != g_host->m_timers.end()) {
            // Moved out and erased before the call, because the action may itself call After and
            // change m_timers.
            std::function<void()> action = std::move(it->second);
            g_host->m_timers.erase(it);
            g_host->Guard(action);
        }
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT CALLBACK Win32Host::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_host == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    return g_host->Handle(window, message, wParam, lParam);
}

// Windows of our own classes have no earlier procedure and end in DefWindowProcW, as do windows
// that m_windows does not know.
LRESULT Win32Host::CallOriginal(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = m_windows.find(window);
    if (it != m_windows.end() && it->second.original != nullptr)
        return ::CallWindowProcW(it->second.original, window, message, wParam, lParam);
    return ::DefWindowProcW(window, message, wParam, lParam);
}

LRESULT Win32Host::Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto it = m_windows.find(window);
    if (it == m_windows.end())
        return CallOriginal(window, message, wParam, lParam);
    // A copy, since a callback below may create or destroy windows and the iterator could then
    // dangle.
    const Info info = it->second;
    switch (message) {
        case WM_SETTEXT:
            // Text set while m_ownText is 0 comes from outside and counts as input. The control
            // takes the text first, so the program already sees the new value when OnTextSet reads
            // it back.
            if ((info.kind == Kind::Edit || info.kind == Kind::Combo) && m_ownText == 0 && m_program != nullptr) {
                ++m_ownText;  // the EN_CHANGE this causes is not a second input
                const LRESULT result = CallOriginal(window, message, wParam, lParam);
                --m_ownText;
                const std::string text = lParam == 0 ? std::string() : Narrow(reinterpret_cast<const wchar_t*>(lParam));
                Guard([&] { m_program->OnTextSet(FromHwnd(window), text); });
                return result;
            }
            break;
        case WM_COMMAND: {
            const HWND control = reinterpret_cast<HWND>(lParam);
            const UINT code = HIWORD(wParam);
            if (control == window && info.kind == Kind::Combo) {
                // The bar sends CBN_SELCHANGE to the combo itself.
                if (code == CBN_SELCHANGE && m_program != nullptr)
                    Guard([&] { m_program->OnComboSelChange(FromHwnd(window)); });
                return 0;
            }
            // The edit and list inside a combo are not in m_windows, so their notifications go on
            // to the combo's own procedure, which needs them.
            auto child = m_windows.find(control);
            if (child != m_windows.end() && m_program != nullptr) {
                // Copied before the callback, which may remove the entry.
                const Kind kind = child->second.kind;
                if (kind == Kind::Button && code == BN_CLICKED) {
                    Guard([&] { m_program->OnClick(FromHwnd(control)); });
                    return 0;
                }
                if (kind == Kind::Combo && code == CBN_SELCHANGE) {
                    Guard([&] { m_program->OnComboSelChange(FromHwnd(control)); });
                    return 0;
                }
                if (kind == Kind::Edit && code == EN_CHANGE && m_ownText == 0) {
                    // Typed by a person using the sandbox.
                    const std::string text = TextOf(control);
                    Guard([&] { m_program->OnTextSet(FromHwnd(control), text); });
                    return 0;
                }
            }
            break;
        }
        case WM_KEYDOWN:
            // Edits and combos keep their keys to themselves. For other windows the program sees
            // the key first, and normal processing follows all the same.
            if (info.kind != Kind::Edit && info.kind != Kind::Combo && m_program != nullptr) {
                // The bar presses Ctrl with keybd_event and then sends the key;
                // the thread's key state may lag behind the system's.
                const bool ctrl =
                    (::GetKeyState(VK_CONTROL) & 0x8000) != 0 || (::GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
                Guard([&] { m_program->OnKeyDown(FromHwnd(window), static_cast<std::uint8_t>(wParam), ctrl); });
            }
            break;
        case WM_DPICHANGED:
            if (info.kind == Kind::Top) {
                TakeSuggestedRect(window, lParam);
                // The window already has its new DPI at this point, so Rescale can read it from
                // the window.
                Rescale(window);
                return 0;
            }
            break;
        case WM_PAINT:
            if (info.kind == Kind::Grid || (info.kind == Kind::Panel && info.group)) {
                Paint(window, info);
                return 0;
            }
            break;
        // Always returns 0 for a top window, so the default handling never destroys it. If
        // OnCloseRequest throws, handled stays false and m_onClose runs too.
        case WM_CLOSE:
            if (info.kind == Kind::Top) {
                // The client's own boxes close as the client says; any other
                // of its windows ends the sandbox.
                bool handled = false;
                if (m_program != nullptr)
                    Guard([&] { handled = m_program->OnCloseRequest(FromHwnd(window)); });
                if (!handled && m_onClose)
                    Guard(m_onClose);
                return 0;
            }
            break;
        // The original procedure is called before the erase because CallOriginal finds it through
        // the entry. The entry must then go, since the system may give the same handle value to a
        // new window.
        case WM_NCDESTROY: {
            const LRESULT result = CallOriginal(window, message, wParam, lParam);
            m_windows.erase(window);
            m_grids.erase(window);
            return result;
        }
        default:
            break;
    }
    return CallOriginal(window, message, wParam, lParam);
}

// EnumChildWindows visits descendants at every depth and returns only when done, so a pointer to
// the local pair can serve as its parameter.
void Win32Host::Rescale(HWND top) {
    std::pair<Win32Host*, int> scaling(this, WindowDpi(top));
    ::EnumChildWindows(
        top,
        [](HWND child, LPARAM param) -> BOOL {
            auto* self = reinterpret_cast<std::pair<Win32Host*, int>*>(param);
            // Children the system made, such as the edit inside a combo, are skipped; their own
            // parent lays them out.
            const auto it = self->first->m_windows.find(child);
            if (it != self->first->m_windows.end()) {
                const RECT place = Scaled(it->second.designed, self->second);
                ::SetWindowPos(child, nullptr, place.left, place.top, place.right - place.left,
                               place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
                ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont(self->second)), TRUE);
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&scaling));
}

// Draws either the grid, one line of text per row, or the frame of a group panel. Handle calls it
// for those two cases only.
void Win32Host::Paint(HWND window, const Info& info) {
    win32::PaintScope paint(window);
    const HDC dc = paint.dc();
    RECT client{};
    ::GetClientRect(window, &client);
    const int dpi = WindowDpi(window);
    win32::SelectObjectScope font(dc, UiFont(dpi));
    ::SetBkMode(dc, TRANSPARENT);
    if (info.kind == Kind::Grid) {
        ::FillRect(dc, &client, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
        const std::string text = m_gridText ? m_gridText() : std::string();
        // Nine stops for columns parted by tab characters. They are design units and are scaled
        // below, and the 9 passed to TabbedTextOutW must match the length of this array.
        INT tabs[] = {64, 128, 190, 252, 314, 392, 456, 540, 630};
        for (INT& tab : tabs)
            tab = Scaled(tab, dpi);
        const int row = Scaled(18, dpi);
        int y = Scaled(2, dpi);
        bool header = true;
        // The first line is the header and gets a band behind it. Rows step by 18 from 2 before
        // scaling, so the third starts at 2 + 2 * 18 = 38.
        for (const std::string& line : SplitLines(text)) {
            const std::wstring wide = Widen(line);
            if (header) {
                RECT band{client.left, y, client.right, y + row};
                ::FillRect(dc, &band, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
            }
            ::TabbedTextOutW(dc, Scaled(4, dpi), y + 1, wide.c_str(), static_cast<int>(wide.size()), 9, tabs,
                             Scaled(4, dpi));
            y += row;
            header = false;
        }
        return;
    }
    RECT frame = client;
    // Lowers the top edge so that it runs behind the caption drawn at y 0. The opaque background
    // set below then blanks the edge behind the letters, as in a group box.
    frame.top += Scaled(8, dpi);
    ::DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
    const std::wstring caption = Widen(TextOf(window));
    ::SetBkMode(dc, OPAQUE);
    ::SetBkColor(dc, ::GetSysColor(COLOR_BTNFACE));
    ::TextOutW(dc, Scaled(10, dpi), 0, caption.c_str(), static_cast<int>(caption.size()));
}

}  // namespace kb::tradesim
