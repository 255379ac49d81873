// File, About and the View commands that show the crew.
#include "crew/crew_table.h"
#include "windows/about.h"
#include "windows/crew_stat.h"
#include "windows/hospital.h"
#include "windows/main_menu.h"
#include "windows/window_list.h"

namespace windows {

void MainMenu::mnuAbout_Click() {
    About& about = links_.windows.frmAbout;
    about.cmdOK.setDefault(true);
    about.cmdOK.setCancel(true);
    about.show(forms::ShowMode::Modal);
}

void MainMenu::viewPosition(int position) {
    links_.windows.frmCrewStat.ShowCrewStatus(position, crew::CrewView);
}

void MainMenu::mnuHospital_Click() {
    links_.windows.frmHospital.ShowHospital();
}

}  // namespace windows
