#include "filedlg/get_file.h"

#include "app/program.h"

namespace filedlg {

GetFile::GetFile(app::Program& program) : Form(program.app, "frmGetFile"), program_(program) {}

void GetFile::design() {
    setCaption("");
}

}  // namespace filedlg
