/*
 * Manages the life of a top-level window and its timers. The first show realises the window
 * through the backend, raises OnShow and only then tells the peer to show it; hiding keeps the
 * window, and DestroyHandle removes it. Closing asks OnClose first, then ends the program for the
 * main form or hides another one. Timers reach the backend through their owner form, so that form
 * must outlive them.
 */
#include "ui/form.h"

#include "ui/application.h"
#include "ui/controls.h"

namespace kb::ui {

Form::Form(Application& app, std::string name) : Control(nullptr, std::move(name), ControlKind::Form), m_app(app) {
    // Controls start visible but a form starts hidden; otherwise the first Show would see no
    // change and return without realising the window.
    Control::SetVisible(false);
    m_app.FormCreated(*this);
}

Form::~Form() {
    // Does nothing if a subclass destructor has already called it.
    DestroyHandle();
    m_app.FormDestroyed(*this);
}

void Form::SetClientSize(int width, int height) {
    m_clientSize = {width, height};
    Changed(Property::Bounds);
}

void Form::SetPosition(int left, int top) {
    SetBounds(left, top, Width(), Height());
}

Button* Form::DefaultButton() const {
    for (Control* c : AllControls())
        if (c->Kind() == ControlKind::Button && static_cast<Button*>(c)->Default())
            return static_cast<Button*>(c);
    return nullptr;
}

void Form::HandleNeeded() {
    if (m_realised)
        return;
    m_params = WindowParams{};
    CreateParams(m_params);
    // Set before the backend call, so a nested HandleNeeded during realisation returns at once
    // instead of making a second window.
    m_realised = true;
    m_app.GetBackend().RealiseForm(*this);
}

void Form::DestroyHandle() {
    if (!m_realised)
        return;
    m_realised = false;
    m_app.GetBackend().DestroyForm(*this);
    m_handle = 0;
}

void Form::SetVisible(bool visible) {
    if (visible == Visible())
        return;
    if (!visible) {
        Control::SetVisible(false);
        return;
    }
    HandleNeeded();
    // Visible already while OnShow runs: a show requested inside one of its
    // waits must not run it a second time, and a hide inside it must stick.
    SyncVisible(true);
    Raise(OnShow);
    // An error in OnShow was caught by the dispatch, so the form still appears unless the handler
    // hid it.
    if (Visible())
        Changed(Property::Visible);
}

void Form::Close() {
    // An error escaping OnClose is shown and the form stays where it is.
    bool closing = false;
    Raise([&] {
        if (OnClose)
            OnClose();
        // Reached only when OnClose returns normally. The dispatch swallows the exception, so this
        // flag is the only sign of failure.
        closing = true;
    });
    if (!closing)
        return;
    if (m_app.MainForm() == this)
        m_app.Terminate();
    else
        Hide();
}

void Form::ShowModal() {
    Show();
    m_app.GetBackend().ShowModal(*this);
    // Has no effect if the form was already hidden, for example by Close.
    Hide();
}

std::uint64_t Form::Handle() const {
    return m_handle;
}

void Form::HandleMoving(Rect& proposed) {
    if (OnMoving)
        Raise([&] { OnMoving(proposed); });
}

void Form::HandleHotKey(std::uint32_t id, std::uint32_t modifiers, std::uint32_t key) {
    (void)id;
    if (OnHotKey)
        Raise([&] { OnHotKey(modifiers, key); });
}

void Form::HandleMessage(std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) {
    if (OnMessage)
        Raise([&] { OnMessage(message, wParam, lParam); });
}

void Form::HandleTaskbarCreated() {
    Raise(OnTaskbarCreated);
}

void Form::HandleEndSession() {
    Raise(OnEndSession);
}

Button* Form::ActiveButton(Control* focused) const {
    if (focused && focused->Kind() == ControlKind::Button)
        return static_cast<Button*>(focused);
    return DefaultButton();
}

void Form::HandleFocusChanged(Control* focused) {
    // Null is tested here because ActiveButton(nullptr) would return the default button, though
    // the focus has left the form's controls.
    Button* active = focused ? ActiveButton(focused) : nullptr;
    for (Control* c : AllControls())
        if (c->Kind() == ControlKind::Button)
            static_cast<Button*>(c)->SetButtonStyle(c == active);
}

std::vector<Control*> Form::AllControls() const {
    std::vector<Control*> out;
    // Depth first, children in creation order.
    std::function<void(const Control*)> walk = [&](const Control* parent) {
        for (Control* c : parent->Children()) {
            out.push_back(c);
            walk(c);
        }
    };
    // The form itself is not in the list. A panel holding button A, followed by an edit, gives
    // panel, A, edit.
    walk(this);
    return out;
}

Timer::Timer(Form& owner, std::string name) : m_owner(owner), m_name(std::move(name)) {
    // A new timer is enabled at 1000 ms, so it starts right away; ticks do nothing until OnTimer
    // is set.
    Restart();
}

Timer::~Timer() {
    m_owner.GetApp().GetBackend().StopTimer(*this);
}

void Timer::SetInterval(std::uint32_t ms) {
    m_interval = ms;
    Restart();
}

void Timer::SetEnabled(bool enabled) {
    m_enabled = enabled;
    Restart();
}

void Timer::Fire() {
    // Drops a tick that still arrives after the timer was disabled.
    if (m_enabled && OnTimer)
        m_owner.GetApp().Dispatch(OnTimer);
}

void Timer::Restart() {
    Backend& backend = m_owner.GetApp().GetBackend();
    // Stopping first lets a new interval replace the running one. This also runs for timers never
    // started, so StopTimer must accept those. With interval 0 the timer stays stopped even though
    // Enabled() is true.
    backend.StopTimer(*this);
    if (m_enabled && m_interval > 0)
        backend.StartTimer(*this);
}

}  // namespace kb::ui
