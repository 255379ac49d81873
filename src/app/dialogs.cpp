#include <new>

#include "app/program.h"
#include "forms/errors.h"

namespace app {

bool Program::LoadDialogs() {
    int number = 0;
    try {
        auto load = [this](forms::Form& f) {
            if (beforeLoad) beforeLoad(f);
            f.load();
        };
        load(frmGetFile);
        frmGetFile.setTag("H");
        load(frmMainMenu);
        load(frmAbout);
        load(frmCrewStat);
        load(frmHospital);
        return true;
    } catch (const forms::RuntimeError& e) {
        number = e.number();
    } catch (const std::bad_alloc&) {
        number = forms::err::OutOfMemory;
    } catch (const std::exception&) {
        number = 51;
    }
    const std::string text = number == forms::err::OutOfMemory
                                 ? "Out of Memory.  Cannot load Dialogs."
                                 : forms::standardText(number) + ".  Cannot load Dialogs.";
    msgBox(text, 0, "Dialog");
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
