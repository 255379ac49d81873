#include "app/shell_reports.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "crew/bomber_line.h"
#include "crew/crew_table.h"
#include "crew/save_file.h"
#include "crew/tables.h"
#include "printer/print_log.h"
#include "reports/report.h"
#include "reports/report_data.h"
#include "system/error.h"
#include "system/path.h"
#include "text/cp437.h"
#include "text/printable.h"

namespace app {

namespace {

// A name from outside (a file named on the command line, a destination from the environment)
// as it stands in a fault's line: no control byte reaches the terminal, and a long name is cut
// so that what follows it, the reason, stays on the line.
std::string shownName(std::string_view name) {
    return text::printable(name, 256);
}

}  // namespace

std::string jobTitleName(const std::string& file) {
    return text::printable(sys::lastPart(file), 128);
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

ShellOutcome loadForReport(const ShellReport& request, LoadedSave& save) {
    ShellOutcome outcome;
    const std::string fault =
        crew::loadSaveFileAsNamed(request.file, save.crewTable, save.image, save.bomberName);
    if (!fault.empty()) {
        outcome.status = 1;
        outcome.errors.push_back(fileFaultLine(request.file, fault));
    }
    return outcome;
}

const crew::FixedTables& reportTables() {
    static const crew::FixedTables tables = crew::fillTables();
    return tables;
}

ShellOutcome runShellReport(const ShellReport& request, printer::Printer& printer) {
    LoadedSave save;
    const ShellOutcome loaded = loadForReport(request, save);
    if (loaded.status != 0) return loaded;
    return printLoaded(request, save, printer);
}

ShellOutcome printLoaded(const ShellReport& request, const LoadedSave& save,
                         printer::Printer& printer) {
    const crew::FixedTables& tables = reportTables();
    ShellOutcome outcome;
    const crew::CrewTable& crewTable = save.crewTable;

    printer::PrintLog log(printer);
    const reports::Messages messages{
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
    const reports::ReportInput input{
        .crewTable = crewTable,
        .tables = tables,
        .bomberLine = std::string(crew::bomberLine(crew::bomberCaption(save.bomberName))),
        .pageBreak = [&] { return request.pageBreak; },
        .printer = log,
        .messages = messages,
        .file = jobTitleName(request.file)};
    switch (request.kind) {
        case ReportKind::Active:
            reports::printActive(input);
            break;
        case ReportKind::Hospital:
            reports::printHospital(input);
            break;
        case ReportKind::All:
            reports::printAll(input);
            break;
    }
    outcome.sent = log.sentLines(shownName);
    for (const std::string& line : log.waitingLines(shownName))
        outcome.errors.push_back(fileFaultLine(request.file, line));
    for (const std::string& line : log.keptBackLines(shownName))
        outcome.errors.push_back(fileFaultLine(request.file, line));
    return outcome;
}

ShellOutcome loadComparedSave(const std::string& file, ComparedSave& save) {
    LoadedSave loaded;
    ShellOutcome outcome = loadForReport({.file = file}, loaded);
    if (outcome.status != 0) return outcome;
    save.crewTable = loaded.crewTable;
    save.bomber = reports::reportText(crew::bomberShownName(loaded.bomberName));
    return outcome;
}

}  // namespace app
