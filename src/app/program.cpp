#include "app/program.h"

#include "forms/settings.h"

namespace app {

Program::Program(forms::Backend& backend, sys::Printer& printer_, std::string startDirectory_)
    : app(backend),
      tables(crew::fillTables()),
      printer(printer_),
      startDirectory(std::move(startDirectory_)),
      frmGetFile(*this),
      frmMainMenu(*this),
      frmAbout(*this),
      frmCrewStat(*this),
      frmHospital(*this) {}

Program::~Program() = default;

int Program::run() {
    DialogsLoaded = LoadDialogs();
    if (!DialogsLoaded) return 1;
    app.setSetting(forms::setting::ActiveTitleBack, 5);
    app.setSetting(forms::setting::DesktopBack, 1);
    frmMainMenu.show(forms::ShowMode::Modal);
    CloseDialogs();
    return 0;
}

}  // namespace app
