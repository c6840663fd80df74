/*
 * Puts up the windows that surround the simulated trading client: a chart whose title names the
 * current stock, a set of hidden topmost windows, and a log window with two read-only text panes.
 * The chart and the log keep their object pointer in GWLP_USERDATA, and their static procedures
 * read it back to reach the object; while it is null, messages get default handling. A stock
 * picked in the list or through Show ends in ShowIndex, which keeps selection, title and drawing
 * in step. DestroyWindow works only on the creating thread, so these objects must be destroyed
 * where they were made.
 */
#include "tradesim/side_windows.h"

#include <stdexcept>

#include "platform/win32/text.h"
#include "platform/win32/unique_handle.h"
#include "tradesim/dpi.h"

namespace kb::tradesim {

namespace {

using win32::Narrow;
using win32::Widen;

constexpr wchar_t kChartClass[] = L"TradesimChart";
constexpr wchar_t kLogClass[] = L"TradesimLog";
constexpr wchar_t kOtherClass[] = L"TradesimOther";
constexpr int kListId = 100;

// Looks the class up first, because RegisterClassExW fails on a name already taken and a second
// window of the same kind must still work. The procedure from the first call for a name stays in
// force.
void Register(HINSTANCE instance, const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExW(instance, name, &existing))
        return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    // The chart line spans the client width and is placed from its bottom edge, so a change of
    // size must repaint everything.
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    if (::RegisterClassExW(&wc) == 0)
        throw std::runtime_error("cannot register " + Narrow(name));
}

}  // namespace

OtherWindows::OtherWindows(HINSTANCE instance, int count) {
    Register(instance, kOtherClass, &::DefWindowProcW);
    // A count of zero or less makes no window. Titles count from 1.
    for (int i = 0; i < count; ++i) {
        const std::wstring title = L"其他程序 " + std::to_wstring(i + 1);
        // Without WS_VISIBLE the window stays hidden, yet EnumWindows and FindWindow still come
        // across it.
        const HWND window = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kOtherClass, title.c_str(), WS_POPUP, 0,
                                              0, 10, 10, nullptr, nullptr, instance, nullptr);
        if (window == nullptr)
            throw std::runtime_error("cannot create another program's window");
        m_windows.push_back(window);
    }
}

OtherWindows::~OtherWindows() {
    for (HWND window : m_windows)
        ::DestroyWindow(window);
}

// The Dzh form carries only the name, so whoever reads that title has to work from the name; the
// other form gives the code as well.
std::string ChartWindow::TitleFor(Program program, const Stock& stock) {
    return program == Program::Dzh ? "大智慧 - [" + stock.name + "]"
                                   : "交易师[" + stock.name + "-" + stock.code + "-日线]";
}

ChartWindow::ChartWindow(HINSTANCE instance, Program program, std::vector<Stock> stocks, RECT place)
    : m_program(program), m_stocks(std::move(stocks)) {
    // ShowIndex(0) below and WM_PAINT index m_stocks without a check, so the list must have an
    // entry before the window exists.
    if (m_stocks.empty())
        throw std::invalid_argument("a chart window needs at least one stock");
    Register(instance, kChartClass, &ChartWindow::Proc);
    // Passing this as the last argument lets Proc store it at WM_NCCREATE, before CreateWindowExW
    // returns and m_window is set.
    m_window = ::CreateWindowExW(0, kChartClass, L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, place.left, place.top,
                                 place.right - place.left, place.bottom - place.top, nullptr, nullptr, instance, this);
    if (m_window == nullptr)
        throw std::runtime_error("cannot create a chart window");
    // There is no CBS_SORT, so items keep the order in which they are added and a list index is
    // also an index into m_stocks.
    m_list = ::CreateWindowExW(0, L"ComboBox", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 0, 0, 0,
                               m_window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance, nullptr);
    Layout();
    for (const Stock& s : m_stocks)
        ::SendMessageW(m_list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(s.code + " " + s.name).c_str()));
    ShowIndex(0);
}

ChartWindow::~ChartWindow() {
    // Clearing the pointer first sends the messages of the destruction to DefWindowProcW instead
    // of to an object that is going away.
    if (m_window != nullptr) {
        ::SetWindowLongPtrW(m_window, GWLP_USERDATA, 0);
        ::DestroyWindow(m_window);
    }
}

