// The program as a shell meets it: the reports on standard output against what the View menu's
// commands print, the reports through the print spooler, every fault's status and line, and a
// save file named at start.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/program_fixture.h"
#include "e2e/detached.h"
#include "e2e/fixtures.h"
#include "e2e/harness.h"
#include "reports/report.h"
#include "support/private_cupsd.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace std::string_literals;
using testsupport::PrivateCupsd;

// What the View menu's command prints for the save file, worked out in this process on a
// capturing printer: the bytes a line printer gets.
std::string menuBytes(const fs::path& save, void (*command)(const reports::ReportInput&),
                      bool pageBreak) {
    apptest::ProgramFixture f;
    f.startUp();
    f.useSaveImage(readFile(save));
    f.program.frmMainMenu.mnuPageBreak.setChecked(pageBreak);
    f.backend.key(forms::Key::Enter);  // the confirmation
    command(f.program.reportInput());
    return f.printer.bytes();
}

// The same report as text: each code page 437 character as the screen shows it, NUL a blank,
// LF line ends, form feeds kept.
std::string asText(const std::string& bytes) {
    std::string out;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        const char c = bytes[at];
        // Only a CR that belongs to a line end is dropped. A CR on its own falls through to the
        // last branch and becomes its code page 437 symbol.
        if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') continue;
        if (c == '\n' || c == '\f') {
            out.push_back(c);
        } else if (c == '\0') {
            out.push_back(' ');
        } else {
            // The cast keeps bytes above 127 from turning negative where char is signed. Byte
            // 0x81, for example, must arrive as 129 to become the u with two dots.
            text::appendUtf8(out, text::cp437ToUnicode(static_cast<std::uint8_t>(c)));
        }
    }
    return out;
}

struct Command {
    const char* what;
    void (*print)(const reports::ReportInput&);
};
const std::vector<Command> kCommands = {{"active", reports::printActive},
                                        {"hospital", reports::printHospital},
                                        {"all", reports::printAll}};
// Nobody in hospital; three in hospital and names of 22 bytes; everybody, accented names.
const std::vector<std::string> kSaves = {"PRAIRIE.BSG", "TEASPOON.BSG", "MARMALAD.BSG"};

class CommandLine : public ::testing::Test {
protected:
    // Without the built program there is nothing to run, so the tests are skipped and not failed.
    void SetUp() override {
        if (!fs::exists(programPath())) GTEST_SKIP() << "the program is not built";
    }
    // Working directory of the runs, and the place where tests add files and folders of their own.
    // SHORT.BSG is there for the refusals.
    SampleDir dir_{"z38-cli-", {"PRAIRIE.BSG", "TEASPOON.BSG", "MARMALAD.BSG", "SHORT.BSG"}};
};

TEST_F(CommandLine, EveryReportIsWhatTheMenuPrints) {
    for (const std::string& save : kSaves) {
        for (const Command& command : kCommands) {
            // Three saves, three reports and two page break settings make 18 cases, each run once
            // as text and once raw.
            for (const bool pageBreak : {false, true}) {
                const std::string expected =
                    menuBytes(dir_.path() / save, command.print, pageBreak);
                std::vector<std::string> args = {"--report", command.what, save};
                // The option goes in after the report word, giving for example --report active
                // --page-break PRAIRIE.BSG.
                if (pageBreak) args.insert(args.begin() + 2, "--page-break");
                // The text is made here, before --raw is added, so a failure of the raw run is
                // also reported with the arguments of the text run.
                SCOPED_TRACE(::testing::PrintToString(args));
                const Detached text = runDetached(dir_.path(), args);
                EXPECT_EQ(text.status, 0);
                EXPECT_EQ(text.err, "");
                EXPECT_EQ(text.out, asText(expected));
                // Added behind the file name, which also shows that an option may follow the file.
                args.emplace_back("--raw");
                const Detached raw = runDetached(dir_.path(), args);
                EXPECT_EQ(raw.status, 0);
                EXPECT_EQ(raw.err, "");
                EXPECT_EQ(raw.out, expected);
            }
        }
    }
    // A few lines as a reader sees them, so that the comparison is not with itself alone.
    const Detached all =
        runDetached(dir_.path(), {"--report", "all", "--page-break", "MARMALAD.BSG"});
    for (const char* line :
         {"\n       ACTIVE CREW:\n", "RANK/NAME: Rank 10 Anselm M\u00fchlbauer\n",
          "         ASSIGNED BOMBER: Quiet Marmalade!\n", "\n\f\n"}) {
        EXPECT_NE(all.out.find(line), std::string::npos) << line;
    }
}

