// File, About and the View commands that show the crew.
#include "crew/crew_table.h"
#include "windows/about.h"
#include "windows/crew_stat.h"
#include "windows/hospital.h"
#include "windows/main_menu.h"

namespace windows {

void MainMenu::mnuAbout_Click() {
    About& about = links_.frmAbout;
    about.cmdOK.setDefault(true);
    about.cmdOK.setCancel(true);
    about.show(forms::ShowMode::Modal);
}

void MainMenu::viewPosition(int position) {
    links_.frmCrewStat.ShowCrewStatus(position, crew::CrewView);
}

void MainMenu::mnuHospital_Click() {
    links_.frmHospital.ShowHospital();
}

}  // namespace windows
