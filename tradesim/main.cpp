// tradesim.exe: the paper-trading stand-in for the brokerage client and the
// two charting programs, for the demo and the end-to-end tests.
//
//   tradesim.exe [--config FILE] [--journal FILE] [--state FILE] [key=value ...]
//   tradesim.exe --help      every option and configuration key (Help below)
//
// key=value arguments are configuration lines ("start=login" is the line
// "start login"), applied after the file: the client's keys
// (sim::ClientConfigKeys) and tradesim's own (kOwnKeys). Started without
// arguments (as a shell start by path does), it reads tradesim.cfg beside
// its own exe when there is one.
// The journal gets one line per input and order, flushed at once; the state
// file is rewritten after each. A hidden window titled "tradesim control"
// takes commands by WM_COPYDATA (UTF-8 text, see RunCommand).

#include <algorithm>
#include <cstdio>
#include <deque>
#include <memory>
#include <optional>
#include <stdexcept>

#include "core/number.h"
#include "core/text.h"
#include "platform/win32/text.h"
#include "sim/client/trading_client.h"
#include "tradesim/dpi.h"
#include "tradesim/side_windows.h"
#include "tradesim/win32.h"
#include "tradesim/win32_host.h"

namespace kb::tradesim {
namespace {

using win32::Narrow;
using win32::Widen;

// unique_ptr skips its deleter for a null pointer, so fclose is not called for a file that failed
// to open.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Returns the bytes as they are, line ends included, less a UTF-8 byte order mark. A file that
// cannot be opened gives nullopt; an empty one gives an empty string, so callers can tell the two
// apart.
std::optional<std::string> ReadFile(const std::string& path) {
    File f(::_wfopen(Widen(path).c_str(), L"rb"));
    if (!f)
        return std::nullopt;
    std::string text;
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f.get())) > 0)
        text.append(buffer, got);
    // Left in place, the mark would become part of the first configuration key.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    return text;
}

// Writes a temporary file beside the target and then renames it over it, so a program polling the
// target does not read it while it is being filled. When the temporary file cannot be opened, the
// old target stays as it was.
void WriteWhole(const std::string& path, const std::string& text) {
    const std::wstring target = Widen(path);
    const std::wstring temporary = target + L".tmp";
    {
        // The block closes the file before the move: closing flushes the buffered text, and
        // Windows does not normally rename a file that is still open this way.
        File f(::_wfopen(temporary.c_str(), L"wb"));
        if (!f)
            return;
        std::fwrite(text.data(), 1, text.size(), f.get());
    }
    ::MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING);
}

std::string BesideExe(const wchar_t* fileName) {
    wchar_t buffer[MAX_PATH];
    const DWORD got = ::GetModuleFileNameW(nullptr, buffer, MAX_PATH);
    // A result equal to the buffer's size means the path was cut short, so it is refused like a
    // failure.
    if (got == 0 || got >= MAX_PATH)
        return {};
    std::wstring path(buffer, got);
    // Keeps the last separator: "C:\sim\tradesim.exe" becomes "C:\sim\", ready for the file name.
    path.erase(path.find_last_of(L"\\/") + 1);
    return Narrow(path + fileName);
}

// The command line's options, as --help lists them.
struct Option {
    const char* name;
    const char* value;
    const char* help;
};
// Read by Help alone. The constructor of App compares the option names itself, so a new option has
// to be added in both places.
constexpr Option kOptions[] = {
    {"--config", "FILE", "configuration lines (UTF-8) from FILE"},
    {"--journal", "FILE", "append a line per input and order to FILE, flushed at once"},
    {"--state", "FILE", "rewrite the account and the open orders to FILE after each"},
    {"KEY=VALUE", "", "a configuration line \"KEY VALUE\", after the file's"},
    {"--help", "", "this text"},
};

// Declared early because OwnKey holds a pointer to one of its members.
class App;
// tradesim's own configuration keys beside the client's: what each sets.
struct OwnKey {
    const char* key;
    const char* value;
    const char* help;
    // Called by the constructor with the text after the key; it throws invalid_argument to reject
    // a value, which ends the program's start.
    void (App::*apply)(const std::string& value);
};

