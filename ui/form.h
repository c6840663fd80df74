#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ui/control.h"

namespace kb::ui {

class Application;
class Button;

// A top-level window with its controls. The backend realises it (and the
// controls, in creation order) when it is first shown.
class Form : public Control {
public:
    Form(Application& app, std::string name);
    ~Form() override;

    Application& GetApp() const { return m_app; }

    // Creation parameters of the window; a form overrides this to change
    // the style. Called once, when the window is made.
    virtual void CreateParams(WindowParams& params) { (void)params; }
    void SetClientSize(int width, int height);
    Size ClientSize() const { return m_clientSize; }
    // Position on the screen (the window's top-left corner).
    void SetPosition(int left, int top);
    bool ShowHint() const { return m_showHint; }
    void SetShowHint(bool on) { m_showHint = on; }
    const std::string& Icon() const { return m_icon; }
    void SetIcon(const std::string& resource) { m_icon = resource; }
    Button* DefaultButton() const;

    // Shows or hides; becoming visible runs OnShow first.
    void SetVisible(bool visible) override;
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // A close request: OnClose, then the window goes; for the main form the
    // program ends. When OnClose ends with an error, the form stays.
    void Close();
    // Shows the form modally; returns when it is hidden or closed.
    void ShowModal();

    // The native window handle (0 when not realised or headless).
    std::uint64_t Handle() const;

    std::function<void()> OnShow;
    std::function<void()> OnClose;
    // WM_MOVING: the proposed window rectangle, which the handler may change.
    std::function<void(Rect& proposed)> OnMoving;
    // WM_HOTKEY: modifiers (low word of lParam) and virtual key (high word).
    std::function<void(std::uint32_t modifiers, std::uint32_t key)> OnHotKey;
    // Messages the widget layer does not interpret (the tray callback).
    std::function<void(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam)> OnMessage;
    // The shell (task bar) was restarted.
    std::function<void()> OnTaskbarCreated;
    // The Windows session ends (shutdown or log-off): the program is ended
    // soon after, without its forms being closed or destroyed.
    std::function<void()> OnEndSession;

    // ---- entry points of the backends
    void HandleMoving(Rect& proposed);
    void HandleHotKey(std::uint32_t id, std::uint32_t modifiers, std::uint32_t key);
    void HandleMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam);
    void HandleTaskbarCreated();
    void HandleEndSession();
    // The keyboard focus moved to focused (null: elsewhere): tells every
    // push button whether it now acts on Enter.
    void HandleFocusChanged(Control* focused);
    // The control that takes Enter now: the focused button, or the default
    // button when the focus is on something else.
    Button* ActiveButton(Control* focused) const;
    // Every control of the form, depth first in creation order.
    std::vector<Control*> AllControls() const;

    // Makes the window now (CreateParams runs first) if it is not made yet.
    void HandleNeeded();
    // Destroys the window; a form whose controls are members calls this in
    // its destructor, before they go.
    void DestroyHandle();
    bool Realised() const { return m_realised; }
    // The parameters the window was made with.
    const WindowParams& Params() const { return m_params; }
    void AttachHandle(std::uint64_t handle) { m_handle = handle; }

private:
    WindowParams m_params;

    Application& m_app;
    Size m_clientSize;
    bool m_showHint = false;
    std::string m_icon;
    std::uint64_t m_handle = 0;
    bool m_realised = false;
};

// A periodic event; on Windows a system timer of the program.
class Timer {
public:
    Timer(Form& owner, std::string name);
    ~Timer();
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    const std::string& Name() const { return m_name; }
    std::uint32_t Interval() const { return m_interval; }
    void SetInterval(std::uint32_t ms);
    bool Enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    std::function<void()> OnTimer;
    // One tick: runs OnTimer through the dispatch.
    void Fire();

private:
    void Restart();
    Form& m_owner;
    std::string m_name;
    std::uint32_t m_interval = 1000;
    bool m_enabled = true;
};

}  // namespace kb::ui
