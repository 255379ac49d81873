// The crew reports: the member report and the three print commands of the View menu.
#pragma once

namespace app {
class Program;
}

namespace print {

// Prints one member report for `position` (1..10) in `viewMode` (0 crew view, 1 hospital view).
void PrintMember(app::Program& program, int position, int viewMode);

void PrintActive(app::Program& program);
void PrintHospital(app::Program& program);
void PrintAll(app::Program& program);

}  // namespace print
