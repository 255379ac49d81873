/*
 * Loads the forms in the window list's order, turning the first error into a message box and a
 * false result, and unloads them again.
 */
#include "app/program.h"
#include "forms/errors.h"

namespace app {

bool Program::LoadDialogs() {
    const auto failure = forms::trapError([this] {
        for (forms::Form* f : windowList.inLoadOrder()) {
            // Inside the trap, so an error from this optional hook is reported like one from load
            // itself.
            if (beforeLoad) beforeLoad(*f);
            f->load();
            // The file dialog keeps its directory and pattern from one use to the next.
            if (f == &frmGetFile) frmGetFile.keepLoaded();
        }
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
    // Runs in load order, not reversed, and untrapped: an error from unload reaches the caller.
    for (forms::Form* f : windowList.inLoadOrder())
        f->unload();
}

}  // namespace app