TEST_F(CommandLine, NoByteOfASaveActsOnAPrinterOrTerminal) {
    // The Bombadier's name holds ESC E (a printer reset), CR, LF, FF and BEL.
    std::string image = readFile(dir_.path() / "TEASPOON.BSG");
    const std::string name =
        "Bo\x1b"
        "E\r\n\f\x07x";
    image.replace(298 + 9, name.size(), name);
    std::ofstream(dir_.path() / "CRAFTED.BSG", std::ios::binary) << image;

    const Detached raw = runDetached(dir_.path(), {"--report", "active", "--raw", "CRAFTED.BSG"});
    EXPECT_EQ(raw.status, 0);
    EXPECT_NE(raw.out.find("RANK/NAME: Second Lieutenant Bo E    xew Quackenbos\r\n"),
              std::string::npos);
    // The line printer gets the menu's report with the name's control bytes as blanks.
    std::string expected = menuBytes(dir_.path() / "CRAFTED.BSG", reports::printActive, false);
    expected.replace(expected.find(name), name.size(), "Bo E    x");
    EXPECT_EQ(raw.out, expected);

    const Detached text = runDetached(dir_.path(), {"--report", "active", "CRAFTED.BSG"});
    EXPECT_NE(text.out.find("Bo\u2190E\u266a\u25d9\u2640\u2022xew Quackenbos\n"),
              std::string::npos);
    EXPECT_EQ(text.out.find('\x1b'), std::string::npos);
}

// A path of 4,000 bytes through folders that do not exist: short enough to be looked up.
std::string longMissingPath() {
    std::string path;
    while (path.size() < 4000)
        path += std::string(99, 'd') + "/";
    return path + "NOPE.BSG";
}

