// The settings dialog's window, its controls and their binding to the
// settings model.
#include "settings/dialog/setting_form.h"

#include <stdexcept>

namespace kb::settings {

namespace {

constexpr int kFontHeight = 12;
constexpr int kClientHeight = 550;
constexpr int kComboHeight = 20;
constexpr int kCheckBoxHeight = 17;
// A check box's caption starts this far right of its left edge.
constexpr int kCheckBoxTextLeft = 22;

ui::Font SongTi(ui::Color color = ui::colors::kBlack) {
    ui::Font font;
    font.face = "宋体";
    font.height = kFontHeight;
    font.color = color;
    font.charset = ui::kCharsetGb2312;
    return font;
}

ui::Font SansSerif(int height) {
    ui::Font font;
    font.face = "MS Sans Serif";
    font.height = height;
    return font;
}

// A text's width in the dialog's 12-pixel 宋体, as a label sizes itself to
// it: Chinese characters are square, others half as wide.
int TextWidth(std::string_view text) {
    int width = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Counts UTF-8 characters, not bytes: an ASCII byte adds 6, a lead byte 12, a continuation
        // byte (10xxxxxx) nothing. "减仓(清仓)比例：" has seven wide characters and two brackets: 7 * 12
        // + 2 * 6 = 96.
        if (byte < 0x80)
            width += kFontHeight / 2;
        else if ((byte & 0xC0) != 0x80)
            width += kFontHeight;
    }
    return width;
}

// Only for names in the definition table; FindDefinition returns null for others.
std::string_view LabelOf(std::string_view setting) {
    return FindDefinition(setting)->label;
}

// As with LabelOf, the name must be in the table. A box holding several settings takes its caption
// from one of them: GroupBox4 reads xjBuy's entry, not xjSell's.
std::string_view GroupOf(std::string_view setting) {
    return FindDefinition(setting)->group;
}

}  // namespace

TfrmSetting::TfrmSetting(ui::Application& app, SettingsBar& bar, Settings& settings, charts::CodeTable& codeTable,
                         const DialogSeams& seams)
    : ui::Form(app, "frmSetting"),
      m_bar(bar),
      m_settings(settings),
      m_codeTable(codeTable),
      m_clipboard(seams.clipboard),
      m_files(seams.files) {
    SetUpControls();
    BindSettings();
    ConnectEvents();
    FormCreate();
}

// The listener captures this, so it goes first: a later change in the model would otherwise call
// into a destroyed dialog. FormDestroy saves the code table and may show a message, so it runs
// before the window is given up. The control members are destroyed only after this body, so they
// still exist during DestroyHandle.
TfrmSetting::~TfrmSetting() {
    m_settings.SetChangeListener(nullptr);
    FormDestroy();
    DestroyHandle();
}

void TfrmSetting::CreateParams(ui::WindowParams& params) {
    // A fixed frame with the close button only: the controls are the
    // settings, and closing only hides the dialog.
    params.style = ui::styles::kCaption | ui::styles::kSysMenu;
    params.exStyle = ui::styles::kExControlParent;
    // The bar owns the dialog, which keeps the dialog above it on the screen. A window cannot own
    // itself, so the owner is left alone if the dialog is the main form.
    if (ui::Form* bar = GetApp().MainForm(); bar != this)
        params.owner = bar;
}

