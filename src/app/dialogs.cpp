#include "app/program.h"
#include "forms/errors.h"

namespace app {

bool Program::LoadDialogs() {
    const auto failure = forms::trapError([this] {
        auto load = [this](forms::Form& f) {
            if (beforeLoad) beforeLoad(f);
            f.load();
        };
        load(frmGetFile);
        frmGetFile.keepLoaded();
        load(frmMainMenu);
        load(frmAbout);
        load(frmCrewStat);
        load(frmHospital);
    });
    if (!failure) return true;
    const int number = *failure;
    const std::string text = number == forms::err::OutOfMemory
                                 ? "Out of Memory.  Cannot load Dialogs."
                                 : forms::standardText(number) + ".  Cannot load Dialogs.";
    msgBox(text, forms::msgbox::OkOnly, "Dialog");
    return false;
}

void Program::CloseDialogs() {
    frmGetFile.unload();
    frmMainMenu.unload();
    frmAbout.unload();
    frmCrewStat.unload();
    frmHospital.unload();
}

}  // namespace app
