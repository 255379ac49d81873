// Z38 Print Utility: the entry point. Reads the command line through one table of its forms and
// hands it to that form's function: the full-screen program (with a save file to open, or none),
// a report on standard output or on the printer, the usage or the version.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "app/shell_reports.h"
#include "forms/errors.h"
#include "printer/text_printer.h"
#include "system/path.h"
#include "term/terminal.h"
#include "term/terminal_error.h"

namespace {

// The command line as read, before it is matched with a form.
struct Arguments {
    std::string mode;  // the option that chooses the form: "--report", "--print", ...; "" none
    std::string what;  // WHAT of --report and --print
    bool pageBreak = false;
    bool raw = false;
    std::vector<std::string> files;
};

using Run = int (*)(const Arguments&);

// One way to call the program: the options it takes besides its mode (WHAT, --page-break,
// --raw), `files` the number of save files it takes at most, `needsFile` whether it needs one.
struct Form {
    std::string_view mode;
    std::string_view synopsis;
    bool takesWhat;
    bool pageBreak;
    bool raw;
    bool needsFile;
    std::size_t files;
    Run run;
};

int runScreen(const Arguments& args);
int runReport(const Arguments& args);
int runPrint(const Arguments& args);
int runHelp(const Arguments& args);
int runVersion(const Arguments& args);

constexpr Form kForms[] = {
    {"", "z38 [FILE]", false, false, false, false, 1, runScreen},
    {"--report", "z38 --report WHAT [--page-break] [--raw] FILE", true, true, true, true, 1,
     runReport},
    {"--print", "z38 --print WHAT [--page-break] FILE", true, true, false, true, 1, runPrint},
    {"--help", "z38 --help", false, false, false, false, 0, runHelp},
    {"--version", "z38 --version", false, false, false, false, 0, runVersion},
};

// The words WHAT takes, each for one of the View menu's print commands.
struct ReportName {
    std::string_view what;
    app::ReportKind kind;
};
constexpr ReportName kReports[] = {{"active", app::ReportKind::Active},
                                   {"hospital", app::ReportKind::Hospital},
                                   {"all", app::ReportKind::All}};

const ReportName* reportNamed(std::string_view what) {
    for (const ReportName& report : kReports)
        if (report.what == what) return &report;
    return nullptr;
}

// One usage fault: a line on standard error that ends "try --help", status 2.
int usage(const std::string& fault) {
    std::fprintf(stderr, "z38: %s; try --help\n", fault.c_str());
    return 2;
}

std::string quoted(std::string_view text) {
    return "\"" + term::printable(text) + "\"";
}

// Writes all of `text` to standard output. A reader that closed the pipe early (| head) has
// what it wanted: that ends the program quietly. Any other failure is a fault of status 1.
int writeOut(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const std::size_t n = std::fwrite(text.data() + done, 1, text.size() - done, stdout);
        done += n;
        if (n == 0) break;
    }
    if (done == text.size() && std::fflush(stdout) == 0) return 0;
    if (errno == EPIPE) return 0;
    std::fprintf(stderr, "z38: cannot write to standard output: %s\n", std::strerror(errno));
    return 1;
}

std::string usageText() {
    std::string text = "Usage:";
    const char* lead = " ";
    for (const Form& form : kForms) {
        text += lead;
        text += form.synopsis;
        text += "\n";
        lead = "       ";
    }
    text +=
        "\n"
        "Z38 Print Utility shows and prints the crews of bomber-game save files. Without an\n"
        "option it runs full-screen in the terminal; start it in the directory that holds the\n"
        "save files (*.BSG) and open one through File, Open (F9 or F10 reaches the menu), or\n"
        "name one as FILE. It never writes a save file.\n"
        "\n"
        "  --report WHAT  write a report of FILE to standard output, as UTF-8 text\n"
        "  --print WHAT   print a report of FILE on the printer the menu prints on\n"
        "                 WHAT: active (the crew), hospital (the wounded) or all (both)\n"
        "  --page-break   a form feed after each member, as View, Page Break does\n"
        "  --raw          with --report: the bytes a line printer gets (code page 437, CR LF)\n"
        "  -h, --help     show this help and exit\n"
        "  --version      show the version and exit\n"
        "\n"
        "Exit status: 0 done, 1 FILE or standard output failed, 2 usage fault, 3 printer fault.\n"
        "Keys, printing and the environment: man z38\n";
    return text;
}

