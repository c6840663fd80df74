#include "ui/application.h"

#include "core/error.h"
#include "ui/form.h"

namespace kb::ui {

void Application::FormCreated(Form& form) {
    if (!m_mainForm)
        m_mainForm = &form;
}

void Application::FormDestroyed(Form& form) {
    // The remaining forms are not promoted; the next form created becomes the main form.
    if (m_mainForm == &form)
        m_mainForm = nullptr;
}

void Application::ShowMessage(const std::string& text) {
    // Without a main form the box gets a null owner.
    m_backend.ShowMessageBox(m_mainForm, m_title, text);
}

bool Application::Confirm(const std::string& text) {
    return m_backend.ShowConfirmBox(m_mainForm, m_title, text);
}

void Application::Dispatch(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const CommandError& e) {
        ShowMessage(e.what());
    } catch (const std::exception& e) {
        ShowMessage(e.what());
    }
}

void Application::Run() {
    if (m_mainForm)
        m_mainForm->Show();
    m_backend.RunMessageLoop();
}

bool ColorDialog::Execute() {
    return m_backend.ExecuteColorDialog(m_color);
}

bool FontDialog::Execute() {
    return m_backend.ExecuteFontDialog(m_font);
}

bool OpenDialog::Execute() {
    return m_backend.ExecuteOpenDialog(m_options);
}

}  // namespace kb::ui
