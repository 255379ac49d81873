// frmHospital: the crew members in hospital, one row each, with the station and the missions
// left of the picked row; View opens the picked member himself in the crew status window. The
// rows behind the list (position and missions left) are program.hospitalRows.
#pragma once

#include "forms/command_button.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/list_box.h"

namespace app {
class Program;
}

namespace windows {

class Hospital : public forms::Form {
public:
    explicit Hospital(app::Program& program);

    // Lists every position whose own member is in hospital, shows the window modally and
    // returns once it has been closed. Counts on the list being empty, as Exit and unloading
    // leave it.
    void ShowHospital();

    forms::ListBox lstHospital{*this, "lstHospital"};  // 1
    forms::CommandButton cmdView{*this, "cmdView"};    // 2
    forms::CommandButton cmdExit{*this, "cmdExit"};    // 3
    forms::Frame Frame1{*this, "Frame1"};              // 4
    forms::Label lblStation{*this, "lblStation"};      // 5
    forms::Frame Frame2{*this, "Frame2"};              // 6
    forms::Label Label2{*this, "Label2"};              // 7
    forms::Label lblWounded{*this, "lblWounded"};      // 8

protected:
    void design() override;

private:
    void lstHospital_Click();
    void lstHospital_DblClick() { cmdView_Click(); }
    void cmdView_Click();
    void cmdExit_Click();

    app::Program& program_;
};

}  // namespace windows
