#pragma once

#include <map>
#include <string>
#include <vector>

#include "tradesim/win32.h"

namespace kb::tradesim {

// A stand-in for a charting program's main window: all the bar reads of it is
// the title, "大智慧 - [平安银行]" or "交易师[平安银行-000001-日线]". A person
// picks the stock from its list; a test sets it through the control channel.
class ChartWindow {
public:
    enum class Program { Dzh, KingTrader };
    struct Stock {
        std::string code, name;
    };
    // place in screen pixels.
    ChartWindow(HINSTANCE instance, Program program, std::vector<Stock> stocks, RECT place);
    ~ChartWindow();
    ChartWindow(const ChartWindow&) = delete;
    ChartWindow& operator=(const ChartWindow&) = delete;

    // Shows the stock with this code or name; false when it is unknown.
    bool Show(const std::string& codeOrName);
    void SetTitle(const std::string& title);
    std::string Title() const;
    static std::string TitleFor(Program program, const Stock& stock);

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void ShowIndex(std::size_t index);
    // The list and the font at the window's DPI.
    void Layout();

    Program m_program;
    std::vector<Stock> m_stocks;
    HWND m_window = nullptr;
    HWND m_list = nullptr;
    HFONT m_font = nullptr;
    std::size_t m_current = 0;
};

// Other programs' windows on a trader's desktop, hidden and always on top
// (as tooltips and menus are), so every search meets them before the trading
// window. Each has a title; none is a window the bar looks for.
class OtherWindows {
public:
    OtherWindows(HINSTANCE instance, int count);
    ~OtherWindows();
    OtherWindows(const OtherWindows&) = delete;
    OtherWindows& operator=(const OtherWindows&) = delete;

private:
    std::vector<HWND> m_windows;
};

// The sandbox's own window: the journal as it grows and the account now.
class LogWindow {
public:
    // place in screen pixels.
    LogWindow(HINSTANCE instance, RECT place);
    ~LogWindow();
    LogWindow(const LogWindow&) = delete;
    LogWindow& operator=(const LogWindow&) = delete;

    void Append(const std::string& line);
    void SetState(const std::string& state);

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    // The account above the journal, at the window's DPI.
    void Layout();
    HWND m_window = nullptr;
    HWND m_journal = nullptr;
    HWND m_state = nullptr;
};

}  // namespace kb::tradesim
