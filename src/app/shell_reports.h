// The reports as the command line makes them: a save file named on the command line, one of the
// View menu's three print commands without its question, and the report either kept whole for
// standard output or sent to the machine's printer. The reports themselves are the menu's.
#pragma once

#include <string>
#include <vector>

#include "crew/crew_table.h"
#include "crew/save_file.h"
#include "crew/tables.h"
#include "printer/printer.h"

namespace app {

enum class ReportKind { Active, Hospital, All };

struct ShellReport {
    ReportKind kind = ReportKind::Active;
    bool pageBreak = false;
    std::string file;  // as given on the command line
};

// What a command-line report came to: the exit status (0; 1 the file could not be loaded; 3 the
// printer failed); the lines for standard error, each without "z38: " and its line end, and
// each fit for a terminal already (names from outside escaped and cut, the reason kept); and for
// standard output where the printed report went, a line per job as lp says it.
struct ShellOutcome {
    int status = 0;
    std::vector<std::string> errors;
    std::vector<std::string> sent;
};

// A save file loaded for a command-line report.
struct LoadedSave {
    crew::CrewTable crewTable;
    std::string bomberName;  // BomberName: its 16 bytes as they stand
    crew::SaveImage image;   // the file's bytes, their room kept for the next file's
};

// The fixed tables, filled at the first report of a command and only read afterwards.
const crew::FixedTables& reportTables();

// Loads the file named in `request`, as given: a pipe or a shell's <(...) is read as a file
// is. A fault is the outcome's status 1 and its line.
ShellOutcome loadForReport(const ShellReport& request, LoadedSave& save);

// Prints the report of a loaded save to `printer`, as the menu prints it; the outcome of the
// printing.
ShellOutcome printLoaded(const ShellReport& request, const LoadedSave& save,
                         printer::Printer& printer);

// Loads the file and prints the report to `printer`: the machine's printer, or a
// printer::TextPrinter whose text is the report for standard output once the status is 0.
ShellOutcome runShellReport(const ShellReport& request, printer::Printer& printer);

// A save file as the report of what changed between saves reads it: the crew, and the bomber's
// name as the reports show it.
struct ComparedSave {
    crew::CrewTable crewTable;
    std::string bomber;
};

// Loads the file as the other reports do; on a fault `save` is left as it was.
ShellOutcome loadComparedSave(const std::string& file, ComparedSave& save);

// The save file's name as the title of a print job names it: its last part, escaped.
std::string jobTitleName(const std::string& file);

// The standard text of the error that keeps a file named on the command line from being opened
// at all, "" when it is there. The name is used as given: the shell has matched it already, so
// it never stands for a file whose name differs in case.
std::string missingFileText(const std::string& file);

}  // namespace app