// Runs at creation and again after each DPI change. The height given to the drop-down list
// includes its opened part, not just the closed field.
void ChartWindow::Layout() {
    const int dpi = WindowDpi(m_window);
    m_font = UiFont(dpi);
    ::SetWindowPos(m_list, nullptr, Scaled(10, dpi), Scaled(10, dpi), Scaled(220, dpi), Scaled(300, dpi),
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SendMessageW(m_list, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), TRUE);
    ::InvalidateRect(m_window, nullptr, TRUE);
}

// The index must be below m_stocks.size(); both callers see to that. CB_SETCURSEL sends no
// CBN_SELCHANGE, so calling this from that notification does not loop.
void ChartWindow::ShowIndex(std::size_t index) {
    m_current = index;
    ::SendMessageW(m_list, CB_SETCURSEL, index, 0);
    SetTitle(TitleFor(m_program, m_stocks[index]));
    ::InvalidateRect(m_window, nullptr, TRUE);
}

// Compares whole strings and takes the first match; an unknown stock leaves the current one
// showing.
bool ChartWindow::Show(const std::string& codeOrName) {
    for (std::size_t i = 0; i < m_stocks.size(); ++i) {
        if (m_stocks[i].code == codeOrName || m_stocks[i].name == codeOrName) {
            ShowIndex(i);
            return true;
        }
    }
    return false;
}

void ChartWindow::SetTitle(const std::string& title) {
    ::SetWindowTextW(m_window, Widen(title).c_str());
}

// Reads the live title from the window, so text given to SetTitle shows up here too. Titles longer
// than 511 characters come back cut.
std::string ChartWindow::Title() const {
    wchar_t buffer[512];
    const int got = ::GetWindowTextW(m_window, buffer, 512);
    return win32::NarrowBuffer(buffer, static_cast<std::size_t>(got < 0 ? 0 : got));
}

LRESULT CALLBACK ChartWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<ChartWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr)
        return ::DefWindowProcW(window, message, wParam, lParam);
    switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == kListId && HIWORD(wParam) == CBN_SELCHANGE) {
                // With nothing selected this is CB_ERR, which is -1, hence the test for a negative
                // index before the cast.
                const LRESULT index = ::SendMessageW(self->m_list, CB_GETCURSEL, 0, 0);
                if (index >= 0 && static_cast<std::size_t>(index) < self->m_stocks.size())
                    self->ShowIndex(static_cast<std::size_t>(index));
                return 0;
            }
            break;
        case WM_PAINT: {
            win32::PaintScope paint(window);
            RECT client{};
            ::GetClientRect(window, &client);
            win32::SelectObjectScope font(paint.dc(), self->m_font);
            const Stock& s = self->m_stocks[self->m_current];
            const std::wstring line = Widen("模拟行情: " + s.name + " " + s.code);
            ::SetBkMode(paint.dc(), TRANSPARENT);
            const int dpi = WindowDpi(window);
            ::TextOutW(paint.dc(), Scaled(250, dpi), Scaled(14, dpi), line.c_str(), static_cast<int>(line.size()));
            // A made-up price line, so the window reads as a chart at a glance.
            win32::UniqueHpen pen(
                ::CreatePen(PS_SOLID, 2, self->m_program == Program::Dzh ? RGB(200, 30, 30) : RGB(30, 90, 200)));
            // Declared after pen and therefore destroyed before it: GDI does not delete a pen that
            // is still selected into a device context.
            win32::SelectObjectScope penScope(paint.dc(), pen.get());
            const int base = client.bottom - Scaled(20, dpi);
            ::MoveToEx(paint.dc(), Scaled(10, dpi), base - Scaled(20, dpi), nullptr);
            // Seeding from the last character of the code gives a stock the same line on every
            // repaint at the same size. The unsigned arithmetic wraps by definition.
            unsigned seed = static_cast<unsigned>(s.code.empty() ? 7 : s.code.back()) * 2654435761u;
            int y = base - Scaled(20, dpi);
            const int top = Scaled(50, dpi);
            for (int x = Scaled(10, dpi); x < client.right - Scaled(10, dpi); x += Scaled(8, dpi)) {
                seed = seed * 1103515245u + 12345u;
                // The remainder is 0 to 10, so a step is -5 to 5 before scaling: a remainder of 8
                // moves the line down by 3.
                y += Scaled(static_cast<int>((seed >> 16) % 11) - 5, dpi);
                y = y < top ? top : (y > base ? base : y);
                ::LineTo(paint.dc(), x, y);
            }
            return 0;
        }
        case WM_DPICHANGED:
            TakeSuggestedRect(window, lParam);
            self->Layout();
            return 0;
        case WM_CLOSE:
            return 0;  // the chart stays for the session; tradesim closes it
        default:
            break;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

