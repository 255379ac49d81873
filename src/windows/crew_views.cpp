// File, About and the View commands that show the crew.
#include "app/program.h"
#include "windows/main_menu.h"

namespace windows {

void MainMenu::mnuAbout_Click() {}

void MainMenu::ViewPosition(int) {}

void MainMenu::mnuHospital_Click() {}

}  // namespace windows
