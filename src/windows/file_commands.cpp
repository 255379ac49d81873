// File, Open and File, Delete.
#include "app/program.h"
#include "windows/main_menu.h"

namespace windows {

void MainMenu::mnuOpen_Click() {}

void MainMenu::mnuDelete_Click() {}

}  // namespace windows
