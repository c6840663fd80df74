// The settings dialog's handlers: the bar's colour and font, the colour
// picker, the sample panel, the trading client's path, the preset buttons
// and the code table's load and save.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "settings/dialog/setting_form.h"
#include "settings/presets.h"

namespace kb::settings {

std::string ColourClipboardText(std::uint32_t colour) {
    char text[48];
    std::snprintf(text, sizeof text, "$%X  RGB(%u,%u,%u)", colour, colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return text;
}

void TfrmSetting::FormCreate() {
    // The table holds the built-in rows already; a file replaces them.
    if (m_files) {
        m_codeTableFiles = charts::CodeTablePaths(*m_files);
        charts::LoadCodeTableFile(m_codeTable, *m_files, m_codeTableFiles,
                                  [this](const std::string& text) { ShowMessage(text); });
    }
    Memo1.SetText(m_codeTable.Text());
    Memo1.SetModified(false);
}

void TfrmSetting::FormShow() {
    Panel1.SetColor(m_bar.BarColour());
}

void TfrmSetting::FormDestroy() {
    if (m_files)
        charts::SaveCodeTableFile(m_codeTable, *m_files, m_codeTableFiles,
                                  [this](const std::string& text) { ShowMessage(text); });
}

void TfrmSetting::FormEndSession() {
    // A shutdown or log-off ends the program without destroying the dialog:
    // the edited table is written now. No message can be answered then.
    if (m_files)
        charts::SaveCodeTableFile(m_codeTable, *m_files, m_codeTableFiles, [](const std::string&) {});
}

void TfrmSetting::setcolorClick() {
    ColorDialog1.SetColor(Panel1.GetColor());
    if (!ColorDialog1.Execute())
        return;
    Panel1.SetColor(ColorDialog1.GetColor());
    m_bar.ApplyBarColour(ColorDialog1.GetColor());
}

void TfrmSetting::setfontClick() {
    FontDialog1.SetFont(Panel1.GetFont());
    if (!FontDialog1.Execute())
        return;
    Panel1.SetFont(FontDialog1.GetFont());
    m_bar.SetBarFont(FontDialog1.GetFont());
}

void TfrmSetting::Image1MouseDown(ui::MouseButton button, ui::ShiftState, int, int) {
    SetCursor(ui::Cursor::HandPoint);
    // The pointer may leave the dialog while the button is held: the picture
    // keeps getting its moves.
    if (button == ui::MouseButton::Left)
        GetApp().GetBackend().SetCapture(Image1);
}

void TfrmSetting::Image1MouseMove(ui::MouseButton, ui::ShiftState shift, int, int) {
    if (!shift.left)
        return;
    // Off every screen there is no pixel: the bar keeps its colour.
    const std::optional<ui::Color> colour = GetApp().GetBackend().PixelUnderCursor();
    if (!colour)
        return;
    Panel1.SetColor(*colour);
    m_bar.ApplyBarColour(*colour);
}

void TfrmSetting::Image1MouseUp(ui::MouseButton, ui::ShiftState, int, int) {
    SetCursor(ui::Cursor::Default);
    GetApp().GetBackend().ReleaseCapture();
}

void TfrmSetting::Panel1Click() {
    m_clipboard.WriteUnicodeText(ColourClipboardText(Panel1.GetColor()));
}

void TfrmSetting::Panel1DblClick() {
    Panel1.SetColor(kDefaultBarColour);
    m_bar.ApplyBarColour(kDefaultBarColour);
}

void TfrmSetting::setPathClick() {
    const std::string path = m_settings.Text(name::XDDir);
    if (m_files && m_files->FileExists(path))
        dlg.Options().initialDir = path.substr(0, path.find_last_of("\\/") + 1);
    if (dlg.Execute())
        m_settings.SetText(name::XDDir, dlg.Options().fileName);
}

void TfrmSetting::btAddClick() {
    if (settings::AddPreset(m_settings))
        m_bar.PresetsChanged();
}

void TfrmSetting::btDeleteClick() {
    if (settings::DeletePreset(m_settings))
        m_bar.PresetsChanged();
}

void TfrmSetting::btSortClick() {
    if (settings::SortPresets(m_settings, true))
        m_bar.PresetsChanged();
}

void TfrmSetting::btSort2Click() {
    if (settings::SortPresets(m_settings, false))
        m_bar.PresetsChanged();
}

const HotKeyCommand& TfrmSetting::ChosenHotKeyCommand() const {
    const std::span<const HotKeyCommand> commands = HotKeyCommands();
    const int index = cbHotKeyCommand.ItemIndex();
    return index >= 0 && index < static_cast<int>(commands.size()) ? commands[static_cast<std::size_t>(index)]
                                                                   : commands.front();
}

void TfrmSetting::ShowHotKeys() {
    std::vector<std::string> items;
    for (const HotKeyCommand& command : HotKeyCommands()) {
        const std::string key = HotKeyText(m_settings.GetHotKey(command.name));
        items.push_back(std::string(command.caption) + "　" + (key.empty() ? "（无）" : key));
    }
    const int chosen = std::max(cbHotKeyCommand.ItemIndex(), 0);
    if (cbHotKeyCommand.Items() != items) {
        cbHotKeyCommand.SetItems(std::move(items));
        cbHotKeyCommand.SetItemIndex(chosen);
    }
    const HotKey shown = m_settings.GetHotKey(ChosenHotKeyCommand().name);
    if (HotKey1.Value() != shown)
        HotKey1.SetValue(shown);
}

void TfrmSetting::TellHotKey(const std::string& text, bool refused) {
    ui::Font font = Label12.GetFont();
    font.color = refused ? ui::colors::kRed : ui::colors::kBlack;
    Label12.SetFont(font);
    Label12.SetText(text);
}

void TfrmSetting::cbHotKeyCommandChange() {
    ShowHotKeys();
    TellHotKey({}, false);
}

void TfrmSetting::HotKey1Change() {
    const HotKey pressed = HotKey1.Value();
    // Modifiers alone so far: the key is still to come.
    if (HotKeyVirtualKey(pressed) == 0)
        return;
    const HotKeyCommand& command = ChosenHotKeyCommand();
    const std::string caption(command.caption);
    if (pressed == m_settings.GetHotKey(command.name))
        return;
    std::string refusal = HotKeyRefusal(m_settings, command.name, pressed);
    if (refusal.empty() && !m_bar.HotKeyFree(command.name, pressed))
        refusal = HotKeyText(pressed) + " 已被另一个程序占用";
    if (!refusal.empty()) {
        HotKey1.SetValue(m_settings.GetHotKey(command.name));
        TellHotKey(refusal + "，“" + caption + "”的热键没有改。", true);
        return;
    }
    m_settings.SetHotKey(command.name, pressed);
    m_bar.HotKeysChanged();
    TellHotKey("“" + caption + "”的热键现在是 " + HotKeyText(pressed) + "，在任何程序里都有效。", false);
}

void TfrmSetting::HotKey1Enter() {
    m_bar.HoldHotKeys(true);
}

void TfrmSetting::HotKey1Exit() {
    m_bar.HoldHotKeys(false);
    // A combination left half pressed is not the command's.
    HotKey1.SetValue(m_settings.GetHotKey(ChosenHotKeyCommand().name));
}

void TfrmSetting::btClearHotKeyClick() {
    const HotKeyCommand& command = ChosenHotKeyCommand();
    m_settings.SetHotKey(command.name, 0);
    m_bar.HotKeysChanged();
    TellHotKey("“" + std::string(command.caption) + "”现在没有热键。", false);
}

}  // namespace kb::settings
