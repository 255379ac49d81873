/*
 * Turns loaded saves into report text by two routes: printing on a printer that appends to the
 * caller's string, or gathering member data and handing it to a format's append function. The
 * factory functions fix the printer form or the append function for the writer's whole life. The
 * data route reuses its member vectors from save to save, so a writer takes one save at a time.
 */
#include "app/report_writers.h"

#include <vector>

#include "app/report_formats.h"
#include "crew/bomber_line.h"
#include "crew/crew_table.h"
#include "printer/text_printer.h"
#include "reports/report_data.h"

namespace app {

namespace {

// The report the menu prints, on a printer that keeps its text.
class PaperWriter : public ReportWriter {
public:
    explicit PaperWriter(printer::TextPrinter::Form form) : form_(form) {}

    void add(const ShellReport& request, const LoadedSave& save, std::string& out) override {
        // A new printer for each save: no printer object carries over, while the text collects in
        // the same `out`.
        printer::TextPrinter printer(form_, out);
        printLoaded(request, save, printer);  // a printer of text cannot fail
    }

private:
    printer::TextPrinter::Form form_;
};

// The members of one save as data, in the sections its WHAT asks for.
class DataWriter : public ReportWriter {
public:
    using Append = void (*)(const SaveReport& report, std::string& out);
    explicit DataWriter(Append append) : append_(append) {}

    void add(const ShellReport& request, const LoadedSave& save, std::string& out) override {
        // The report points into crew_ and hospital_, so it must be used up here, before the next
        // save refills them.
        append_(dataReport(request, save, crew_, hospital_), out);
    }

private:
    Append append_;
    std::vector<reports::MemberData> crew_;
    std::vector<reports::MemberData> hospital_;
};

}  // namespace

SaveReport dataReport(const ShellReport& request, const LoadedSave& save,
                      std::vector<reports::MemberData>& crewMembers,
                      std::vector<reports::MemberData>& hospitalMembers) {
    const crew::FixedTables& tables = reportTables();
    SaveReport report{.file = request.file,
                      .bomber = reports::reportText(crew::bomberShownName(save.bomberName))};
    // The two tests exclude rather than select, so All passes both: Active fills crew alone,
    // Hospital fills hospital alone.
    if (request.kind != ReportKind::Hospital) {
        reports::reportMembers(save.crewTable, tables, crew::CrewView, crewMembers);
        // Only a pointer is stored: the caller's vector must outlive the report and stay unchanged
        // while it is read.
        report.crew = &crewMembers;
    }
    if (request.kind != ReportKind::Active) {
        reports::reportMembers(save.crewTable, tables, crew::HospitalView, hospitalMembers);
        report.hospital = &hospitalMembers;
    }
    return report;
}

std::unique_ptr<ReportWriter> textWriter() {
    return std::make_unique<PaperWriter>(printer::TextPrinter::Form::Utf8);
}
std::unique_ptr<ReportWriter> rawWriter() {
    return std::make_unique<PaperWriter>(printer::TextPrinter::Form::LinePrinter);
}
std::unique_ptr<ReportWriter> jsonWriter() {
    return std::make_unique<DataWriter>(appendJsonLine);
}
std::unique_ptr<ReportWriter> csvWriter() {
    return std::make_unique<DataWriter>(appendCsvRows);
}

}  // namespace app
