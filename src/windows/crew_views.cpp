// The View commands that show the crew: a position's status window and the hospital.
#include "crew/crew_table.h"
#include "windows/crew_stat.h"
#include "windows/hospital.h"
#include "windows/main_menu.h"
#include "windows/window_list.h"

namespace windows {

void MainMenu::viewPosition(int position) {
    links_.windows.frmCrewStat.ShowCrewStatus(position, crew::CrewView);
}

void MainMenu::mnuHospital_Click() {
    links_.windows.frmHospital.ShowHospital();
}

}  // namespace windows
