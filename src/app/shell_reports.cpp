#include "app/shell_reports.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "app/report_formats.h"
#include "crew/crew_table.h"
#include "crew/save_file.h"
#include "crew/tables.h"
#include "print/report.h"
#include "print/report_data.h"
#include "printer/print_log.h"
#include "system/error.h"
#include "system/path.h"
#include "term/terminal_error.h"
#include "text/cp437.h"

namespace app {

namespace {

// A name from outside (a file named on the command line, a destination from the environment)
// as it stands in a fault's line: no control byte reaches the terminal, and a long name is cut
// so that what follows it, the reason, stays on the line.
std::string shownName(std::string_view name) {
    return term::printable(name, 256);
}

}  // namespace

std::string jobTitleName(const std::string& file) {
    return term::printable(sys::lastPart(file), 128);
}

namespace {

std::string fileFaultLine(const std::string& file, const std::string& why) {
    return shownName(file) + ": " + why;
}

// stat(2) of a file named as given: the standard text of its failure, "" when it is there.
std::string statFault(const std::string& file, struct stat& info) {
    if (::stat(file.c_str(), &info) == 0) return {};
    return sys::standardText(sys::errorNumberFromErrno(errno));
}

}  // namespace

std::string missingFileText(const std::string& file) {
    struct stat info {};
    return statFault(file, info);
}

namespace {

// A save file loaded for a command-line report.
struct LoadedSave {
    crew::CrewTable crewTable;
    // The bomber line as the menu's reports read it back from the main window's caption.
    std::string bomberLine;
};

// Loads the file named in `request` into `save`; a fault is the outcome's status and line.
ShellOutcome loadForReport(const ShellReport& request, LoadedSave& save) {
    ShellOutcome outcome;
    const auto fileFault = [&](const std::string& why) {
        outcome.status = 1;
        outcome.errors.push_back(fileFaultLine(request.file, why));
        return outcome;
    };
    struct stat info {};
    if (const std::string missing = statFault(request.file, info); !missing.empty()) {
        return fileFault(missing);
    }
    if (S_ISDIR(info.st_mode)) return fileFault("is a directory, not a save file");
    const crew::LoadResult loaded = crew::LoadSaveFile("", request.file, save.crewTable);
    if (!loaded) return fileFault(loaded.failure);
    const std::string caption =
        std::string(print::BomberCaption) + text::fromCp437(*loaded.bomberName);
    save.bomberLine = text::toCp437(std::string_view(caption).substr(0, caption.find('\0')));
    return outcome;
}

// The fixed tables, filled at the first report of a command and only read afterwards.
const crew::FixedTables& fixedTables() {
    static const crew::FixedTables tables = crew::fillTables();
    return tables;
}

}  // namespace

ShellOutcome runShellReport(const ShellReport& request, sys::Printer& printer) {
    const crew::FixedTables& tables = fixedTables();
    LoadedSave save;
    ShellOutcome outcome = loadForReport(request, save);
    if (outcome.status != 0) return outcome;
    const crew::CrewTable& crewTable = save.crewTable;

    sys::PrintLog log(printer);
    const print::Messages messages{
        .tell =
            [&](const std::string& text, const std::string& /*title*/) {
                std::string line = log.faultLine(text, shownName);
                // A job the printer failed after the spooler took it: which file's it was.
                if (log.faultAfterHandover()) line = fileFaultLine(request.file, line);
                // The reports repeat a lasting failure for every member; once says it here.
                if (outcome.errors.empty() || outcome.errors.back() != line) {
                    outcome.errors.push_back(std::move(line));
                }
                outcome.status = 3;
            },
        .ask = [](const std::string& /*question*/, const std::string& /*title*/) { return true; }};
    const print::ReportInput input{.crewTable = crewTable,
                                   .tables = tables,
                                   .bomberLine = save.bomberLine,
                                   .pageBreak = [&] { return request.pageBreak; },
                                   .printer = log,
                                   .messages = messages,
                                   .file = jobTitleName(request.file)};
    switch (request.kind) {
        case ReportKind::Active:
            print::printActive(input);
            break;
        case ReportKind::Hospital:
            print::printHospital(input);
            break;
        case ReportKind::All:
            print::printAll(input);
            break;
    }
    outcome.sent = log.sentLines(shownName);
    for (const std::string& line : log.waitingLines(shownName))
        outcome.errors.push_back(fileFaultLine(request.file, line));
    for (const std::string& line : log.keptBackLines(shownName))
        outcome.errors.push_back(fileFaultLine(request.file, line));
    return outcome;
}

ShellOutcome runDataReport(const ShellReport& request, DataForm form, std::string& out) {
    const crew::FixedTables& tables = fixedTables();
    LoadedSave save;
    ShellOutcome outcome = loadForReport(request, save);
    if (outcome.status != 0) return outcome;

    std::vector<print::MemberData> crewMembers;
    std::vector<print::MemberData> hospitalMembers;
    SaveReport report{.file = request.file,
                      .bomber = print::reportText(
                          std::string_view(save.bomberLine).substr(print::BomberCaption.size()))};
    if (request.kind != ReportKind::Hospital) {
        crewMembers = print::reportMembers(save.crewTable, tables, crew::CrewView);
        report.crew = &crewMembers;
    }
    if (request.kind != ReportKind::Active) {
        hospitalMembers = print::reportMembers(save.crewTable, tables, crew::HospitalView);
        report.hospital = &hospitalMembers;
    }
    out += form == DataForm::Json ? jsonLine(report) : csvRows(report);
    return outcome;
}

ShellOutcome loadComparedSave(const std::string& file, ComparedSave& save) {
    LoadedSave loaded;
    ShellOutcome outcome = loadForReport({.file = file}, loaded);
    if (outcome.status != 0) return outcome;
    save.crewTable = loaded.crewTable;
    save.bomber =
        print::reportText(std::string_view(loaded.bomberLine).substr(print::BomberCaption.size()));
    return outcome;
}

const crew::FixedTables& reportTables() {
    return fixedTables();
}

}  // namespace app