// Owns the configuration, the journal and the windows. The constructor reads and checks the
// settings without making a window; Start then builds the windows, and from there the message loop
// in wWinMain drives everything. It must stay at one address, as the listeners and the control
// window keep a pointer to it.
class App {
public:
    // Works in a fixed order: arguments, configuration text, journal and state paths, the journal
    // itself, then the parser's errors, and last tradesim's own keys. The journal is opened before
    // errors are reported so that they can be written to it.
    App(HINSTANCE instance, const std::vector<std::string>& args) : m_instance(instance) {
        std::string configText;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            // Steps the loop's own index, so the value is not read again as an argument: for
            // "--config a.cfg" at 0 it returns item 1, and the loop goes on at 2.
            auto value = [&]() -> std::string {
                if (i + 1 >= args.size())
                    throw std::invalid_argument(a + " needs a value");
                return args[++i];
            };
            if (a == "--config") {
                const std::string path = value();
                const auto text = ReadFile(path);
                if (!text)
                    throw std::invalid_argument("cannot read " + path);
                // The added line end keeps a file without a final one from running into the text
                // that follows. Several --config files are joined in the order given.
                configText += *text + "\n";
            } else if (a == "--journal") {
                m_journalPath = value();
            } else if (a == "--state") {
                m_statePath = value();
            } else if (const auto eq = a.find('='); eq != std::string::npos && a.rfind("--", 0) != 0) {
                // Splits at the first '=' alone, so "a=b=c" becomes the line "a b=c". Collected
                // apart from the files' text, so these lines come last wherever they stand among
                // the arguments.
                m_extraLines += a.substr(0, eq) + " " + a.substr(eq + 1) + "\n";
            } else {
                throw std::invalid_argument("unknown argument " + a);
            }
        }
        if (args.empty()) {
            if (const auto text = ReadFile(BesideExe(L"tradesim.cfg")))
                configText = *text + "\n";
        }
        const sim::ConfigResult parsed = sim::ParseClientConfig(configText + m_extraLines);
        // A path already set is left alone. That is how the option wins over the key, and why the
        // first of two "journal" lines counts.
        for (const auto& [key, value] : parsed.other) {
            if (key == "journal" && m_journalPath.empty())
                m_journalPath = value;
            else if (key == "state" && m_statePath.empty())
                m_statePath = value;
        }
        if (!m_journalPath.empty()) {
            // Append mode keeps the lines of earlier runs, and binary mode keeps '\n' from being
            // turned into "\r\n".
            m_journal.reset(::_wfopen(Widen(m_journalPath).c_str(), L"ab"));
            if (!m_journal)
                throw std::invalid_argument("cannot write " + m_journalPath);
        }
        // Each error goes to the journal, while the exception carries the first alone. The log
        // window does not exist yet, so Log writes to the file only.
        for (const std::string& e : parsed.errors)
            Log("config error " + e);
        if (!parsed.errors.empty())
            throw std::invalid_argument("bad configuration: " + parsed.errors.front());
        m_config = parsed.config;
        for (const auto& [key, value] : parsed.other) {
            // Keys the client's parser did not take as its own end up here. They are applied in
            // order, so a later "chart dzh" line replaces an earlier one.
            const OwnKey* own = FindOwnKey(key);
            if (own == nullptr)
                throw std::invalid_argument("unknown configuration key " + key + " (tradesim.exe --help lists them)");
            (this->*own->apply)(value);
        }
    }

    static const OwnKey* FindOwnKey(const std::string& key);
    // The options and every key, from the tables the parsers read.
    static std::string Help();

    // Takes a value such as "dzh 600000" or "kingtrader off". The code is only stored here;
    // whether it has a quote shows in OpenChart, when the window is asked to show it.
    void SetChart(const std::string& value) {
        const auto fields = SplitQuoted(value, " \t");
        if (fields.size() != 2 || (fields[0] != "dzh" && fields[0] != "kingtrader"))
            throw std::invalid_argument("chart takes dzh|kingtrader and a code or off");
        (fields[0] == "dzh" ? m_dzhStock : m_kingStock) = fields[1];
    }
    void SetLogWindow(const std::string& value) { m_logWindow = value != "off"; }
    void SetOtherWindows(const std::string& value) {
        // The range is checked on the number as read, before it is narrowed to int.
        const auto count = ReadInteger(value);
        if (!count || *count < 0 || *count > 20000)
            throw std::invalid_argument("noise-top takes a number of windows 0-20000");
        m_otherWindows = static_cast<int>(*count);
    }
    // Taken before the others, where an option does not name the file.
    void TakenFirst(const std::string&) {}

    // Builds the host first, since the client is made on it, and connects the listeners and opens
    // the charts before the client starts. "ready" is journaled last, so whoever waits for that
    // line finds the control window in place and the client started.
    void Start() {
        m_host = std::make_unique<Win32Host>(m_instance);
        m_client = std::make_unique<sim::TradingClient>(*m_host, m_config, m_host.get());
        m_host->SetProgram(m_client.get());
        m_host->SetGridText([this] { return m_client->HoldingsText(); });
        m_host->SetCloseHandler([] { ::PostQuitMessage(0); });
        m_client->SetQuitListener([] { ::PostQuitMessage(0); });
        if (m_logWindow)
            m_log = std::make_unique<LogWindow>(m_instance, Scaled(RECT{900, 62, 1280, 640}, SystemDpi()));
        m_client->SetJournalListener([this](const std::string& line) { OnJournal(line); });

        std::vector<ChartWindow::Stock> stocks;
        for (const auto& [code, quote] : m_config.quotes)
            stocks.push_back({code, quote.name});
        // Without a configured quote there is no stock to chart, so neither chart window is
        // opened, whatever the "chart" keys say.
        if (!stocks.empty()) {
            OpenChart(m_dzh, ChartWindow::Program::Dzh, m_dzhStock, stocks, RECT{0, 640, 640, 800});
            OpenChart(m_king, ChartWindow::Program::KingTrader, m_kingStock, stocks, RECT{640, 640, 1280, 800});
        }
        CreateControlWindow();
        if (m_otherWindows > 0)
            m_others = std::make_unique<OtherWindows>(m_instance, m_otherWindows);
        m_client->Start();
        Log("ready");
    }

    // Runs for each journal line of the client. The line is flushed before the state file is
    // rewritten, so a reader that reacts to the line at once may still find the previous state.
    void OnJournal(const std::string& line) {
        WriteJournal(line);
        if (!m_statePath.empty())
            WriteWhole(m_statePath, m_client->StateText());
        if (m_log) {
            m_log->Append(line);
            m_log->SetState(m_client->StateText());
        }
        m_host->RefreshGrids();
    }

    // Journal lines of tradesim itself (charts, control commands).
    void Log(const std::string& text) {
        // The prefix is milliseconds since Windows started, which wraps to 0 after about 49.7
        // days. Unlike OnJournal, this leaves the state file and the grids alone.
        const std::string line = std::to_string(::GetTickCount()) + " " + text;
        WriteJournal(line);
        if (m_log)
            m_log->Append(line);
    }

    // Commands of the control channel:
    //   chart dzh|kingtrader CODE|NAME     chart-title dzh|kingtrader TEXT
    //   quote <a configuration quote line>  stop-client  start-client  quit
    //   mark TEXT    journals "marked TEXT" after every message posted to tradesim
    //                before it, so a harness can tell a click never came
    //   dialog TEXT  the client opens a "提示" box with TEXT over its main window
    bool RunCommand(const std::string& command) {
        // Journaled before it is looked at, so refused commands leave a line too.
        Log("control " + command);
        const auto fields = SplitQuoted(command, " \t");
        if (fields.empty())
            return false;
        const std::string& verb = fields[0];
        if ((verb == "chart" || verb == "chart-title") && fields.size() >= 3) {
            ChartWindow* chart =
                fields[1] == "dzh" ? m_dzh.get() : (fields[1] == "kingtrader" ? m_king.get() : nullptr);
            if (chart == nullptr)
                return false;
            if (verb == "chart-title") {
                // Cut from the raw command and not from the split fields, so inner spaces survive:
                // in "chart-title dzh A  B" the name is found at 12, and the text from 15 on is
                // trimmed to "A  B".
                const std::string rest = Trim(command.substr(command.find(fields[1]) + fields[1].size()));
                chart->SetTitle(rest);
            } else if (!chart->Show(fields[2])) {
                return false;
            }
            Log("chart " + fields[1] + " title " + chart->Title());
            return true;
        }
        if (verb == "quote") {
            // The command is itself a configuration line, so the configuration parser reads it, on
            // top of the settings from the start. On an error no quote is touched.
            const sim::ConfigResult r = sim::ParseClientConfig(command, m_config);
            if (!r.errors.empty())
                return false;
            for (const auto& [code, quote] : r.config.quotes)
                m_client->SetQuote(code, quote);
            return true;
        }
        if (verb == "stop-client") {
            m_client->Stop();
            return true;
        }
        if (verb == "start-client") {
            // A client that already has a page is left running, and the sender still gets success.
            if (m_client->Page().empty())
                m_client->Start();
            return true;
        }
        if (verb == "dialog" && fields.size() >= 2) {
            // The box stands over the main window, so it is refused while there is none.
            if (m_client->MainWindow() == 0)
                return false;
            m_client->ShowNotice("提示", {Trim(command.substr(verb.size()))});
            return true;
        }
        if (verb == "quit") {
            ::PostQuitMessage(0);
            return true;
        }
        if (verb == "mark") {
            // The posted queue is first in, first out: a click another
            // program posted earlier is handled before this comes back.
            m_marks.push_back(Trim(command.substr(verb.size())));
            // Success means only that the message was posted. The text waits in m_marks until
            // ControlProc handles the message and journals it.
            return ::PostMessageW(m_control, kMarkMessage, 0, 0) != FALSE;
        }
        return false;
    }

    // Called after each dispatched message, so that an exception thrown here reaches the handler
    // in wWinMain and not a window procedure.
    void RethrowPending() { m_host->RethrowPending(); }