// GWLP_USERDATA is set only once both panes exist, so a WM_SIZE sent during creation never reaches
// Layout with null handles.
LogWindow::LogWindow(HINSTANCE instance, RECT place) {
    Register(instance, kLogClass, &LogWindow::Proc);
    m_window = ::CreateWindowExW(0, kLogClass, L"tradesim - 委托记录", WS_OVERLAPPEDWINDOW, place.left, place.top,
                                 place.right - place.left, place.bottom - place.top, nullptr, nullptr, instance, this);
    if (m_window == nullptr)
        throw std::runtime_error("cannot create the log window");
    m_state = ::CreateWindowExW(WS_EX_CLIENTEDGE, L"Edit", L"",
                                WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL, 0, 0, 0, 0, m_window,
                                nullptr, instance, nullptr);
    // The text limit of 0 set below asks the edit control for its largest capacity, since the
    // journal keeps growing.
    m_journal = ::CreateWindowExW(
        WS_EX_CLIENTEDGE, L"Edit", L"",
        WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY | WS_VSCROLL | WS_HSCROLL | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
        0, 0, 0, 0, m_window, nullptr, instance, nullptr);
    ::SendMessageW(m_journal, EM_SETLIMITTEXT, 0, 0);
    ::SetWindowLongPtrW(m_window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Sizes the panes by hand, because the WM_SIZE of the creation went by unhandled.
    Layout();
    ::ShowWindow(m_window, SW_SHOWNORMAL);
}

void LogWindow::Layout() {
    const int dpi = WindowDpi(m_window);
    RECT client{};
    ::GetClientRect(m_window, &client);
    const int stateHeight = Scaled(130, dpi);
    ::SetWindowPos(m_state, nullptr, 0, 0, client.right, stateHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(m_journal, nullptr, 0, stateHeight, client.right, client.bottom - stateHeight,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND edit : {m_state, m_journal})
        ::SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(UiFont(dpi)), TRUE);
}

LogWindow::~LogWindow() {
    if (m_window != nullptr)
        ::DestroyWindow(m_window);
}

void LogWindow::Append(const std::string& line) {
    const std::wstring text = Widen(line + "\r\n");
    // An empty selection at the very end makes EM_REPLACESEL append rather than overwrite, and the
    // existing text need not be read back and set again.
    const LRESULT length = ::SendMessageW(m_journal, WM_GETTEXTLENGTH, 0, 0);
    ::SendMessageW(m_journal, EM_SETSEL, static_cast<WPARAM>(length), length);
    ::SendMessageW(m_journal, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
}

// A multiline edit control breaks lines at CR LF only, so "a\nb" is passed on as "a\r\nb".
void LogWindow::SetState(const std::string& state) {
    std::string crlf;
    for (char c : state) {
        if (c == '\n')
            crlf += '\r';
        crlf += c;
    }
    ::SetWindowTextW(m_state, Widen(crlf).c_str());
}

LRESULT CALLBACK LogWindow::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Closing only minimizes, so the panes stay valid for Append and SetState.
    if (message == WM_CLOSE) {
        ::ShowWindow(window, SW_MINIMIZE);
        return 0;
    }
    auto* self = reinterpret_cast<LogWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && message == WM_DPICHANGED) {
        TakeSuggestedRect(window, lParam);
        // Needed even though a new size already causes WM_SIZE: the suggested rectangle may have
        // the old size while the font still has to change.
        self->Layout();
        return 0;
    }
    if (self != nullptr && message == WM_SIZE && self->m_journal != nullptr) {
        self->Layout();
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace kb::tradesim