void TfrmSetting::SetUpControls() {
    SetText("设置");
    SetBounds(371, 208, 640, 577);
    // What that window held inside a classic frame, so that a thicker frame
    // does not cut off the code table's bottom and right edge; below the
    // groups of the settings the hotkeys and the confirmation.
    SetClientSize(632, kClientHeight);
    SetShowHint(true);
    SetIcon("SETTINGSICON");
    SetFont(SongTi());
    for (ui::Control* control : AllControls())
        control->SetFont(SongTi());

    const auto label = [](ui::Label& l, int left, int top, std::string_view text) {
        l.SetBounds(left, top, TextWidth(text), kFontHeight);
        l.SetText(std::string(text));
    };
    const auto group = [](ui::GroupBox& g, int left, int top, int width, int height, std::string_view caption) {
        g.SetBounds(left, top, width, height);
        g.SetText(std::string(caption));
    };
    const auto combo = [](ui::ComboBox& c, int left, int top, int width) {
        c.SetBounds(left, top, width, kComboHeight);
        c.SetFont(SansSerif(kFontHeight));
    };
    const auto checkBox = [](ui::CheckBox& c, int left, int top, int width = 0) {
        c.SetBounds(left, top, width > 0 ? width : kCheckBoxTextLeft + TextWidth(FindDefinition(c.Name())->caption),
                    kCheckBoxHeight);
    };
    const auto button = [](ui::Button& b, int left, int top, const char* caption, const char* hint) {
        b.SetBounds(left, top, 75, 25);
        b.SetText(caption);
        b.SetHint(hint);
    };
    const auto pictureButton = [](ui::Button& b, int left, int top, const char* picture, const char* hint) {
        b.SetBounds(left, top, 25, 25);
        b.SetFlat(true);
        b.SetPicture(picture);
        b.SetHint(hint);
    };

    group(GroupBox2, 7, 3, 473, 49, "设置");
    Label1.SetBounds(16, 21, 108, 12);
    Label1.SetText("工具条字体、颜色：");
    Panel1.SetBounds(131, 16, 136, 23);
    Panel1.SetBevelLowered(true);
    Panel1.SetText("工具条");
    Panel1.SetFont(SongTi(ui::colors::kRed));
    Panel1.SetHint("窗口背景颜色，单击复制颜色值，双击恢复默认值");
    pictureButton(setcolor, 274, 15, "SETCOLOR", "选择背景颜色");
    Image1.SetBounds(306, 18, 22, 20);
    Image1.SetPicture("HAND");
    Image1.SetTransparent(true);
    Image1.SetCursor(ui::Cursor::HandPoint);
    Image1.SetHint("鼠标放在小手图标上，按下鼠标左键拖动图标到屏幕任意位置，松开鼠标左键获取该位置的颜色值");
    pictureButton(setfont, 352, 15, "SETFONT", "选择字体");

    Memo1.SetBounds(490, 7, 135, 429);
    Memo1.SetFont(SansSerif(11));
    Memo1.SetWordWrap(false);
    Memo1.SetVerticalScrollBar(true);
    Memo1.SetHint("代码对照表，对于不能识别的代码请手工添加更新");

    group(GroupBox1, 7, 59, 473, 377, "委托交易设置");
    group(GroupBox3, 12, 21, 449, 49, GroupOf(name::wtSH));
    label(Label3, 5, 22, LabelOf(name::wtSH));
    combo(wtSH, 42, 18, 165);
    label(Label2, 222, 22, LabelOf(name::wtSZ));
    combo(wtSZ, 260, 18, 183);
    group(GroupBox4, 12, 77, 449, 49, GroupOf(name::xjBuy));
    label(Label11, 20, 22, LabelOf(name::xjBuy));
    combo(xjBuy, 116, 18, 81);
    label(Label4, 252, 22, LabelOf(name::xjSell));
    combo(xjSell, 348, 18, 81);
    group(GroupBox6, 12, 133, 449, 48, GroupOf(name::cbNumber));
    combo(cbNumber, 15, 19, 65);
    button(btAdd, 101, 17, "增加", "增加预设委托数量");
    button(btDelete, 187, 17, "删除", "删除预设的委托数量");
    button(btSort, 273, 17, "正序", "按从小到大排序");
    button(btSort2, 360, 17, "倒序", "按从大到小排序");
    Label5.SetBounds(19, 191, 97, 13);
    Label5.SetText(std::string(LabelOf(name::cbCangWei)));
    combo(cbCangWei, 113, 187, 52);
    checkBox(cbSubmit, 180, 190, 94);
    checkBox(cbJHJJ, 276, 190, 188);
    group(GroupBox5, 12, 214, 449, 153, GroupOf(name::cbAutoRunXD));
    checkBox(cbAutoRunXD, 18, 28);
    XDDir.SetBounds(191, 26, 179, 20);
    setPath.SetBounds(375, 25, 23, 22);
    setPath.SetFlat(true);
    setPath.SetText("...");
    checkBox(cbAutoLogin, 18, 59);
    label(Label6, 111, 61, LabelOf(name::edZhanghao));
    edZhanghao.SetBounds(191, 58, 179, 20);
    label(Label7, 111, 94, LabelOf(name::edPWD));
    edPWD.SetBounds(191, 90, 179, 20);
    label(Label8, 111, 127, LabelOf(name::edPWD2));
    edPWD2.SetBounds(191, 123, 179, 20);

    group(GroupBox7, 7, 443, 618, 76, "全局热键");
    label(Label9, 12, 24, "命令：");
    combo(cbHotKeyCommand, 48, 20, 206);
    cbHotKeyCommand.SetStyle(ui::ComboStyle::DropDownList);
    cbHotKeyCommand.SetHint("选择要设置热键的命令，列表里写着每个命令现在的热键");
    label(Label10, 268, 24, "热键：");
    HotKey1.SetBounds(304, 20, 130, 20);
    HotKey1.SetHint("在这里按下新的组合键，例如 Ctrl+Alt+Q");
    button(btClearHotKey, 446, 18, "清除", "这个命令不用热键");
    Label12.SetBounds(12, 52, 594, kFontHeight);
    checkBox(cbConfirmSell, 19, 527);

    ui::OpenFileOptions& file = dlg.Options();
    file.title = "选择网上交易系统的位置";
    file.fileName = "reader.exe";
    file.filter = "网上交易系统xiadan.exe)xiadan.exe|*.*|*.*";
    file.fileMustExist = true;
    file.hideReadOnly = true;
    file.resizable = true;
}

