#pragma once

#include <string>

#include "platform/files.h"
#include "platform/shell.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace kb::app {

// What the about box tells.
struct AboutTexts {
    std::string version;  // "1.0-3-g1a2b3c4"
    std::string build;    // the commit, empty when unknown
    // The client profile the bar works with; the line is left out when it
    // is empty.
    std::string clientProfile;
};

// "关于 Kitebar": name, version and build, the licence with the two files
// beside the program (opened by the shell), and what Kitebar does not
// promise. Shown modally over the bar; 确定, Esc or the close button end it.
class TfrmAbout : public ui::Form {
public:
    TfrmAbout(ui::Application& app, ui::Form& owner, platform::Files* files, platform::Shell* shell);
    ~TfrmAbout() override;

    void CreateParams(ui::WindowParams& params) override;
    // Puts the texts in and shows the box modally.
    void Execute(const AboutTexts& texts);

    ui::Label lbName{this, "lbName"};
    ui::Label lbWhat{this, "lbWhat"};
    ui::Label lbVersion{this, "lbVersion"};
    ui::Label lbProfile{this, "lbProfile"};
    ui::Label lbLicence{this, "lbLicence"};
    // 确定 first: it has the focus when the box opens, so Enter closes it.
    ui::Button btOK{this, "btOK"};
    ui::Button btLicence{this, "btLicence"};
    ui::Button btNotices{this, "btNotices"};
    ui::Label lbRisk{this, "lbRisk"};
    ui::Label lbRisk2{this, "lbRisk2"};

    // Opens LICENSE.txt or THIRD-PARTY-NOTICES.txt beside the program; a
    // missing file is told in a message.
    void OpenBesideProgram(const std::string& fileName);

private:
    ui::Form& m_owner;
    platform::Files* m_files;
    platform::Shell* m_shell;
};

}  // namespace kb::app
