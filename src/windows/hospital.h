// frmHospital: the crew members in hospital, one row each, with the station and the missions
// left of the picked row; View opens the picked member himself in the crew status window. The
// rows behind the list (position and missions left) are HospitalRows, owned by the program.
#pragma once

#include <array>
#include <cstdint>

#include "crew/crew_table.h"
#include "crew/tables.h"
#include "forms/command_button.h"
#include "forms/form.h"
#include "forms/label.h"
#include "forms/list_box.h"

namespace windows {

class CrewStat;

// The two parallel columns behind the hospital list, indexed by list row.
struct HospitalRows {
    std::array<std::int16_t, 11> position{};
    std::array<std::int16_t, 11> missionsLeft{};
};

class Hospital : public forms::Form {
public:
    // View shows the picked member in `frmCrewStat`.
    Hospital(forms::Application& app, const crew::CrewTable& crewTable,
             const crew::FixedTables& tables, HospitalRows& rows, CrewStat& frmCrewStat);

    // Lists every position whose own member is in hospital, shows the window modally and
    // returns once it has been closed. Counts on the list being empty, as Exit and unloading
    // leave it.
    void ShowHospital();

    forms::ListBox lstHospital{*this, "lstHospital"};
    forms::CommandButton cmdView{*this, "cmdView"};
    forms::CommandButton cmdExit{*this, "cmdExit"};
    forms::Frame Frame1{*this, "Frame1"};
    forms::Label lblStation{*this, "lblStation"};
    forms::Frame Frame2{*this, "Frame2"};
    forms::Label Label2{*this, "Label2"};
    forms::Label lblWounded{*this, "lblWounded"};

protected:
    void design() override;

private:
    void lstHospital_Click();
    void lstHospital_DblClick() { cmdView_Click(); }
    void cmdView_Click();
    void cmdExit_Click();

    const crew::CrewTable& crewTable_;
    const crew::FixedTables& tables_;
    HospitalRows& rows_;
    CrewStat& frmCrewStat_;
};

}  // namespace windows
