#include "windows/crew_stat.h"

#include "app/program.h"

namespace windows {

CrewStat::CrewStat(app::Program& program) : Form(program.app, "frmCrewStat"), program_(program) {}

void CrewStat::design() {
    setCaption("");
}

}  // namespace windows