private:
    // Does nothing without a journal. The flush after each line lets another process read it at
    // once.
    void WriteJournal(const std::string& line) {
        if (!m_journal)
            return;
        std::fputs(line.c_str(), m_journal.get());
        std::fputc('\n', m_journal.get());
        std::fflush(m_journal.get());
    }

    // Fills the member passed as chart. "off" leaves it null, and later chart commands for it are
    // refused; an empty stock opens the window without choosing one. A stock the window cannot
    // show throws, which ends the start.
    void OpenChart(std::unique_ptr<ChartWindow>& chart, ChartWindow::Program program, const std::string& stock,
                   const std::vector<ChartWindow::Stock>& stocks, RECT place) {
        if (stock == "off")
            return;
        chart = std::make_unique<ChartWindow>(m_instance, program, stocks, Scaled(place, SystemDpi()));
        if (!stock.empty() && !chart->Show(stock))
            throw std::invalid_argument("chart stock " + stock + " has no quote");
        Log(std::string("chart ") + (program == ChartWindow::Program::Dzh ? "dzh" : "kingtrader") + " title " +
            chart->Title());
    }

    // Handles two messages for App: the posted mark and WM_COPYDATA. The App pointer arrives with
    // WM_NCCREATE and is kept in the window's user data; a message before that finds null, hence
    // the checks on self.
    static LRESULT CALLBACK ControlProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCCREATE) {
            const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
            ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
        }
        auto* self = reinterpret_cast<App*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
        if (message == kMarkMessage && self != nullptr && !self->m_marks.empty()) {
            // An exception must not leave a window procedure into the system's code. Since Log is
            // what failed, the text goes to stderr.
            try {
                self->Log("marked " + self->m_marks.front());
            } catch (const std::exception& e) {
                std::fprintf(stderr, "tradesim: %s\n", e.what());
            }
            // Removed even when journaling failed, so that the next message meets its own text.
            self->m_marks.pop_front();
            return 0;
        }
        if (message == WM_COPYDATA && self != nullptr) {
            const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
            if (data == nullptr || data->lpData == nullptr || data->cbData > 65536)
                return 0;
            // Copied by its byte count, so the sender needs no closing zero. The sender's block is
            // valid only while this message is handled.
            const std::string command(static_cast<const char*>(data->lpData), data->cbData);
            bool ok = false;
            try {
                ok = self->RunCommand(Trim(command));
            } catch (const std::exception& e) {
                self->Log(std::string("control error ") + e.what());
            }
            // Becomes the sender's SendMessage result: 1 for a command carried out, 0 for one
            // refused or ended by an exception.
            return ok ? 1 : 0;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    // Makes an ordinary top-level window without WS_VISIBLE, so it stays off the screen while
    // other programs can still find it by its title. It passes this along for ControlProc to keep.
    void CreateControlWindow() {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &App::ControlProc;
        wc.hInstance = m_instance;
        wc.lpszClassName = L"TradesimControl";
        ::RegisterClassExW(&wc);
        m_control = ::CreateWindowExW(0, L"TradesimControl", L"tradesim control", WS_POPUP, 0, 0, 0, 0, nullptr,
                                      nullptr, m_instance, this);
        if (m_control == nullptr)
            throw std::runtime_error("cannot create the control window");
    }

    // The range from WM_APP is left to applications, so this does not collide with the system's
    // messages.
    static constexpr UINT kMarkMessage = WM_APP + 1;

    HINSTANCE m_instance;
    // Texts of posted marks, oldest first, one for each message on its way.
    std::deque<std::string> m_marks;
    std::string m_journalPath, m_statePath, m_extraLines;
    // Only the second starts as "off"; the first starts empty, which opens its chart with no stock
    // chosen.
    std::string m_dzhStock, m_kingStock = "off";
    bool m_logWindow = true;
    int m_otherWindows = 0;
    sim::ClientConfig m_config;
    // Members are destroyed from the last up, so the journal is still open while the windows and
    // the client go, and the client goes before the host it was built on.
    File m_journal;
    std::unique_ptr<Win32Host> m_host;
    std::unique_ptr<sim::TradingClient> m_client;
    std::unique_ptr<LogWindow> m_log;
    std::unique_ptr<ChartWindow> m_dzh, m_king;
    std::unique_ptr<OtherWindows> m_others;
    HWND m_control = nullptr;
};

