#include "windows/main_menu.h"

#include "forms/application.h"
#include "print/report.h"
#include "text/cp437.h"

namespace windows {

MainMenu::MainMenu(forms::Application& app, MainMenuLinks links)
    : Form(app, "frmMainMenu"), links_(std::move(links)) {
    mnuOpen.onClick = [this] { mnuOpen_Click(); };
    mnuDelete.onClick = [this] { mnuDelete_Click(); };
    mnuAbout.onClick = [this] { mnuAbout_Click(); };
    mnuExit.onClick = [this] { mnuExit_Click(); };
    forms::MenuItem* positions[] = {&mnuBomb,  &mnuNav,  &mnuPilot, &mnuCopilot, &mnuEngTop,
                                    &mnuRadio, &mnuBall, &mnuLeft,  &mnuRight,   &mnuTail};
    for (int k = 1; k <= 10; ++k)
        positions[k - 1]->onClick = [this, k] { viewPosition(k); };
    mnuHospital.onClick = [this] { mnuHospital_Click(); };
    mnuPrintActive.onClick = [this] { mnuPrintActive_Click(); };
    mnuPrintHospital.onClick = [this] { mnuPrintHospital_Click(); };
    mnuPrintAll.onClick = [this] { mnuPrintAll_Click(); };
    mnuPageBreak.onClick = [this] { mnuPageBreak_Click(); };
}

void MainMenu::design() {
    setDesign({.caption = "BOMBER:", .left = 2, .top = 1, .width = 76, .height = 23});
    mnuView.setEnabled(false);
}

std::string MainMenu::bomberLine() const {
    const std::string& text = caption();
    return text::toCp437(std::string_view(text).substr(0, text.find('\0')));
}

void MainMenu::mnuExit_Click() {
    app().end(0);
}

void MainMenu::mnuPageBreak_Click() {
    mnuPageBreak.setChecked(!mnuPageBreak.checked());
}

void MainMenu::mnuPrintActive_Click() {
    print::printActive(links_.reportInput());
}
void MainMenu::mnuPrintHospital_Click() {
    print::printHospital(links_.reportInput());
}
void MainMenu::mnuPrintAll_Click() {
    print::printAll(links_.reportInput());
}

}  // namespace windows
