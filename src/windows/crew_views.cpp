// File, About and the View commands that show the crew.
#include "app/program.h"
#include "crew/crew_table.h"
#include "forms/command_button.h"
#include "windows/main_menu.h"

namespace windows {

void MainMenu::mnuAbout_Click() {
    auto& ok = program_.frmAbout.controlAs<forms::CommandButton>("CMDOK");
    ok.setDefault(true);
    ok.setCancel(true);
    program_.frmAbout.show(forms::ShowMode::Modal);
}

void MainMenu::ViewPosition(int position) {
    program_.frmCrewStat.ShowCrewStatus(position, crew::CrewView);
}

void MainMenu::mnuHospital_Click() {
    program_.frmHospital.ShowHospital();
}

}  // namespace windows
