#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "charts/code_table.h"
#include "charts/code_table_file.h"
#include "platform/clipboard.h"
#include "platform/files.h"
#include "settings/dialog/settings_bar.h"
#include "settings/settings_model.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/dialogs.h"
#include "ui/form.h"

namespace kb::settings {

// The text the sample panel's click copies: "$", the colour word in upper
// case hexadecimal without leading zeros, two blanks, then "RGB(r,g,b)".
std::string ColourClipboardText(std::uint32_t colour);

struct DialogSeams {
    platform::Clipboard& clipboard;
    // The code table file and the trading client's path; without it the
    // table is neither read nor written.
    platform::Files* files = nullptr;
};

// The settings dialog "设置": the controls of every setting, bound both ways
// to the settings model (a change in a control is in the model at once, and
// what the store loads into the model shows in the controls), the bar's
// colour and font, and the code table in Memo1. Constructing it runs
// FormCreate; its window is made when it is first shown. The destructor
// runs FormDestroy.
class TfrmSetting : public ui::Form {
public:
    TfrmSetting(ui::Application& app, SettingsBar& bar, Settings& settings, charts::CodeTable& codeTable,
                const DialogSeams& seams);
    ~TfrmSetting() override;

    void CreateParams(ui::WindowParams& params) override;

    // ---- controls, in creation order (the tab order)
    ui::GroupBox GroupBox2{this, "GroupBox2"};
    ui::Label Label1{&GroupBox2, "Label1"};
    ui::Panel Panel1{&GroupBox2, "Panel1"};
    ui::Button setcolor{&GroupBox2, "setcolor"};
    ui::Image Image1{&GroupBox2, "Image1"};
    ui::Button setfont{&GroupBox2, "setfont"};
    ui::Memo Memo1{this, "Memo1"};
    ui::GroupBox GroupBox1{this, "GroupBox1"};
    ui::GroupBox GroupBox3{&GroupBox1, "GroupBox3"};
    ui::Label Label3{&GroupBox3, "Label3"};
    ui::ComboBox wtSH{&GroupBox3, "wtSH"};
    ui::Label Label2{&GroupBox3, "Label2"};
    ui::ComboBox wtSZ{&GroupBox3, "wtSZ"};
    ui::GroupBox GroupBox4{&GroupBox1, "GroupBox4"};
    ui::Label Label11{&GroupBox4, "Label11"};
    ui::ComboBox xjBuy{&GroupBox4, "xjBuy"};
    ui::Label Label4{&GroupBox4, "Label4"};
    ui::ComboBox xjSell{&GroupBox4, "xjSell"};
    ui::GroupBox GroupBox6{&GroupBox1, "GroupBox6"};
    ui::ComboBox cbNumber{&GroupBox6, "cbNumber"};
    ui::Button btAdd{&GroupBox6, "btAdd"};
    ui::Button btDelete{&GroupBox6, "btDelete"};
    ui::Button btSort{&GroupBox6, "btSort"};
    ui::Button btSort2{&GroupBox6, "btSort2"};
    ui::Label Label5{&GroupBox1, "Label5"};
    ui::ComboBox cbCangWei{&GroupBox1, "cbCangWei"};
    ui::CheckBox cbSubmit{&GroupBox1, "cbSubmit"};
    ui::CheckBox cbJHJJ{&GroupBox1, "cbJHJJ"};
    ui::GroupBox GroupBox5{&GroupBox1, "GroupBox5"};
    ui::CheckBox cbAutoRunXD{&GroupBox5, "cbAutoRunXD"};
    ui::Edit XDDir{&GroupBox5, "XDDir"};
    ui::Button setPath{&GroupBox5, "setPath"};
    ui::CheckBox cbAutoLogin{&GroupBox5, "cbAutoLogin"};
    ui::Label Label6{&GroupBox5, "Label6"};
    ui::Edit edZhanghao{&GroupBox5, "edZhanghao"};
    ui::Label Label7{&GroupBox5, "Label7"};
    ui::Edit edPWD{&GroupBox5, "edPWD"};
    ui::Label Label8{&GroupBox5, "Label8"};
    ui::Edit edPWD2{&GroupBox5, "edPWD2"};
    ui::GroupBox GroupBox7{this, "GroupBox7"};
    ui::Label Label9{&GroupBox7, "Label9"};
    ui::ComboBox cbHotKeyCommand{&GroupBox7, "cbHotKeyCommand"};
    ui::Label Label10{&GroupBox7, "Label10"};
    ui::HotKeyBox HotKey1{&GroupBox7, "HotKey1"};
    ui::Button btClearHotKey{&GroupBox7, "btClearHotKey"};
    ui::Label Label12{&GroupBox7, "Label12"};
    ui::CheckBox cbConfirmSell{this, "cbConfirmSell"};

    ui::ColorDialog ColorDialog1{GetApp().GetBackend()};
    ui::FontDialog FontDialog1{GetApp().GetBackend()};
    ui::OpenDialog dlg{GetApp().GetBackend()};

    // ---- lifecycle
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void FormEndSession();

    // ---- handlers
    void setcolorClick();
    void setfontClick();
    void Image1MouseDown(ui::MouseButton button, ui::ShiftState shift, int x, int y);
    void Image1MouseMove(ui::MouseButton button, ui::ShiftState shift, int x, int y);
    void Image1MouseUp(ui::MouseButton button, ui::ShiftState shift, int x, int y);
    void Panel1Click();
    void Panel1DblClick();
    void setPathClick();
    void btAddClick();
    void btDeleteClick();
    void btSortClick();
    void btSort2Click();
    // The hotkeys: the command chosen in cbHotKeyCommand, keys pressed in
    // HotKey1 (refused there when something holds them), 清除.
    void cbHotKeyCommandChange();
    void HotKey1Change();
    void HotKey1Enter();
    void HotKey1Exit();
    void btClearHotKeyClick();

    // The control a setting is edited with.
    ui::Control& SettingControl(std::string_view name) const;

private:
    struct Bound {
        const SettingDef* def;
        ui::Control* control;
    };
    void SetUpControls();
    void ConnectEvents();
    void BindSettings();
    // Puts the model's value of the setting into its control, touching the
    // control only where they differ (a rewritten text moves the caret).
    void ShowSetting(const Bound& bound);
    void ShowMessage(const std::string& text) { GetApp().ShowMessage(text); }
    // The command cbHotKeyCommand shows; the first when none is selected.
    const HotKeyCommand& ChosenHotKeyCommand() const;
    // Lists every command with its hotkey and shows the chosen one's.
    void ShowHotKeys();
    // The line under the hotkey box: what changed, or why nothing did.
    void TellHotKey(const std::string& text, bool refused);

    SettingsBar& m_bar;
    Settings& m_settings;
    charts::CodeTable& m_codeTable;
    platform::Clipboard& m_clipboard;
    platform::Files* m_files;
    charts::CodeTableFiles m_codeTableFiles;
    std::vector<Bound> m_bound;
};

}  // namespace kb::settings
