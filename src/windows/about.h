// frmAbout: the program's title, version and maker in a borderless blue box, closed by OK.
#pragma once

#include "forms/command_button.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/picture_box.h"

namespace windows {

class About : public forms::Form {
public:
    explicit About(forms::Application& app);

    forms::PictureBox Picture1{*this, "Picture1"};
    forms::Label Label1{*this, "Label1"};
    forms::Label Label2{*this, "Label2"};
    forms::Label Label3{*this, "Label3"};
    forms::Label Label4{*this, "Label4"};
    forms::Frame Frame1{*this, "Frame1"};
    forms::CommandButton cmdOK{*this, "cmdOK"};
    forms::Label Label5{*this, "Label5"};
    forms::Label Label6{*this, "Label6"};

protected:
    void design() override;

private:
    void cmdOK_Click();
};

}  // namespace windows
