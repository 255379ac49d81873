/*
 * Gives the main window its starting state and runs its report commands, each building its input
 * afresh through links_.reportInput() at the click.
 */
#include "windows/main_menu.h"

#include "crew/bomber_line.h"
#include "forms/application.h"
#include "reports/report.h"
#include "text/cp437.h"

namespace windows {

// Each item's Click is wired where the item is declared (main_menu.h).
MainMenu::MainMenu(forms::Application& app, MainMenuLinks links)
    : Form(app, "frmMainMenu"), links_(std::move(links)) {}

void MainMenu::design() {
    setDesign({.caption = "BOMBER:", .left = 2, .top = 1, .width = 76, .height = 23});
    // No crew is loaded yet, so View stays off until a successful Open enables it.
    mnuView.setEnabled(false);
}

std::string MainMenu::bomberLine() const {
    // Before the first Open the caption converted here is the bare "BOMBER:" set in design().
    return std::string(crew::bomberLine(text::toCp437(caption())));
}

void MainMenu::mnuPageBreak_Click() {
    mnuPageBreak.setChecked(!mnuPageBreak.checked());
}

void MainMenu::mnuPrintActive_Click() {
    reports::printActive(links_.reportInput());
}
void MainMenu::mnuPrintHospital_Click() {
    reports::printHospital(links_.reportInput());
}
void MainMenu::mnuPrintAll_Click() {
    reports::printAll(links_.reportInput());
}

}  // namespace windows
