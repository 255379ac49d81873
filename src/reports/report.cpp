#include "reports/report.h"

#include <array>
#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "crew/crew_table.h"
#include "crew/record.h"
#include "system/error.h"

namespace reports {

namespace {

// Every tab of the reports stands at the start of a line, so a tab to column n is n - 1 blanks.
std::string tabTo(int column) {
    return std::string(static_cast<std::size_t>(column - 1), ' ');
}

// Printer failures in the words of the reports; any other error shows its number.
std::string printerErrorText(int number) {
    switch (number) {
        case sys::err::DeviceFault:
            return "Printer is not online!";
        case sys::err::OutOfPaper:
            return "Printer is out of paper!";
        default:
            return "Cannot print. Error=" + crew::NumberText(number);
    }
}

void showPrinterError(const ReportInput& input, int number) {
    input.messages.tell(printerErrorText(number), "Printer Error");
}

// Printer failures carry their own number; the trap words any other error by the same table.
template <class Body>
void trapped(const ReportInput& input, Body body) {
    if (const auto number = sys::trapError(body)) showPrinterError(input, *number);
}

// A job's title: the save file's name and the report.
std::string jobTitle(const ReportInput& input, const std::string& report) {
    return input.file.empty() ? report : input.file + ": " + report;
}

// Tells the caller that a print routine is over.
void finished(const ReportInput& input) {
    if (input.messages.done) input.messages.done();
}

// Closes its job on every way out. On an error path that happens before the trap's message shows,
// so what was sent is handed over rather than waiting behind the message box; a failure to close
// there gives way to the error already being reported.
class OpenJob {
public:
    OpenJob(const ReportInput& input, const std::string& title)
        : job_(input.printer.startJob(jobTitle(input, title))) {}
    ~OpenJob() {
        try {
            job_->close();
        } catch (const std::exception&) {
        }
    }
    OpenJob(const OpenJob&) = delete;
    OpenJob& operator=(const OpenJob&) = delete;

    printer::PrintJob& operator*() const { return *job_; }
    printer::PrintJob* operator->() const { return job_.get(); }

private:
    std::unique_ptr<printer::PrintJob> job_;
};

// The member report without its trap, for callers that already hold the job. Each line is made
// in `text`, which a command's reports share, so that its room is allocated once.
void writeMemberReport(const ReportInput& input, printer::PrintJob& job, int position, int viewMode,
                       std::string& text) {
    const crew::CrewTable& table = input.crewTable;
    const std::optional<crew::ShownEntry> reported = reportedMember(table, position, viewMode);
    if (!reported) return;
    const crew::ShownEntry& shown = *reported;
    const crew::CrewRecord& record = table(shown.entry);
    const crew::FixedTables& tables = input.tables;

    job.checkReady();
    // Every line of the report is made in the one buffer in place: the tab to column 10 and the
    // label, then the value.
    constexpr std::string_view indent = "         ";
    text.clear();
    const auto labelled = [&](std::string_view label) -> std::string& {
        // Every line made in it begins with the indent's blanks at least: they stay.
        if (text.size() < indent.size()) {
            text.assign(indent);
        } else {
            text.resize(indent.size());
        }
        return text.append(label);
    };
    for (int i = 0; i < 3; ++i)
        job.writeLine("");
    crew::appendRankAndName(labelled("      RANK/NAME: "), record, tables);
    job.writeLine(text);
    job.writeLine(labelled("ASSIGNED ").append(input.bomberLine));
    job.writeLine(labelled("       POSITION: ").append(crew::positionName(position, tables)));
    job.writeLine(labelled(StatusLabel).append(shown.reportStatus));
    crew::appendNumberText(labelled(MissionsLabel), crew::Missions(record));
    job.writeLine(text);
    for (const ReportedSkill& skill : ReportedSkills) {
        const int value = crew::score(record, skill.field);
        crew::appendSkillText(labelled(skill.label), value, skill.field);
        job.writeLine(text);
    }
    job.writeLine("");
    job.writeLine(labelled("         MEDALS:"));
    if (crew::Medals(record) == 0) {
        job.writeLine(text.assign(12, ' ').append("None"));
    } else {
        std::array<std::string_view, 8> medals;
        const std::size_t count = crew::medalNames(record, tables, medals);
        for (std::size_t i = 0; i < count; ++i)
            job.writeLine(text.assign(17, ' ').append(medals[i]));
    }
    if (input.pageBreak && input.pageBreak()) job.formFeed();
}

// Ends a command quietly once its printer has stopped taking data: the stall has been reported
// once, and every further report would only report it again. Not an error, so no trap takes it.
struct CommandGivenUp {};

// A member report as a command prints it: its own trap ends the report and lets the command go
// on with its next position, unless the printer stalled, which ends the command.
void memberReport(const ReportInput& input, printer::PrintJob& job, int position, int viewMode,
                  std::string& text) {
    trapped(input, [&] { writeMemberReport(input, job, position, viewMode, text); });
    if (job.stalled()) throw CommandGivenUp{};
}

// The frame of the three commands: the confirmation, one printer job for the whole series, and
// the command's own trap, which ends the command at the first failure that reaches it.
template <class Body>
void printCommand(const ReportInput& input, const std::string& question, const std::string& title,
                  Body body) {
    try {
        trapped(input, [&] {
            if (!input.messages.ask(question, "Print")) return;
            const OpenJob job(input, title);
            job->checkReady();
            body(*job);
            job->close();
        });
    } catch (const CommandGivenUp&) {
    }
    finished(input);
}

}  // namespace

std::optional<crew::ShownEntry> reportedMember(const crew::CrewTable& table, int position,
                                               int viewMode) {
    if (viewMode == crew::HospitalView && !crew::InHospital(table(position))) return std::nullopt;
    return crew::ShownMember(table, position, viewMode);
}

void PrintMember(const ReportInput& input, int position, int viewMode) {
    trapped(input, [&] {
        const OpenJob job(input, "crew report, " + crew::positionName(position, input.tables));
        std::string text;
        trapped(input, [&] { writeMemberReport(input, *job, position, viewMode, text); });
        job->close();
    });
    finished(input);
}

void printActive(const ReportInput& input) {
    printCommand(input, "Print Active Crew Members?", "active crew", [&](printer::PrintJob& job) {
        std::string text;
        job.writeLine("");
        for (int position = 1; position <= 10; ++position)
            memberReport(input, job, position, crew::CrewView, text);
    });
}

void printHospital(const ReportInput& input) {
    printCommand(input, "Print Entire Hospital?", "hospital roster", [&](printer::PrintJob& job) {
        std::string text;
        job.writeLine("");
        for (int position = 1; position <= 10; ++position)
            memberReport(input, job, position, crew::HospitalView, text);
    });
}

void printAll(const ReportInput& input) {
    printCommand(input, "Print All Crew Members?", "all crew", [&](printer::PrintJob& job) {
        std::string text;
        job.writeLine("");
        job.writeLine(tabTo(8) + "ACTIVE CREW:");
        for (int position = 1; position <= 10; ++position)
            memberReport(input, job, position, crew::CrewView, text);
        job.writeLine("");
        job.writeLine("");
        job.writeLine(tabTo(8) + "HOSPITAL ROSTER:");
        for (int position = 1; position <= 10; ++position)
            memberReport(input, job, position, crew::HospitalView, text);
        job.writeLine("");
    });
}

}  // namespace reports