TEST_F(CommandLine, FaultsSayWhatOnOneLineWithTheirStatus) {
    struct Fault {
        std::vector<std::string> args;
        int status;
        std::string line;  // all of standard error
        Output output = Output::Pipe;
    };
    fs::create_directory(dir_.path() / "DIR.BSG");
    const std::vector<Fault> faults = {
        {{"--report", "all", "NOPE.BSG"}, 1, "z38: NOPE.BSG: File not found\n"},
        {{"--report", "all", "teaspoon.bsg"}, 1, "z38: teaspoon.bsg: File not found\n"},
        {{"--print", "all", "DIR.BSG"}, 1, "z38: DIR.BSG: is a directory, not a save file\n"},
        {{"--report", "all", "SHORT.BSG"}, 1, "z38: SHORT.BSG: Not a Z38 Save File!\n"},
        {{"--report", "all", "TEASPOON.BSG"},
         1,
         "z38: cannot write to standard output: No space left on device\n",
         Output::Full},
        // A report small enough to wait in the output buffer fails as late as its last write.
        {{"--report", "hospital", "PRAIRIE.BSG"},
         1,
         "z38: cannot write to standard output: No space left on device\n",
         Output::Full},
        {{"--report", "all", "TEASPOON.BSG"}, 0, "", Output::ClosedPipe},
        // The value after "=" is WHAT, so these come as far as the file.
        {{"--report=all", "NOPE.BSG"}, 1, "z38: NOPE.BSG: File not found\n"},
        {{"--print=hospital", "NOPE.BSG"}, 1, "z38: NOPE.BSG: File not found\n"},
        {{"--report", "crew", "TEASPOON.BSG"},
         2,
         "z38: unknown report \"crew\" (active, hospital or all); try --help\n"},
        {{"--report"}, 2, "z38: --report needs WHAT: active, hospital or all; try --help\n"},
        {{"--print", "all"}, 2, "z38: --print needs a save file (FILE); try --help\n"},
        {{"TEASPOON.BSG", "PRAIRIE.BSG"},
         2,
         "z38: one save file only, \"PRAIRIE.BSG\" is one more; try --help\n"},
        {{"--raw", "TEASPOON.BSG"}, 2, "z38: --raw goes with --report only; try --help\n"},
        {{"--print", "all", "--raw", "TEASPOON.BSG"},
         2,
         "z38: --raw goes with --report only; try --help\n"},
        {{"--page-break"}, 2, "z38: --page-break goes with --report or --print; try --help\n"},
        {{"--report", "all", "--print", "all", "TEASPOON.BSG"},
         2,
         "z38: --report and --print do not go together; try --help\n"},
        // A second WHAT is refused, not taken in place of the first.
        {{"--report", "all", "--report", "active", "TEASPOON.BSG"},
         2,
         "z38: --report is given twice; try --help\n"},
        {{"--print", "all", "--print=hospital", "TEASPOON.BSG"},
         2,
         "z38: --print is given twice; try --help\n"},
        // Options are read as getopt_long reads them, and faulted in the C library's words.
        {{"--reports", "all"}, 2, "z38: unrecognized option '--reports'; try --help\n"},
        {{"-x"}, 2, "z38: invalid option -- 'x'; try --help\n"},
        {{"--p", "all", "TEASPOON.BSG"},
         2,
         "z38: option '--p' is ambiguous; possibilities: '--print' '--page-break'; try --help\n"},
        {{"--raw=yes", "TEASPOON.BSG"},
         2,
         "z38: option '--raw' doesn't allow an argument; try --help\n"},
        {{"--rep", "all", "--", "--odd.BSG"}, 1, "z38: --odd.BSG: File not found\n"},
        {{"--report", "all", "--format"},
         2,
         "z38: --format needs FORMAT: text, raw, json, csv or xlsx; try --help\n"},
        {{"--report", "all", "--format", "xml", "TEASPOON.BSG"},
         2,
         "z38: unknown format \"xml\" (text, raw, json, csv or xlsx); try --help\n"},
        {{"--print", "all", "--format", "json", "TEASPOON.BSG"},
         2,
         "z38: --format goes with --report only; try --help\n"},
        {{"--report", "all", "--raw", "--format=csv", "TEASPOON.BSG"},
         2,
         "z38: --raw and --format csv do not go together; try --help\n"},
        {{"--report", "all", "--page-break", "--format", "json", "TEASPOON.BSG"},
         2,
         "z38: --page-break goes with --format text or raw; try --help\n"},
        {{"--report", "all", "--format", "xlsx", "--page-break", "TEASPOON.BSG"},
         2,
         "z38: --page-break goes with --format text or raw; try --help\n"},
        // A name too long for any file system keeps the reason on its line.
        {{"--report", "all", std::string(5000, 'x')},
         1,
         "z38: " + std::string(256, 'x') + "...: Bad file name\n"},
        {{"--report", "all", longMissingPath()},
         1,
         "z38: " + longMissingPath().substr(0, 256) + "...: File not found\n"},
        {{"--help", "TEASPOON.BSG"}, 2, "z38: unexpected argument \"TEASPOON.BSG\"; try --help\n"},
    };
    for (const Fault& f : faults) {
        SCOPED_TRACE(::testing::PrintToString(f.args));
        const Detached ran = runDetached(dir_.path(), f.args, {}, f.output);
        EXPECT_EQ(ran.status, f.status);
        EXPECT_EQ(ran.err, f.line);
        EXPECT_EQ(ran.out, "") << "never part of a report";
    }
    // -h is --help, and the usage shows every form; it fits an 80 x 24 terminal with the
    // prompt and the command line.
    const Detached help = runDetached(dir_.path(), {"-h"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, runDetached(dir_.path(), {"--he"}).out);
    for (const char* form :
         {"z38 [FILE]", "z38 --report WHAT [--format FORMAT] [--page-break] FILE...",
          "z38 --print WHAT [--page-break] FILE...", "z38 --help | --version"})
        EXPECT_NE(help.out.find(form), std::string::npos) << form;
    std::size_t lines = 0;
    for (std::size_t at = 0; at < help.out.size(); ++lines) {
        const std::size_t end = help.out.find('\n', at);
        ASSERT_NE(end, std::string::npos) << "the help ends with a line end";
        EXPECT_LE(end - at, 80U) << help.out.substr(at, end - at);
        at = end + 1;
    }
    EXPECT_LE(lines, 22U);
}

class PrintCommandLine : public testsupport::PrivateCupsdTest {
protected:
    void SetUp() override {
        PrivateCupsdTest::SetUp();
        // A skip in the base class only leaves the base SetUp, so it has to be asked for here
        // before going on.
        if (IsSkipped()) return;
        if (!fs::exists(programPath())) GTEST_SKIP() << "the program is not built";
    }
    // Runs the program with an environment that points it at the private spooler and names the
    // queue, so that no job goes to a real printer.
    Detached print(const std::vector<std::string>& args, const std::string& queue) {
        std::vector<std::string> env = cupsd().environment(queue);
        return runDetached(dir_.path(), args, env);
    }
    SampleDir dir_{"z38-cli-print-", {"PRAIRIE.BSG", "TEASPOON.BSG"}};
};

TEST_F(PrintCommandLine, SendsTheMenusReportAsOneJob) {
    const std::size_t before = cupsd().captures().size();
    const Detached ran =
        print({"--print", "all", "--page-break", "TEASPOON.BSG"}, PrivateCupsd::captureQueue);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
    const auto captured = cupsd().waitForJob(before);
    ASSERT_TRUE(captured.has_value()) << "no job reached the queue";
    EXPECT_EQ(captured->bytes, menuBytes(dir_.path() / "TEASPOON.BSG", reports::printAll, true));
    EXPECT_EQ(cupsd().captures().size(), before + 1) << "one command, one job";
    // Where it went, as lp says it.
    EXPECT_EQ(ran.out, "request id is capture-" + std::to_string(captured->job) + "\n");

    // An empty LPDEST is as unset: PRINTER names the queue.
    std::vector<std::string> env = cupsd().environment(PrivateCupsd::captureQueue);
    env.emplace_back("LPDEST=");
    EXPECT_EQ(runDetached(dir_.path(), {"--print", "active", "TEASPOON.BSG"}, env).status, 0);
    EXPECT_EQ(cupsd().waitForCapture(before + 1).value_or(""),
              menuBytes(dir_.path() / "TEASPOON.BSG", reports::printActive, false));
}

TEST_F(PrintCommandLine, SendsOneJobPerFileAndGoesOnPastABadOne) {
    const std::size_t before = cupsd().captures().size();
    const Detached ran = print({"--print", "active", "TEASPOON.BSG", "NOPE.BSG", "PRAIRIE.BSG"},
                               PrivateCupsd::captureQueue);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, "z38: NOPE.BSG: File not found\n");
    ASSERT_TRUE(cupsd().waitForCapture(before + 1).has_value()) << "no second job";
    const std::vector<std::string> jobs = cupsd().captures();
    ASSERT_EQ(jobs.size(), before + 2);
    EXPECT_EQ(jobs[before], menuBytes(dir_.path() / "TEASPOON.BSG", reports::printActive, false));
    EXPECT_EQ(jobs[before + 1],
              menuBytes(dir_.path() / "PRAIRIE.BSG", reports::printActive, false));
}