// Stands after App because it takes the addresses of its members. "journal" and "state" are listed
// although their function does nothing: without an entry the constructor would reject them as
// unknown.
constexpr OwnKey kOwnKeys[] = {
    {"chart", "dzh|kingtrader CODE|off", "a 大智慧 or 交易师 window showing the stock, or none (大智慧 on, 交易师 off)",
     &App::SetChart},
    {"log-window", "on|off", "the window \"tradesim - 委托记录\" with the journal and the account (on)",
     &App::SetLogWindow},
    {"noise-top", "N", "N other programs' windows, hidden and always on top, up to 20000", &App::SetOtherWindows},
    {"journal", "FILE", "as --journal (the option wins)", &App::TakenFirst},
    {"state", "FILE", "as --state (the option wins)", &App::TakenFirst},
};

// A linear search for the exact key; null tells the constructor to reject it.
const OwnKey* App::FindOwnKey(const std::string& key) {
    for (const OwnKey& own : kOwnKeys) {
        if (key == own.key)
            return &own;
    }
    return nullptr;
}

std::string App::Help() {
    const auto line = [](std::string text, std::string_view value, std::string_view help) {
        if (!value.empty())
            text.append(" ").append(value);
        text = "  " + text;
        // Pads to column 46, with at least two spaces before the help: "  --config FILE" has 15
        // characters and grows to 46, while a text of 50 grows to 52.
        text.resize(std::max<std::size_t>(text.size() + 2, 46), ' ');
        return text.append(help).append("\r\n");
    };
    std::string text =
        "tradesim.exe: a paper-trading stand-in for the brokerage client \"网上股票交易系统\" and the charts of\r\n"
        "大智慧 and 交易师, for practising with Kitebar. Nothing leaves this computer.\r\n\r\n"
        "usage: tradesim.exe [--config FILE] [--journal FILE] [--state FILE] [KEY=VALUE ...]\r\n"
        "Without arguments it reads tradesim.cfg beside tradesim.exe, when there is one.\r\n\r\noptions:\r\n";
    for (const Option& option : kOptions)
        text += line(option.name, option.value, option.help);
    text += "\r\nconfiguration keys, one \"KEY VALUE\" a line ('#' starts a comment):\r\n";
    for (const sim::ConfigKeyHelp& key : sim::ClientConfigKeys())
        text += line(std::string(key.key), key.value, key.help);
    for (const OwnKey& own : kOwnKeys)
        text += line(own.key, own.value, own.help);
    return text;
}

