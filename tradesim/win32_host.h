#pragma once

#include <exception>
#include <functional>
#include <map>
#include <set>
#include <string>

#include "platform/win32/unique_handle.h"
#include "sim/client/client_host.h"
#include "sim/client/trading_client.h"
#include "tradesim/dpi.h"
#include "tradesim/win32.h"

namespace kb::tradesim {

// Hosts the trading client model in real Win32 windows of the classes the
// bar looks for, and turns the messages those windows receive (WM_SETTEXT,
// CB_SETCURSEL + CBN_SELCHANGE at the combo, BN_CLICKED, WM_KEYDOWN) into the
// model's input. One host per process; its window procedures find it through
// a process-wide pointer.
class Win32Host final : public sim::ClientHost, public sim::WindowLayout {
public:
    explicit Win32Host(HINSTANCE instance);
    ~Win32Host() override;
    Win32Host(const Win32Host&) = delete;
    Win32Host& operator=(const Win32Host&) = delete;

    void SetProgram(sim::HostedProgram* program) { m_program = program; }
    // Where the holdings grid gets the text it paints.
    void SetGridText(std::function<std::string()> text) { m_gridText = std::move(text); }
    // Repaints the grids (after the holdings changed).
    void RefreshGrids();
    // Called when the trader closes a top-level window of the client.
    void SetCloseHandler(std::function<void()> onClose) { m_onClose = std::move(onClose); }
    // An exception thrown by the model inside a window procedure, kept until
    // the message loop can rethrow it.
    void RethrowPending();

    // ---- sim::WindowLayout
    void NextWindow(const sim::WindowHints& hints) override { m_next = hints; }
    bool PrefersPrebuiltPages() const override { return true; }
    void Adopt(sim::Hwnd window, sim::Hwnd newParent) override;

    // ---- sim::ClientHost
    sim::Hwnd CreateHostWindow(sim::Hwnd parent, std::string_view className, std::int32_t id,
                               std::string_view text) override;
    void DestroyHostWindow(sim::Hwnd window) override;
    std::string GetText(sim::Hwnd window) override;
    void SetOwnText(sim::Hwnd window, std::string_view text) override;
    void SetEnabled(sim::Hwnd window, bool enabled) override;
    bool IsEnabled(sim::Hwnd window) override;
    void SetVisible(sim::Hwnd window, bool visible) override;
    void SetComboItems(sim::Hwnd combo, const std::vector<std::string>& items) override;
    int GetComboSelection(sim::Hwnd combo) override;
    void SetComboSelection(sim::Hwnd combo, int index) override;
    void After(std::uint32_t ms, std::function<void()> action) override;
    void SetClipboardUnicodeText(std::string_view text) override;
    std::uint32_t Millis() override { return ::GetTickCount(); }

private:
    enum class Kind { Edit, Combo, Static, Button, Panel, Grid, Top, Other };
    struct Info {
        Kind kind = Kind::Other;
        WNDPROC original = nullptr;
        bool group = false;
        RECT designed{};  // in its parent, in 96-DPI pixels
    };
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK TimerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT CallOriginal(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void EnsureClass(const std::wstring& name);
    void Paint(HWND window, const Info& info);
    // Every control of the top window placed and lettered at its DPI.
    void Rescale(HWND top);
    // Runs a model callback; an exception is stored, never let through.
    void Guard(const std::function<void()>& call);

    HINSTANCE m_instance;
    int m_dpi = 96;
    HWND m_timerWindow = nullptr;
    sim::HostedProgram* m_program = nullptr;
    std::function<std::string()> m_gridText;
    std::function<void()> m_onClose;
    sim::WindowHints m_next;
    std::map<HWND, Info> m_windows;
    std::set<HWND> m_grids;  // repainted after every journal line, among thousands of windows
    std::set<std::wstring> m_registered;
    std::map<UINT_PTR, std::function<void()>> m_timers;
    UINT_PTR m_nextTimer = 1;
    int m_ownText = 0;  // >0 while the model sets a text itself
    std::exception_ptr m_pending;
};

}  // namespace kb::tradesim
