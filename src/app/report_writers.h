// What each form of --report makes of the saves of one command: the printed report's text or a
// line printer's bytes, JSON, CSV or a workbook. The table of forms is command_words.h's
// FormatWords; the loop over the files is report_run.h's.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/report_formats.h"
#include "app/shell_reports.h"
#include "reports/report_data.h"

namespace app {

class ReportWriter {
public:
    ReportWriter() = default;
    virtual ~ReportWriter() = default;
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;

    // Before the first save: why the form cannot be written at all, "" when it can.
    virtual std::string start() { return {}; }
    // Appends the report of one loaded save to `out`.
    virtual void add(const ShellReport& request, const LoadedSave& save, std::string& out) = 0;
    // After the last save: appends what is still to come to `out`; why it cannot, "" when it
    // can.
    virtual std::string finish(std::string& /*out*/) { return {}; }
};

// The members of a loaded save in the sections its WHAT asks for, held in `crewMembers`
// and `hospitalMembers`, as the data forms write them.
SaveReport dataReport(const ShellReport& request, const LoadedSave& save,
                      std::vector<reports::MemberData>& crewMembers,
                      std::vector<reports::MemberData>& hospitalMembers);

std::unique_ptr<ReportWriter> textWriter();  // UTF-8, LF, as the screen shows it
std::unique_ptr<ReportWriter> rawWriter();   // code page 437, CR LF: a line printer's bytes
std::unique_ptr<ReportWriter> jsonWriter();  // a line per save
std::unique_ptr<ReportWriter> csvWriter();   // a row per member, without the header
std::unique_ptr<ReportWriter> xlsxWriter();  // one sheet of every save's rows (workbook.cpp)

}  // namespace app
