#include "print/report.h"

#include <cstddef>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "app/program.h"
#include "crew/crew_table.h"
#include "crew/record.h"
#include "forms/errors.h"
#include "forms/menu.h"
#include "text/cp437.h"

namespace print {

namespace {

// Every tab of the reports stands at the start of a line, so a tab to column n is n - 1 blanks.
std::string tabTo(int column) {
    return std::string(static_cast<std::size_t>(column - 1), ' ');
}

// Printer failures in the words of the reports; any other error shows its number.
std::string printerErrorText(int number) {
    switch (number) {
        case forms::err::DeviceFault:
            return "Printer is not online!";
        case forms::err::OutOfPaper:
            return "Printer is out of paper!";
        default:
            return "Cannot print. Error=" + crew::NumberText(number);
    }
}

void showPrinterError(app::Program& program, int number) {
    program.msgBox(printerErrorText(number), forms::msgbox::OkOnly, "Printer Error");
}

// Printer failures carry their own number; the trap words any other error by the same table.
template <class Body>
void trapped(app::Program& program, Body body) {
    if (const auto number = forms::trapError(body)) showPrinterError(program, *number);
}

// The bomber's name lives only in the main window's caption; its fill bytes past the first NUL
// are not part of the name. The caption is text, the printer wants the save file's bytes back.
std::string bomberLine(app::Program& program) {
    const std::string& caption = program.frmMainMenu.caption();
    return text::toCp437(std::string_view(caption).substr(0, caption.find('\0')));
}

// Closes its job on every way out. On an error path that happens before the trap's message shows,
// so what was sent is handed over rather than waiting behind the message box; a failure to close
// there gives way to the error already being reported.
class OpenJob {
public:
    OpenJob(app::Program& program, const std::string& title)
        : job_(program.printer.startJob(title)) {}
    ~OpenJob() {
        try {
            job_->close();
        } catch (const std::exception&) {
        }
    }
    OpenJob(const OpenJob&) = delete;
    OpenJob& operator=(const OpenJob&) = delete;

    sys::PrintJob& operator*() const { return *job_; }
    sys::PrintJob* operator->() const { return job_.get(); }

private:
    std::unique_ptr<sys::PrintJob> job_;
};

// The member report without its trap, for callers that already hold the job.
void writeMemberReport(app::Program& program, sys::PrintJob& job, int position, int viewMode) {
    const crew::CrewTable& table = program.CrewTable;
    if (viewMode == crew::HospitalView && !crew::InHospital(table(position))) return;
    const crew::ShownEntry shown = crew::ShownMember(table, position, viewMode);
    const crew::CrewRecord& record = table(shown.entry);
    const crew::FixedTables& tables = program.tables;

    job.checkReady();
    const std::string indent = tabTo(10);
    auto line = [&](std::string_view label, const std::string& value) {
        job.writeLine(indent + std::string(label) + value);
    };
    auto skill = [&](std::string_view label, crew::Skill field) {
        line(label, crew::SkillText(crew::score(record, field), field));
    };
    for (int i = 0; i < 3; ++i)
        job.writeLine("");
    line("      RANK/NAME: ", crew::RankAndName(record, tables));
    line("ASSIGNED ", bomberLine(program));
    line("       POSITION: ", crew::positionName(position, tables));
    line("         STATUS: ", shown.reportStatus);
    line("       MISSIONS: ", crew::NumberText(crew::Missions(record)));
    skill("         MORALE: ", crew::Skill::Morale);
    skill("         HEALTH: ", crew::Skill::Health);
    skill("        MEDICAL: ", crew::Skill::Medical);
    skill("     NAVIGATION: ", crew::Skill::Navigation);
    skill("       PILOTING: ", crew::Skill::Piloting);
    skill("        BOMBING: ", crew::Skill::Bombing);
    skill("        GUNNERY: ", crew::Skill::Gunnery);
    job.writeLine("");
    line("         MEDALS:", "");
    if (crew::Medals(record) == 0) {
        job.writeLine(tabTo(13) + "None");
    } else {
        for (const std::string& medal : crew::MedalList(record, tables))
            job.writeLine(tabTo(18) + medal);
    }
    // Read at the end of every report, so a change of the setting shows from the next report on.
    if (program.frmMainMenu.controlAs<forms::MenuItem>("MNUPAGEBREAK").checked()) {
        job.writeLine("\f");
    }
}

// Ends a command quietly once its printer has stopped taking data: the stall has been reported
// once, and every further report would only report it again. Not an error, so no trap takes it.
struct CommandGivenUp {};

// A member report as a command prints it: its own trap ends the report and lets the command go
// on with its next position, unless the printer stalled, which ends the command.
void memberReport(app::Program& program, sys::PrintJob& job, int position, int viewMode) {
    trapped(program, [&] { writeMemberReport(program, job, position, viewMode); });
    if (job.stalled()) throw CommandGivenUp{};
}

// The frame of the three commands: the confirmation, one printer job for the whole series, and
// the command's own trap, which ends the command at the first failure that reaches it.
template <class Body>
void printCommand(app::Program& program, const std::string& question, const std::string& title,
                  Body body) {
    try {
        trapped(program, [&] {
            if (program.msgBox(question, forms::msgbox::OkCancel, "Print") != forms::msgbox::Ok) {
                return;
            }
            const OpenJob job(program, title);
            job->checkReady();
            body(*job);
            job->close();
        });
    } catch (const CommandGivenUp&) {
    }
}

}  // namespace

void PrintMember(app::Program& program, int position, int viewMode) {
    trapped(program, [&] {
        const OpenJob job(program, "Crew report: " + crew::positionName(position, program.tables));
        trapped(program, [&] { writeMemberReport(program, *job, position, viewMode); });
        job->close();
    });
}

void PrintActive(app::Program& program) {
    printCommand(program, "Print Active Crew Members?", "Active crew", [&](sys::PrintJob& job) {
        job.writeLine("");
        for (int position = 1; position <= 10; ++position)
            memberReport(program, job, position, crew::CrewView);
    });
}

void PrintHospital(app::Program& program) {
    printCommand(program, "Print Entire Hospital?", "Hospital roster", [&](sys::PrintJob& job) {
        job.writeLine("");
        for (int position = 1; position <= 10; ++position)
            memberReport(program, job, position, crew::HospitalView);
    });
}

void PrintAll(app::Program& program) {
    printCommand(program, "Print All Crew Members?", "All crew", [&](sys::PrintJob& job) {
        job.writeLine("");
        job.writeLine(tabTo(8) + "ACTIVE CREW:");
        for (int position = 1; position <= 10; ++position)
            memberReport(program, job, position, crew::CrewView);
        job.writeLine("");
        job.writeLine("");
        job.writeLine(tabTo(8) + "HOSPITAL ROSTER:");
        for (int position = 1; position <= 10; ++position)
            memberReport(program, job, position, crew::HospitalView);
        job.writeLine("");
    });
}

}  // namespace print
