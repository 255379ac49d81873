// frmCrewStat: one crew member on one screen, opened in crew view from the View menu and in
// hospital view from the hospital window. The position and view mode of the member on show are
// kept in Tags, so Print reports the very member that was filled in.
#pragma once

#include <functional>

#include "crew/crew_table.h"
#include "crew/tables.h"
#include "forms/command_button.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/picture_box.h"
#include "reports/report.h"

namespace windows {

class CrewStat : public forms::Form {
public:
    // `reportInput` gathers what Print reports from, at the moment of printing.
    CrewStat(forms::Application& app, const crew::CrewTable& crewTable,
             const crew::FixedTables& tables, std::function<reports::ReportInput()> reportInput);

    // Fills the window for `position` (1..10) in `viewMode` (0 crew view, 1 hospital view) and
    // shows it modally; returns once the window has been closed.
    void ShowCrewStatus(int position, int viewMode);

    forms::Frame Frame1{*this, "Frame1"};
    forms::Label lblNameRank{*this, "lblNameRank"};
    forms::Label Label1{*this, "Label1"};
    forms::Frame Frame2{*this, "Frame2"};
    forms::Label lblStatus{*this, "lblStatus"};
    forms::Label Label2{*this, "Label2"};
    forms::Frame Frame3{*this, "Frame3"};
    forms::Frame Frame4{*this, "Frame4"};
    forms::Label Label3{*this, "Label3"};
    forms::Label lblMorale{*this, "lblMorale"};
    forms::Label lblMissions{*this, "lblMissions"};
    forms::Label Label4{*this, "Label4"};
    forms::Frame Frame5{*this, "Frame5"};
    forms::Frame Frame6{*this, "Frame6"};
    forms::Frame Frame7{*this, "Frame7"};
    forms::Frame Frame8{*this, "Frame8"};
    forms::Label Label5{*this, "Label5"};
    forms::Label Label6{*this, "Label6"};
    forms::Label Label7{*this, "Label7"};
    forms::Frame Frame9{*this, "Frame9"};
    forms::Label Label8{*this, "Label8"};
    forms::Frame Frame10{*this, "Frame10"};
    forms::Label Label9{*this, "Label9"};
    forms::PictureBox pctMedals{*this, "pctMedals"};
    forms::Label Label10{*this, "Label10"};
    forms::Label Label11{*this, "Label11"};
    forms::Label lblHealth{*this, "lblHealth"};
    forms::Label lblMedical{*this, "lblMedical"};
    forms::Label lblNavigation{*this, "lblNavigation"};
    forms::Label lblPiloting{*this, "lblPiloting"};
    forms::Label lblBombing{*this, "lblBombing"};
    forms::Label lblGunnery{*this, "lblGunnery"};
    forms::CommandButton cmdPrint{*this, "cmdPrint"};
    forms::CommandButton cmdExit{*this, "cmdExit"};

protected:
    void design() override;

private:
    void cmdPrint_Click();
    void cmdExit_Click();

    // The member on show, kept in Tags: the position in the form's, the view mode in
    // lblStatus's, each as NumberText writes it.
    struct Shown {
        int position;
        int viewMode;
    };
    void remember(Shown shown);
    Shown remembered() const;

    const crew::CrewTable& crewTable_;
    const crew::FixedTables& tables_;
    std::function<reports::ReportInput()> reportInput_;
};

}  // namespace windows