// To the console or the file tradesim was started with, else in a box: a
// program of the Windows subsystem has no console of its own.
void PrintHelp(const std::string& text) {
    HANDLE out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    // Attaches to the parent's console only when no output handle was passed on, so a redirection
    // to a file or pipe is kept.
    if ((out == nullptr || out == INVALID_HANDLE_VALUE) && ::AttachConsole(ATTACH_PARENT_PROCESS))
        out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const std::wstring wide = Widen(text);
    DWORD mode = 0;
    DWORD written = 0;
    // GetConsoleMode succeeds for a console alone, which then gets UTF-16. A file or pipe gets the
    // UTF-8 bytes from WriteFile in the next condition, and the box is left for a missing handle
    // or a failed write.
    if (out != nullptr && out != INVALID_HANDLE_VALUE && ::GetConsoleMode(out, &mode)) {
        ::WriteConsoleW(out, wide.c_str(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else if (out != nullptr && out != INVALID_HANDLE_VALUE &&
               ::WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr)) {
    } else {
        ::MessageBoxW(nullptr, wide.c_str(), L"tradesim", MB_OK);
    }
}

// Splits the command line as Windows does and drops the program's own name. If the split fails,
// the list is empty, and tradesim starts as it does without arguments.
std::vector<std::string> Arguments() {
    int count = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    std::vector<std::string> args;
    for (int i = 1; argv != nullptr && i < count; ++i)
        args.push_back(Narrow(argv[i]));
    // The array and its strings are one block, released by this single call.
    if (argv != nullptr)
        ::LocalFree(argv);
    return args;
}

}  // namespace
}  // namespace kb::tradesim

// Returns 0 after help or a normal quit and 2 after an exception.
int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    using kb::tradesim::App;
    // Declared outside the try so that the handler can still journal through it. It stays null
    // when the constructor throws, and then stderr alone gets the message.
    std::unique_ptr<App> app;
    try {
        const std::vector<std::string> args = kb::tradesim::Arguments();
        // Looked for before App is built, so help appears even beside a bad argument, and no
        // journal file is opened for it.
        for (const std::string& arg : args) {
            if (arg == "--help" || arg == "-h" || arg == "/?") {
                kb::tradesim::PrintHelp(App::Help());
                return 0;
            }
        }
        app = std::make_unique<App>(instance, args);
        app->Start();
        MSG msg;
        // GetMessageW returns 0 for WM_QUIT and -1 for an error; both end the loop.
        while (::GetMessageW(&msg, nullptr, 0, 0) > 0) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
            app->RethrowPending();
        }
        return 0;
    } catch (const std::exception& e) {
        if (app)
            app->Log(std::string("fatal ") + e.what());
        std::fprintf(stderr, "tradesim: %s\n", e.what());
        return 2;
    }
}