// The first fault's status stands when a later file meets another: a script that tests for 1
// learns of the missing file, not only of the printer.
TEST_F(PrintCommandLine, TheFirstFaultDecidesTheStatus) {
    const Detached ran =
        print({"--print", "active", "NOPE.BSG", "TEASPOON.BSG"}, PrivateCupsd::disabledQueue);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err,
              "z38: NOPE.BSG: File not found\n"
              "z38: Printer is not online! (disabled: stopped, Paused; `cupsenable disabled` "
              "starts it)\n");
}

TEST_F(PrintCommandLine, EmptyHospitalIsNoSheetOnADesktopPrinter) {
    if (!PrivateCupsd::driverAvailable()) {
        GTEST_SKIP() << "no PDF driver or filters (Debian packages cups-filters, poppler-utils)";
    }
    ASSERT_TRUE(cupsd().waitForIdle(PrivateCupsd::driverQueue));
    const int jobsBefore = cupsd().jobCount(PrivateCupsd::driverQueue);
    const Detached ran =
        print({"--print", "hospital", "--page-break", "PRAIRIE.BSG"}, PrivateCupsd::driverQueue);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(cupsd().jobCount(PrivateCupsd::driverQueue), jobsBefore);
    // Said, so that a script does not take it for a print.
    EXPECT_EQ(ran.err,
              "z38: PRAIRIE.BSG: nothing sent to desktop: the report holds nothing but empty "
              "lines\n");
    EXPECT_EQ(ran.out, "");
}

