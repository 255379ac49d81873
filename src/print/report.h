// The crew reports: the member report and the three print commands of the View menu.
//
// Each call below is one printer job, closed when it returns (also after an error). Printer
// failures are shown in a "Printer Error" message box by the innermost routine printing when
// they happen: a failed member report ends that report only, and a command goes on with its next
// position; a failure on a command's own lines ends the command.
#pragma once

namespace app {
class Program;
}

namespace print {

// Prints one member report for `position` (1..10) in `viewMode` (0 crew view, 1 hospital view),
// as the crew status window's Print button does: no confirmation. In hospital view a member who
// is not in hospital prints nothing.
void PrintMember(app::Program& program, int position, int viewMode);

// The View menu's commands; each asks "Print" OK/Cancel first and prints nothing unless OK.
void PrintActive(app::Program& program);
void PrintHospital(app::Program& program);
void PrintAll(app::Program& program);

}  // namespace print
