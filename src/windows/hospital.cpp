#include "windows/hospital.h"

#include "app/program.h"

namespace windows {

Hospital::Hospital(app::Program& program) : Form(program.app, "frmHospital"), program_(program) {}

void Hospital::design() {
    setCaption("");
}

}  // namespace windows
