#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ui/backend.h"

namespace kb::ui {

class Form;

// The program as the widgets see it: its title, hint settings, main form,
// the backend, and the top-level error handler.
class Application {
public:
    explicit Application(Backend& backend) : m_backend(backend) {}

    Backend& GetBackend() const { return m_backend; }
    const std::string& Title() const { return m_title; }
    void SetTitle(const std::string& title) { m_title = title; }
    std::uint32_t HintHidePause() const { return m_hintHidePause; }
    void SetHintHidePause(std::uint32_t ms) { m_hintHidePause = ms; }
    int HintFontSize() const { return m_hintFontSize; }  // points
    void SetHintFontSize(int points) { m_hintFontSize = points; }

    // The first form made is the main form: closing it ends the program.
    Form* MainForm() const { return m_mainForm; }
    void FormCreated(Form& form);
    void FormDestroyed(Form& form);

    // A simple modal message box, with the title as caption.
    void ShowMessage(const std::string& text);
    // A modal question with 确定 and 取消, 取消 the default: true for 确定.
    bool Confirm(const std::string& text);
    // Runs one event handler. A CommandError or any other std::exception
    // that escapes ends the handler; its message is shown and the program
    // goes on.
    void Dispatch(const std::function<void()>& handler);
    // Shows the main form (its OnShow runs), then runs the message loop.
    void Run();
    void Terminate() { m_backend.Terminate(); }

private:
    Backend& m_backend;
    std::string m_title;
    std::uint32_t m_hintHidePause = 2500;
    int m_hintFontSize = 8;
    Form* m_mainForm = nullptr;
};

}  // namespace kb::ui
