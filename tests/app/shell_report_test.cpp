// A report printed from the command line, as the shell reads what it says: the report layer
// shows a lasting printer failure once for every member report, the shell says it once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell_reports.h"
#include "printer/capture_printer.h"
#include "system/error.h"

namespace {

std::string sample(const std::string& name) {
    const char* source = std::getenv("Z38_SOURCE_DIR");
    return std::string(source != nullptr ? source : Z38_SOURCE_FALLBACK) + "/samples/" + name;
}

TEST(ShellReport, ALastingPrinterFailureIsOneLineOfStandardError) {
    struct Case {
        app::ReportKind kind;
        int fromLine;  // the printer fails from this line on
        int number;
        std::string line;
    };
    const std::vector<Case> cases{
        // In the first member report: every later member, and the command's own last lines,
        // meet the same failure.
        {app::ReportKind::All, 5, sys::err::DeviceFault, "Printer is not online!"},
        {app::ReportKind::Active, 30, sys::err::OutOfPaper, "Printer is out of paper!"},
        {app::ReportKind::Hospital, 8, sys::err::DeviceIoError, "Cannot print. Error= 57"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        printer::CapturePrinter printer;
        printer.failFromLine(c.fromLine, c.number);
        const app::ShellOutcome outcome =
            app::runShellReport({.kind = c.kind, .file = sample("MARMALAD.BSG")}, printer);
        EXPECT_EQ(outcome.status, 3);
        EXPECT_EQ(outcome.errors, std::vector<std::string>{c.line});
    }
}

}  // namespace