// Where the one empty line does go, it is a job like any other.
TEST_F(PrintCommandLine, EmptyHospitalIsAJobOnARawQueue) {
    const std::size_t before = cupsd().captures().size();
    const Detached ran = print({"--print", "hospital", "PRAIRIE.BSG"}, PrivateCupsd::captureQueue);
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.err, "");
    const auto captured = cupsd().waitForJob(before);
    ASSERT_TRUE(captured.has_value()) << "no job reached the queue";
    // Without a page break the whole report is one CR LF, and the raw queue gets exactly these two
    // bytes.
    EXPECT_EQ(captured->bytes, "\r\n");
    EXPECT_EQ(ran.out, "request id is capture-" + std::to_string(captured->job) + "\n");
}

TEST_F(PrintCommandLine, PrinterFaultsNameTheDestination) {
    struct Fault {
        std::vector<std::string> env;
        std::string line;
    };
    const std::string nobody = (dir_.path() / "no-scheduler").string();
    const std::string scheduler = cupsd().socketPath();
    std::vector<Fault> faults = {
        {cupsd().environment(PrivateCupsd::disabledQueue),
         "z38: Printer is not online! (disabled: stopped, Paused; `cupsenable disabled` starts "
         "it)\n"},
        {cupsd().environment(PrivateCupsd::rejectingQueue),
         "z38: Printer is not online! (rejecting: not accepting jobs, Toner being replaced; "
         "`cupsaccept rejecting` starts it)\n"},
        {cupsd().environment("typo"), "z38: no printer named typo; `lpstat -e` lists them\n"},
        // A named destination is the one meant, port or no port.
        {{"LPDEST=" + std::string(PrivateCupsd::captureQueue), "CUPS_SERVER=" + nobody},
         "z38: Printer is not online! (capture: no print spooler answers at " + nobody + ")\n"},
        {{"PRINTER=" + std::string(PrivateCupsd::captureQueue), "CUPS_SERVER=" + nobody},
         "z38: Printer is not online! (capture: no print spooler answers at " + nobody + ")\n"},
        // A scheduler named by host is named with its port.
        {{"LPDEST=" + std::string(PrivateCupsd::captureQueue), "CUPS_SERVER=127.0.0.1:9"},
         "z38: Printer is not online! (capture: no print spooler answers at 127.0.0.1:9)\n"},
    };
    if (!fs::exists("/dev/lp0")) {
        faults.push_back({{"CUPS_SERVER=" + nobody},
                          "z38: Printer is not online! (no parallel port at /dev/lp0, and no "
                          "print spooler answers at " +
                              nobody + ")\n"});
        faults.push_back({cupsd().environment(""),
                          "z38: Printer is not online! (no parallel port at /dev/lp0, and the "
                          "print spooler at " +
                              scheduler + " has no default queue; lpoptions -d sets one)\n"});
    }
    for (const Fault& f : faults) {
        SCOPED_TRACE(::testing::PrintToString(f.env));
        const Detached ran = runDetached(dir_.path(), {"--print", "active", "TEASPOON.BSG"}, f.env);
        EXPECT_EQ(ran.status, 3);
        EXPECT_EQ(ran.err, f.line);
        EXPECT_EQ(ran.out, "");
    }
}

