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
#include "print/report.h"

namespace windows {

class CrewStat : public forms::Form {
public:
    // `reportInput` gathers what Print reports from, at the moment of printing.
    CrewStat(forms::Application& app, const crew::CrewTable& crewTable,
             const crew::FixedTables& tables, std::function<print::ReportInput()> reportInput);

    // Fills the window for `position` (1..10) in `viewMode` (0 crew view, 1 hospital view) and
    // shows it modally; returns once the window has been closed.
    void ShowCrewStatus(int position, int viewMode);

    forms::Frame Frame1{*this, "Frame1"};                // 1
    forms::Label lblNameRank{*this, "lblNameRank"};      // 2
    forms::Label Label1{*this, "Label1"};                // 3
    forms::Frame Frame2{*this, "Frame2"};                // 4
    forms::Label lblStatus{*this, "lblStatus"};          // 5
    forms::Label Label2{*this, "Label2"};                // 6
    forms::Frame Frame3{*this, "Frame3"};                // 7
    forms::Frame Frame4{*this, "Frame4"};                // 8
    forms::Label Label3{*this, "Label3"};                // 9
    forms::Label lblMorale{*this, "lblMorale"};          // 10
    forms::Label lblMissions{*this, "lblMissions"};      // 11
    forms::Label Label4{*this, "Label4"};                // 12
    forms::Frame Frame5{*this, "Frame5"};                // 13
    forms::Frame Frame6{*this, "Frame6"};                // 14
    forms::Frame Frame7{*this, "Frame7"};                // 15
    forms::Frame Frame8{*this, "Frame8"};                // 16
    forms::Label Label5{*this, "Label5"};                // 17
    forms::Label Label6{*this, "Label6"};                // 18
    forms::Label Label7{*this, "Label7"};                // 19
    forms::Frame Frame9{*this, "Frame9"};                // 20
    forms::Label Label8{*this, "Label8"};                // 21
    forms::Frame Frame10{*this, "Frame10"};              // 22
    forms::Label Label9{*this, "Label9"};                // 23
    forms::PictureBox pctMedals{*this, "pctMedals"};     // 24
    forms::Label Label10{*this, "Label10"};              // 25
    forms::Label Label11{*this, "Label11"};              // 26
    forms::Label lblHealth{*this, "lblHealth"};          // 27
    forms::Label lblMedical{*this, "lblMedical"};        // 28
    forms::Label lblNavigation{*this, "lblNavigation"};  // 29
    forms::Label lblPiloting{*this, "lblPiloting"};      // 30
    forms::Label lblBombing{*this, "lblBombing"};        // 31
    forms::Label lblGunnery{*this, "lblGunnery"};        // 32
    forms::CommandButton cmdPrint{*this, "cmdPrint"};    // 33
    forms::CommandButton cmdExit{*this, "cmdExit"};      // 34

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
    std::function<print::ReportInput()> reportInput_;
};

}  // namespace windows
