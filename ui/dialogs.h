#pragma once

#include <string>

#include "ui/types.h"

namespace kb::ui {

class Backend;

// The common dialogs. Each holds its options and the last result; Execute
// shows it modally and returns false when the user cancels.
class ColorDialog {
public:
    explicit ColorDialog(Backend& backend) : m_backend(backend) {}
    Color GetColor() const { return m_color; }
    void SetColor(Color color) { m_color = color; }
    // Full open, solid colours only, any colour allowed.
    bool Execute();

private:
    Backend& m_backend;
    Color m_color = colors::kBlack;
};

class FontDialog {
public:
    explicit FontDialog(Backend& backend) : m_backend(backend) {}
    const Font& GetFont() const { return m_font; }
    void SetFont(const Font& font) { m_font = font; }
    // Default options, with effects (colour, underline, strike-out).
    bool Execute();

private:
    Backend& m_backend;
    Font m_font;
};

struct OpenFileOptions {
    std::string title;
    // Description and pattern pairs, separated by "|"; an unpaired last
    // field adds nothing.
    std::string filter;
    std::string initialDir;
    std::string fileName;
    bool fileMustExist = true;
    bool hideReadOnly = true;
    bool resizable = true;
};

class OpenDialog {
public:
    explicit OpenDialog(Backend& backend) : m_backend(backend) {}
    OpenFileOptions& Options() { return m_options; }
    // On OK, Options().fileName is the full path of the chosen file.
    bool Execute();

private:
    Backend& m_backend;
    OpenFileOptions m_options;
};

}  // namespace kb::ui
