// The crew reports: the member report and the three print commands of the View menu.
//
// Each call below is one printer job, closed when it returns (also after an error). Printer
// failures are shown in a "Printer Error" message box by the innermost routine printing when
// they happen: a failed member report ends that report only, and a command goes on with its next
// position; a failure on a command's own lines ends the command.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "crew/crew_table.h"
#include "crew/tables.h"
#include "printer/printer.h"

namespace reports {

// How the reports talk to the user: `tell` shows a text under a title with OK alone, `ask` puts
// a question under a title with OK and Cancel and gives true for OK.
// `done`, when set, is called once a print routine is over, every message of it shown.
struct Messages {
    std::function<void(const std::string& text, const std::string& title)> tell;
    std::function<bool(const std::string& question, const std::string& title)> ask;
    std::function<void()> done = {};
};

// Everything a report is made from, gathered by the program at the moment of printing.
struct ReportInput {
    const crew::CrewTable& crewTable;
    const crew::FixedTables& tables;
    // The main window's caption ("BOMBER: " and the bomber's name) as the save file's bytes, up
    // to its first NUL: the line every report is ASSIGNED to.
    std::string bomberLine;
    // The page-break setting, read afresh at the end of every member report: true puts a form
    // feed after it.
    std::function<bool()> pageBreak;
    printer::Printer& printer;
    const Messages& messages;
    // The save file's name, which every job's title begins with ("TEASPOON.BSG: all crew"), so
    // that the jobs of two saves can be told apart in a queue; "" for none.
    std::string file = {};
};

// The seven scores in the order a member report lists them, each with its label there and the
// key the command line's JSON gives it.
struct ReportedSkill {
    std::string_view label;
    std::string_view key;
    crew::Skill field;
};
inline constexpr std::array<ReportedSkill, 7> ReportedSkills = {{
    {"         MORALE: ", "morale", crew::Skill::Morale},
    {"         HEALTH: ", "health", crew::Skill::Health},
    {"        MEDICAL: ", "medical", crew::Skill::Medical},
    {"     NAVIGATION: ", "navigation", crew::Skill::Navigation},
    {"       PILOTING: ", "piloting", crew::Skill::Piloting},
    {"        BOMBING: ", "bombing", crew::Skill::Bombing},
    {"        GUNNERY: ", "gunnery", crew::Skill::Gunnery},
}};

// The labels of the member report's status and missions lines, as wide as the scores' labels.
inline constexpr std::string_view StatusLabel = "         STATUS: ";
inline constexpr std::string_view MissionsLabel = "       MISSIONS: ";

// Whom a report shows for `position` (1..10) in `viewMode`: the record ShownMember chooses, or
// nothing where the hospital view leaves out a member who is not in hospital.
std::optional<crew::ShownEntry> reportedMember(const crew::CrewTable& table, int position,
                                               int viewMode);

// Prints one member report for `position` (1..10) in `viewMode` (0 crew view, 1 hospital view),
// as the crew status window's Print button does: no confirmation. In hospital view a member who
// is not in hospital prints nothing.
void PrintMember(const ReportInput& input, int position, int viewMode);

// The View menu's commands; each asks "Print" OK/Cancel first and prints nothing unless OK.
void printActive(const ReportInput& input);
void printHospital(const ReportInput& input);
void printAll(const ReportInput& input);

}  // namespace reports
