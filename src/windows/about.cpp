#include "windows/about.h"

#include "app/program.h"

namespace windows {

About::About(app::Program& program) : Form(program.app, "frmAbout"), program_(program) {}

void About::design() {
    setCaption("");
}

}  // namespace windows