// Reads the arguments; a usage fault found on the way is returned as its text.
std::optional<std::string> read(std::span<char*> argv, Arguments& args) {
    bool options = true;
    auto setMode = [&](std::string_view mode) -> std::optional<std::string> {
        if (!args.mode.empty() && args.mode != mode) {
            return std::string(args.mode) + " and " + std::string(mode) + " do not go together";
        }
        if (args.mode == mode) return std::string(mode) + " is given twice";
        args.mode = mode;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < argv.size(); ++i) {
        const std::string_view arg = argv[i];
        if (!options || arg == "-" || !arg.starts_with('-')) {
            args.files.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
        } else if (arg == "-h" || arg == "--help") {
            if (auto fault = setMode("--help")) return fault;
        } else if (arg == "--version") {
            if (auto fault = setMode("--version")) return fault;
        } else if (arg == "--page-break") {
            args.pageBreak = true;
        } else if (arg == "--raw") {
            args.raw = true;
        } else if (arg.starts_with("--report") || arg.starts_with("--print")) {
            const std::size_t equals = arg.find('=');
            const std::string_view mode = arg.substr(0, equals);
            if (mode != "--report" && mode != "--print") {
                return "unknown option " + quoted(arg);
            }
            if (auto fault = setMode(mode)) return fault;
            if (equals != std::string_view::npos) {
                args.what = arg.substr(equals + 1);
            } else if (i + 1 < argv.size()) {
                args.what = argv[++i];
            } else {
                return std::string(mode) + " needs WHAT: active, hospital or all";
            }
        } else {
            return "unknown option " + quoted(arg);
        }
    }
    return std::nullopt;
}

// Matches the arguments with their form: its usage fault, if any.
std::optional<std::string> check(const Form& form, const Arguments& args) {
    const std::string name = form.mode.empty() ? "the full-screen program" : std::string(form.mode);
    if (form.takesWhat && reportNamed(args.what) == nullptr) {
        return "unknown report " + quoted(args.what) + " (active, hospital or all)";
    }
    if (args.raw && !form.raw) return "--raw goes with --report only";
    if (args.pageBreak && !form.pageBreak) return "--page-break goes with --report or --print";
    if (args.files.size() > form.files) {
        if (form.files == 0) return "unexpected argument " + quoted(args.files.front());
        return "one save file only, " + quoted(args.files[form.files]) + " is one more";
    }
    if (form.needsFile && args.files.empty()) return name + " needs a save file (FILE)";
    return std::nullopt;
}

app::ShellReport reportOf(const Arguments& args) {
    app::ShellReport request;
    request.kind = reportNamed(args.what)->kind;  // checked against the table already
    request.pageBreak = args.pageBreak;
    request.file = args.files.front();
    return request;
}

int failed(const app::ShellOutcome& outcome) {
    for (const std::string& line : outcome.errors)
        std::fprintf(stderr, "z38: %s\n", term::printable(line, 400).c_str());
    return outcome.status;
}

int runReport(const Arguments& args) {
    // A reader that stops early shows as EPIPE on the write, not as a signal.
    sys::ignoreSigpipe();
    sys::TextPrinter printer(args.raw ? sys::TextPrinter::Form::LinePrinter
                                      : sys::TextPrinter::Form::Utf8);
    const app::ShellOutcome outcome = app::runShellReport(reportOf(args), printer);
    if (outcome.status != 0) return failed(outcome);
    return writeOut(printer.text());
}

int runPrint(const Arguments& args) {
    sys::ignoreSigpipe();
    const auto printer = sys::makeSystemPrinter();
    const app::ShellOutcome outcome = app::runShellReport(reportOf(args), *printer);
    std::string sent;
    for (const std::string& line : outcome.sent)
        sent += line + "\n";
    const int status = failed(outcome);
    const int written = writeOut(sent);
    return status != 0 ? status : written;
}

int runHelp(const Arguments& /*args*/) {
    return writeOut(usageText());
}

int runVersion(const Arguments& /*args*/) {
    return writeOut(std::string("Z38 Print Utility ") + Z38_VERSION + "\n");
}

int runScreen(const Arguments& args) {
    // Only the character set matters: it decides whether the screen is drawn in UTF-8.
    std::setlocale(LC_CTYPE, "");
    sys::ignoreSigpipe();
    const std::string cwd = sys::currentDirectory();
    const std::string file = args.files.empty() ? std::string() : args.files.front();
    // With a save file named, the file dialog starts in its directory.
    const std::string startDirectory =
        file.empty() ? cwd : sys::parentOf(sys::normalizePath(file, cwd));
    try {
        auto printer = sys::makeSystemPrinter();
        term::Terminal terminal;
        app::Program program(terminal, *printer, startDirectory);
        program.startFile = file;
        return program.run();
    } catch (const forms::EndProgram& end) {
        return end.status;
    } catch (const term::TerminalError& e) {
        std::fprintf(stderr, "z38: %s\n", e.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv) {
    sys::unsetEmptyLpdest();
    Arguments args;
    const std::span<char*> given(argv + 1, static_cast<std::size_t>(argc > 0 ? argc - 1 : 0));
    if (const auto fault = read(given, args)) return usage(*fault);
    for (const Form& form : kForms) {
        if (form.mode != args.mode) continue;
        if (const auto fault = check(form, args)) return usage(*fault);
        return form.run(args);
    }
    return usage("unknown option " + quoted(args.mode));
}
