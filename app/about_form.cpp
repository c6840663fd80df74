// The bar's own about box.
#include "app/about_form.h"

namespace kb::app {

namespace {

// Height and colour vary by label, while face and charset are fixed together: the GB2312 charset
// makes Windows choose a font that has the Chinese glyphs.
ui::Font SongTi(int height, ui::Color color = ui::colors::kBlack, bool bold = false) {
    ui::Font font;
    font.face = "宋体";
    font.height = height;
    font.color = color;
    font.bold = bold;
    font.charset = ui::kCharsetGb2312;
    return font;
}

constexpr std::uint16_t kEscape = 0x1B;

}  // namespace

TfrmAbout::TfrmAbout(ui::Application& app, ui::Form& owner, platform::Files* files, platform::Shell* shell)
    : ui::Form(app, "frmAbout"), m_owner(owner), m_files(files), m_shell(shell) {
    SetText("关于 Kitebar");
    SetBounds(420, 260, 420, 258);
    SetClientSize(412, 230);
    SetIcon("MAINICON");
    SetFont(SongTi(12));
    // This pass gives each control the plain 12 font, so it has to run before the larger bold name
    // and the red risk lines get theirs; run later, it would flatten them.
    for (ui::Control* control : AllControls())
        control->SetFont(SongTi(12));
    lbName.SetBounds(16, 14, 380, 22);
    lbName.SetFont(SongTi(20, ui::colors::kBlack, true));
    lbWhat.SetBounds(16, 44, 380, 12);
    lbWhat.SetText("一键下单工具条：替您在券商的交易客户端里填写和点按委托。");
    lbVersion.SetBounds(16, 66, 380, 12);
    lbProfile.SetBounds(16, 86, 380, 12);
    lbLicence.SetBounds(16, 106, 380, 12);
    lbLicence.SetText("MIT 许可协议。随附的第三方部件和代码表来源见第三方声明。");
    const auto button = [](ui::Button& b, int left, int width, const char* caption, const char* hint) {
        b.SetBounds(left, 126, width, 25);
        b.SetText(caption);
        b.SetHint(hint);
    };
    button(btLicence, 16, 90, "许可协议", "打开 kitebar.exe 旁边的 LICENSE.txt");
    button(btNotices, 114, 100, "第三方声明", "打开 kitebar.exe 旁边的 THIRD-PARTY-NOTICES.txt");
    button(btOK, 316, 80, "确定", "");
    btOK.SetDefault(true);
    lbRisk.SetBounds(16, 170, 380, 12);
    lbRisk.SetFont(SongTi(12, ui::colors::kRed));
    lbRisk.SetText("投资有风险。Kitebar 只替您操作交易客户端，不保证委托成交，");
    lbRisk2.SetBounds(16, 188, 380, 12);
    lbRisk2.SetFont(SongTi(12, ui::colors::kRed));
    lbRisk2.SetText("也不对交易结果负责；下单前请看清代码、数量和价格。");
    SetShowHint(true);
    btLicence.OnClick = [this] { OpenBesideProgram("LICENSE.txt"); };
    btNotices.OnClick = [this] { OpenBesideProgram("THIRD-PARTY-NOTICES.txt"); };
    btOK.OnClick = [this] { Close(); };
    // Key presses go to the control with the focus, so the same handler sits on the form and on
    // all three buttons; on the form alone, Esc could be missed while a button has the focus.
    const auto escCloses = [this](std::uint16_t& key, ui::ShiftState) {
        if (key == kEscape)
            Close();
    };
    OnKeyDown = escCloses;
    for (ui::Button* b : {&btOK, &btLicence, &btNotices})
        b->OnKeyDown = escCloses;
}

// The window goes here, while the labels and buttons still exist; members are destroyed before the
// base class destructor runs.
TfrmAbout::~TfrmAbout() {
    DestroyHandle();
}

void TfrmAbout::CreateParams(ui::WindowParams& params) {
    params.style = ui::styles::kCaption | ui::styles::kSysMenu;
    params.exStyle = ui::styles::kExControlParent;
    // Owned by the bar, the box stays above it, although the bar itself is topmost.
    params.owner = &m_owner;
}

void TfrmAbout::Execute(const AboutTexts& texts) {
    lbName.SetText("Kitebar " + texts.version);
    // With version "1.0" and build "abc" this reads "版本 1.0（构建 abc）"; without a build the brackets
    // go too.
    lbVersion.SetText("版本 " + texts.version + (texts.build.empty() ? "" : "（构建 " + texts.build + "）"));
    lbProfile.SetText("交易系统配置：" + texts.clientProfile);
    // Set on every call, because the same box can be shown again with other texts.
    lbProfile.SetVisible(!texts.clientProfile.empty());
    ShowModal();
}

void TfrmAbout::OpenBesideProgram(const std::string& fileName) {
    if (!m_files || !m_shell)
        return;
    // The name is appended as it is, so the folder must end with a separator.
    const std::string path = m_files->ExecutableFolder() + fileName;
    if (!m_files->FileExists(path)) {
        GetApp().ShowMessage("找不到 " + fileName +
                             "。它和 kitebar.exe 一起在发布的压缩包里，请把压缩包里的文件都解压到同一个文件夹。");
        return;
    }
    m_shell->Open(Handle(), path);
}

}  // namespace kb::app