// The printer stops the job after the spooler took it: status 3, one line naming the file, the
// job and the cause, the job cancelled; and a printer fault ends --print, so the next file
// neither waits nor fails again.
TEST_F(PrintCommandLine, PrinterThatStopsDuringTheJobIsAFaultOfThatFile) {
    struct Case {
        const char* queue;
        std::string message;
        std::string reason;
    };
    for (const Case& c :
         {Case{PrivateCupsd::noPaperQueue, "Printer is out of paper!", "media-empty"},
          Case{PrivateCupsd::offlineQueue, "Printer is not online!", "offline"}}) {
        SCOPED_TRACE(c.queue);
        const int jobsBefore = cupsd().jobCount(c.queue);
        const Detached ran = print({"--print", "all", "TEASPOON.BSG", "PRAIRIE.BSG"}, c.queue);
        EXPECT_EQ(ran.status, 3);
        EXPECT_EQ(ran.out, "");
        const std::string lead = "z38: TEASPOON.BSG: " + c.message + " (" + c.queue + "-";
        EXPECT_TRUE(ran.err.starts_with(lead)) << ran.err;
        EXPECT_NE(ran.err.find(c.reason), std::string::npos) << ran.err;
        EXPECT_TRUE(ran.err.ends_with("; `cupsenable "s + c.queue + "` starts it)\n")) << ran.err;
        EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
        EXPECT_EQ(cupsd().jobCount(c.queue), jobsBefore + 1) << "PRAIRIE.BSG was not sent";
        EXPECT_EQ(cupsd().activeJobCount(c.queue), 0) << "the failed job is cancelled";
        cupsd().resume(c.queue);
    }
}

// --print waits until the printer has the job, and --no-wait returns once the spooler took it.
TEST_F(PrintCommandLine, WaitsUntilTheJobHasPrintedUnlessToldNotTo) {
    using Clock = std::chrono::steady_clock;
    for (const bool wait : {true, false}) {
        SCOPED_TRACE(wait ? "waiting" : "--no-wait");
        ASSERT_TRUE(cupsd().waitForIdle(PrivateCupsd::slowQueue));
        const std::size_t before = cupsd().captures().size();
        std::vector<std::string> args{"--print", "active", "TEASPOON.BSG"};
        if (!wait) args.insert(args.begin() + 2, "--no-wait");
        const auto started = Clock::now();
        const Detached ran = print(args, PrivateCupsd::slowQueue);
        const auto took = Clock::now() - started;
        EXPECT_EQ(ran.status, 0) << ran.err;
        EXPECT_EQ(ran.err, "");
        EXPECT_TRUE(ran.out.starts_with("request id is slow-")) << ran.out;
        if (wait) {
            EXPECT_GE(took, std::chrono::milliseconds(1500));
            EXPECT_EQ(cupsd().captures().size(), before + 1) << "printed when --print ends";
        } else {
            EXPECT_LT(took, std::chrono::milliseconds(1500));
            EXPECT_EQ(cupsd().activeJobCount(PrivateCupsd::slowQueue), 1);
        }
        EXPECT_TRUE(cupsd().waitForCapture(before).has_value());
    }
    EXPECT_EQ(print({"--report", "all", "--no-wait", "TEASPOON.BSG"}, "").status, 2);
}

// The spooler's words never reach the terminal as control sequences: a stop reason that would
// retitle and clear it is shown escaped.
TEST_F(PrintCommandLine, SpoolersWordsAreEscaped) {
    cupsd().runTool("lpadmin", {"-p", "jammed", "-E", "-v", "z38capture:/jammed"});
    cupsd().runTool("cupsdisable", {"-r", "jammed \x1b]0;x\a\x1b[2J", "jammed"});
    const Detached ran = print({"--print", "active", "TEASPOON.BSG"}, "jammed");
    EXPECT_EQ(ran.status, 3);
    EXPECT_EQ(ran.err,
              "z38: Printer is not online! (jammed: stopped, jammed \\x1b]0;x\\x07\\x1b[2J; "
              "`cupsenable jammed` starts it)\n");
    cupsd().runTool("lpadmin", {"-x", "jammed"});
}

