#include "app/shell_reports.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "crew/crew_table.h"
#include "crew/save_file.h"
#include "crew/tables.h"
#include "print/report.h"
#include "system/error.h"
#include "text/cp437.h"

namespace app {

namespace {

// Passes every job on and remembers where the last one went, for a message that names it.
class WatchedPrinter : public sys::Printer {
public:
    explicit WatchedPrinter(sys::Printer& printer) : printer_(printer) {}
    std::unique_ptr<sys::PrintJob> startJob(const std::string& title) override {
        auto job = printer_.startJob(title);
        destination_ = job->destination();
        return job;
    }
    const sys::PrintJob::Destination& destination() const { return destination_; }

private:
    sys::Printer& printer_;
    sys::PrintJob::Destination destination_;
};

// A printer message as one line that says where the report was going.
std::string printerFault(const std::string& message, const sys::PrintJob::Destination& where) {
    if (!where.known) return "no printer named " + where.name + "; `lpstat -e` lists them";
    if (where.name.empty()) return message + " (no print queue and no parallel port)";
    return message + " (" + where.name + ")";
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

ShellOutcome runShellReport(const ShellReport& request, sys::Printer& printer) {
    ShellOutcome outcome;
    const auto fileFault = [&](const std::string& why) {
        outcome.status = 1;
        outcome.errors.push_back(request.file + ": " + why);
        return outcome;
    };
    struct stat info {};
    if (const std::string missing = statFault(request.file, info); !missing.empty()) {
        return fileFault(missing);
    }
    if (S_ISDIR(info.st_mode)) return fileFault("is a directory, not a save file");
    const crew::FixedTables tables = crew::fillTables();
    crew::CrewTable crewTable;
    const crew::LoadResult loaded = crew::LoadSaveFile("", request.file, crewTable);
    if (!loaded) return fileFault(loaded.failure);

    // The bomber line as the menu's reports read it back from the main window's caption.
    const std::string caption = "BOMBER: " + text::fromCp437(*loaded.bomberName);
    WatchedPrinter watched(printer);
    const print::Messages messages{
        .tell =
            [&](const std::string& text, const std::string& /*title*/) {
                std::string line = printerFault(text, watched.destination());
                // The reports repeat a lasting failure for every member; once says it here.
                if (outcome.errors.empty() || outcome.errors.back() != line) {
                    outcome.errors.push_back(std::move(line));
                }
                outcome.status = 3;
            },
        .ask = [](const std::string& /*question*/, const std::string& /*title*/) { return true; }};
    const print::ReportInput input{
        .crewTable = crewTable,
        .tables = tables,
        .bomberLine = text::toCp437(std::string_view(caption).substr(0, caption.find('\0'))),
        .pageBreak = [&] { return request.pageBreak; },
        .printer = watched,
        .messages = messages};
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
    return outcome;
}

}  // namespace app