void TfrmSetting::ConnectEvents() {
    OnShow = [this] { FormShow(); };
    OnEndSession = [this] { FormEndSession(); };
    setcolor.OnClick = [this] { setcolorClick(); };
    setfont.OnClick = [this] { setfontClick(); };
    Image1.OnMouseDown = [this](ui::MouseButton b, ui::ShiftState s, int x, int y) { Image1MouseDown(b, s, x, y); };
    Image1.OnMouseMove = [this](ui::MouseButton b, ui::ShiftState s, int x, int y) { Image1MouseMove(b, s, x, y); };
    Image1.OnMouseUp = [this](ui::MouseButton b, ui::ShiftState s, int x, int y) { Image1MouseUp(b, s, x, y); };
    Panel1.OnClick = [this] { Panel1Click(); };
    Panel1.OnDblClick = [this] { Panel1DblClick(); };
    setPath.OnClick = [this] { setPathClick(); };
    btAdd.OnClick = [this] { btAddClick(); };
    btDelete.OnClick = [this] { btDeleteClick(); };
    btSort.OnClick = [this] { btSortClick(); };
    btSort2.OnClick = [this] { btSort2Click(); };
    Memo1.OnChange = [this] { m_codeTable.Edit(Memo1.Text()); };
    cbHotKeyCommand.OnChange = [this] { cbHotKeyCommandChange(); };
    HotKey1.OnChange = [this] { HotKey1Change(); };
    HotKey1.OnEnter = [this] { HotKey1Enter(); };
    HotKey1.OnExit = [this] { HotKey1Exit(); };
    btClearHotKey.OnClick = [this] { btClearHotKeyClick(); };
}

// Searches m_bound, so it finds nothing until BindSettings has run. An unknown name throws, so
// callers need no null check.
ui::Control& TfrmSetting::SettingControl(std::string_view name) const {
    for (const Bound& bound : m_bound) {
        if (bound.def->name == name)
            return *bound.control;
    }
    throw std::logic_error("no control for the setting " + std::string(name));
}

void TfrmSetting::BindSettings() {
    const std::vector<ui::Control*> controls = AllControls();
    for (const SettingDef& def : Definitions()) {
        ui::Control* control = nullptr;
        for (ui::Control* c : controls) {
            if (c->Name() == def.name)
                control = c;
        }
        if (!control)
            throw std::logic_error("the dialog has no control for the setting " + std::string(def.name));
        m_bound.push_back({&def, control});
        if (!def.hint.empty())
            control->SetHint(std::string(def.hint));
        const std::string_view name = def.name;
        switch (def.kind) {
            case Kind::DropDownList:
            case Kind::EditableList: {
                auto& combo = static_cast<ui::ComboBox&>(*control);
                combo.SetStyle(def.kind == Kind::DropDownList ? ui::ComboStyle::DropDownList
                                                              : ui::ComboStyle::DropDown);
                combo.OnChange = [this, &combo, name] {
                    if (combo.ItemIndex() >= 0)
                        m_settings.SetItemIndex(name, combo.ItemIndex());
                    else
                        m_settings.SetText(name, combo.Text());
                };
                break;
            }
            case Kind::CheckBox: {
                auto& box = static_cast<ui::CheckBox&>(*control);
                box.SetText(std::string(def.caption));
                box.OnClick = [this, &box, name] { m_settings.SetChecked(name, box.Checked()); };
                break;
            }
            case Kind::TextBox:
            case Kind::MaskedTextBox: {
                auto& edit = static_cast<ui::Edit&>(*control);
                edit.SetPassword(def.kind == Kind::MaskedTextBox);
                edit.OnChange = [this, &edit, name] { m_settings.SetText(name, edit.Text()); };
                break;
            }
        }
        ShowSetting(m_bound.back());
    }
    ShowHotKeys();
    m_settings.SetChangeListener([this](std::string_view name) {
        if (name.starts_with(HotKeyValueName(""))) {
            ShowHotKeys();
            return;
        }
        for (const Bound& bound : m_bound) {
            if (bound.def->name == name)
                ShowSetting(bound);
        }
    });
}

void TfrmSetting::ShowSetting(const Bound& bound) {
    const std::string_view name = bound.def->name;
    switch (bound.def->kind) {
        case Kind::DropDownList:
        case Kind::EditableList: {
            auto& combo = static_cast<ui::ComboBox&>(*bound.control);
            // Items, then index, then text: an index only makes sense against the right list, and
            // an editable list may hold a text without an index. cbNumber starts with index -1 and
            // text "1000", which only the last step can show.
            if (combo.Items() != m_settings.Items(name))
                combo.SetItems(m_settings.Items(name));
            if (combo.ItemIndex() != m_settings.ItemIndex(name))
                combo.SetItemIndex(m_settings.ItemIndex(name));
            if (combo.Text() != m_settings.Text(name))
                combo.SetText(m_settings.Text(name));
            break;
        }
        case Kind::CheckBox: {
            auto& box = static_cast<ui::CheckBox&>(*bound.control);
            if (box.Checked() != m_settings.Checked(name))
                box.SetChecked(m_settings.Checked(name));
            break;
        }
        case Kind::TextBox:
        case Kind::MaskedTextBox:
            if (bound.control->Text() != m_settings.Text(name))
                bound.control->SetText(m_settings.Text(name));
            break;
    }
}

}  // namespace kb::settings