// Standard output closed or full: said once, the jobs still printed and their faults told.
TEST_F(PrintCommandLine, StandardOutputThatCannotBeWrittenIsSaidOnce) {
    for (const Output output : {Output::Closed, Output::Full}) {
        SCOPED_TRACE(output == Output::Closed ? ">&-" : "/dev/full");
        const std::size_t before = cupsd().captures().size();
        const Detached ran = runDetached(
            dir_.path(), {"--print", "active", "TEASPOON.BSG", "NOPE.BSG", "PRAIRIE.BSG"},
            cupsd().environment(PrivateCupsd::captureQueue), output);
        EXPECT_EQ(ran.status, 1);
        const std::string lost =
            output == Output::Closed ? "Bad file descriptor" : "No space left on device";
        EXPECT_EQ(ran.err, "z38: cannot write to standard output: " + lost +
                               "\nz38: NOPE.BSG: File not found\n");
        EXPECT_TRUE(cupsd().waitForCapture(before + 1).has_value()) << "both jobs printed";
    }
}

// --- A save file named at start, on a pseudo-terminal ---

std::unique_ptr<PtySession> startWith(const fs::path& cwd, const std::string& file) {
    PtyOptions options;
    options.program = programPath();
    options.args = {file};
    options.workingDirectory = cwd;
    // Points at a socket that does not exist, so the session cannot reach the machine's own
    // spooler.
    options.env = {{"CUPS_SERVER", (cwd / "no-scheduler").string()}};
    return std::make_unique<PtySession>(std::move(options));
}

TEST_F(CommandLine, FileNamedAtStartIsOpenedAsFileOpenOpensIt) {
    // An empty folder below the samples. A program started here sees a sample only by following
    // the path it was given.
    const fs::path elsewhere = dir_.path() / "elsewhere";
    fs::create_directory(elsewhere);
    {
        // The session lives in this block, so it is gone before the next ones start.
        auto s = startWith(elsewhere, (dir_.path() / "TEASPOON.BSG").string());
        ASSERT_TRUE(s->waitForText("BOMBER: Miss Teaspoon"));
        // The file dialog starts in the file's folder, not in the one the program started in.
        s->press(Key::F10);
        s->press(Key::Enter);
        // The next Enter is sent only when the menu is on the screen, or it could arrive too
        // early.
        ASSERT_TRUE(s->waitForText("Open"));
        s->press(Key::Enter);
        // Only the samples' folder holds this file, so seeing it in the list proves which folder
        // the dialog opened.
        ASSERT_TRUE(s->waitForText("MARMALAD.BSG")) << s->dump();
        EXPECT_TRUE(s->find(dir_.path().string()).has_value()) << s->dump();
        s->press(Key::Esc);
        closeIfRunning(s.get());
    }
    // The names are relative to the starting folder, so "../" leads back to the samples. The last
    // one differs from a real sample only in case and must still not be found.
    struct Refused {
        std::string file;
        std::string message;
    };
    for (const Refused& r :
         {Refused{"../SHORT.BSG", "Not a Z38 Save File!"}, Refused{"../NOPE.BSG", "File not found"},
          Refused{"../teaspoon.bsg", "File not found"}}) {
        SCOPED_TRACE(r.file);
        auto s = startWith(elsewhere, r.file);
        ASSERT_TRUE(s->waitForText(r.message));
        EXPECT_TRUE(s->find(" Open Error ").has_value()) << s->dump();
        s->press(Key::Enter);
        // The box takes a moment to go, and checking the main window before that could look at an
        // old screen.
        ASSERT_TRUE(s->waitFor([&] { return !s->find(r.message); }, kDefaultTimeout,
                               "the message box gone"));
        // As after a failed Open: the main window without a bomber.
        EXPECT_TRUE(s->find("BOMBER:").has_value()) << s->dump();
        // The label alone must be there. A name after it would mean that TEASPOON.BSG had been
        // opened after all.
        EXPECT_FALSE(s->find("BOMBER: Miss").has_value()) << s->dump();
        closeIfRunning(s.get());
    }
}

}  // namespace
}  // namespace e2e
