// Z38 Print Utility: the entry point. Reads the command line with the C library's getopt_long
// through one table of its words (app/command_words.h) and one table of its forms, and hands it
// to that form's function: the full-screen program (with a save file to open, or none), reports
// on standard output or on the printer, the usage or the version.
#include <fcntl.h>
#include <getopt.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/changes_report.h"
#include "app/command_words.h"
#include "app/program.h"
#include "app/report_run.h"
#include "app/shell_reports.h"
#include "forms/errors.h"
#include "printer/driver_text.h"
#include "system/path.h"
#include "term/terminal.h"
#include "term/terminal_error.h"
#include "text/printable.h"

namespace {

// The command line as read, before it is matched with a form.
struct Arguments {
    std::string mode;  // the option that chooses the form: "--report", "--print", ...; "" none
    std::string what;  // WHAT of --report and --print
    std::optional<app::ReportFormat> format;  // --format, when given
    bool pageBreak = false;
    bool raw = false;
    bool noWait = false;  // --print: hand the jobs over without following them
    std::vector<std::string> files;
};

using Run = int (*)(const Arguments& args);

// One way to call the program: the options it takes besides its mode (WHAT, --page-break,
// --format and --raw), `files` the number of save files it takes at most, `needsFile` whether
// it needs one. A form without a synopsis is shown with the one before it.
struct Form {
    std::string_view mode;
    std::string_view synopsis;
    bool takesWhat;
    bool pageBreak;
    bool formats;
    bool needsFile;
    std::size_t files;
    Run run;
};

int runScreen(const Arguments& args);
int runReport(const Arguments& args);
int runPrint(const Arguments& args);
int runHelp(const Arguments& args);
int runVersion(const Arguments& args);

constexpr std::size_t kAnyNumber = std::numeric_limits<std::size_t>::max();

// --report's comparison of saves, shown in the usage below the report it belongs to.
constexpr std::string_view kChangesSynopsis =
    "z38 --report changes [--format text|json] FILE FILE...";

constexpr Form kForms[] = {
    {"", "z38 [FILE]", false, false, false, false, 1, runScreen},
    {"--report", "z38 --report WHAT [--format FORMAT] [--page-break] FILE...", true, true, true,
     true, kAnyNumber, runReport},
    {"--print", "z38 --print WHAT [--page-break] FILE...", true, true, false, true, kAnyNumber,
     runPrint},
    {"--help", "z38 --help | --version", false, false, false, false, 0, runHelp},
    {"--version", "", false, false, false, false, 0, runVersion},
};

const app::ReportWord* reportNamed(std::string_view what) {
    for (const app::ReportWord& report : app::ReportWords)
        if (report.what == what) return &report;
    return nullptr;
}

const app::FormatWord* formatNamed(std::string_view name) {
    for (const app::FormatWord& format : app::FormatWords)
        if (format.name == name) return &format;
    return nullptr;
}

const app::FormatWord& formatWord(app::ReportFormat format) {
    for (const app::FormatWord& word : app::FormatWords)
        if (word.format == format) return word;
    return app::FormatWords.front();
}

// "active, hospital or all": the words of a table as a sentence lists them.
template <class Words, class Word>
std::string wordList(const Words& words, Word word) {
    std::string list;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (i > 0) list += i + 1 == words.size() ? " or " : ", ";
        list += word(words[i]);
    }
    return list;
}

std::string reportList() {
    return wordList(app::ReportWords, [](const app::ReportWord& w) { return w.what; });
}

std::string formatList() {
    return wordList(app::FormatWords, [](const app::FormatWord& w) { return w.name; });
}

// One usage fault: a line on standard error that ends "try --help", status 2.
int usage(const std::string& fault) {
    std::fprintf(stderr, "z38: %s; try --help\n", fault.c_str());
    return 2;
}

std::string quoted(std::string_view text) {
    return "\"" + text::printable(text) + "\"";
}

int writeOut(std::string_view text) {
    app::Output out(stdout, stderr);
    if (out.write(text) && out.finish()) return 0;
    return out.failed(0);
}

std::string usageText() {
    std::string text = "Usage:";
    const char* lead = " ";
    for (const Form& form : kForms) {
        if (form.synopsis.empty()) continue;
        text += lead;
        text += form.synopsis;
        text += "\n";
        lead = "       ";
        if (form.mode == "--report") {
            text += lead;
            text += kChangesSynopsis;
            text += "\n";
        }
    }
    text +=
        "\n"
        "Bomber-game saves (*.BSG), full-screen (File, Open; F9 or F10 menu) or reported.\n"
        "\n"
        "  --report WHAT    write a report of each FILE to standard output\n"
        "  --print WHAT     print each FILE's report, one job each, where the menu prints\n"
        "                   WHAT: active (the crew), hospital (the wounded) or all (both)\n"
        "  --report changes what changed from each FILE to the next (json: a line a pair)\n"
        "  --format FORMAT  text (UTF-8, the default), raw or --raw (what a line printer\n"
        "                   gets: code page 437, CR LF), json (JSON Lines), csv or xlsx\n"
        "  --page-break     a form feed after each member, as View, Page Break does\n"
        "  --no-wait        --print ends once the spooler has each job, printed or not\n"
        "  -h, --help       show this help and exit (--version: the version)\n"
        "  --               the end of the options: what follows is a FILE however named\n"
        "Options may be abbreviated (--rep); a value goes --opt=value or --opt value.\n"
        "\n"
        "Exit status: 0 done, 1 a FILE or standard output failed, 2 usage, 3 printer.\n"
        "Keys (Ctrl+G or F1 shows them), printing, the JSON keys and CSV columns: man z38\n";
    return text;
}

// What the C library writes on standard error while it reads an option, held back so that it
// becomes the program's own one line. The C library's `stderr` is a variable that may be set
// (glibc documents it so); it is set back before anything else writes.
class LibraryMessages {
public:
    LibraryMessages() : saved_(stderr), held_(open_memstream(&text_, &size_)) {
        if (held_ != nullptr) stderr = held_;
    }
    ~LibraryMessages() {
        release();
        std::free(text_);  // NOLINT(cppcoreguidelines-no-malloc): open_memstream's buffer
    }
    LibraryMessages(const LibraryMessages&) = delete;
    LibraryMessages& operator=(const LibraryMessages&) = delete;

    // What it said, without the program name it begins with and without its line end.
    std::string said() {
        release();
        std::string text = text_ != nullptr ? std::string(text_, size_) : std::string();
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        if (text.starts_with(kName)) text.erase(0, kName.size());
        if (text.starts_with(": ")) text.erase(0, 2);
        return text;
    }

    static constexpr std::string_view kName = "z38";

private:
    void release() {
        if (held_ == nullptr) return;
        stderr = saved_;
        static_cast<void>(std::fclose(held_));
        held_ = nullptr;
    }

    FILE* saved_;
    char* text_ = nullptr;
    std::size_t size_ = 0;
    FILE* held_;
};

// What the C library says of the first option of `argv` it cannot read: the options read again
// from the start, with its messages on and held back.
std::string libraryWords(int argc, char** argv, const char* shortOptions,
                         const option* longOptions) {
    optind = 0;
    opterr = 1;
    for (;;) {
        LibraryMessages library;
        const int got = getopt_long(argc, argv, shortOptions, longOptions, nullptr);
        if (got == -1) return {};
        if (got == '?') return library.said();
    }
}

// Takes the option that chooses the form; a second such option is a usage fault.
std::optional<std::string> setMode(Arguments& args, std::string_view mode) {
    if (!args.mode.empty() && args.mode != mode) {
        return args.mode + " and " + std::string(mode) + " do not go together";
    }
    if (args.mode == mode) return std::string(mode) + " is given twice";
    args.mode = mode;
    return std::nullopt;
}

// What an option that lacks its value says.
std::string needsValue(app::OptionId id) {
    if (id == app::OptionId::Format) return "--format needs FORMAT: " + formatList();
    const std::string mode = id == app::OptionId::Report ? "--report" : "--print";
    return mode + " needs WHAT: " + reportList();
}

// Takes one option that getopt_long has read; a usage fault found is returned as its text.
std::optional<std::string> take(const app::OptionWord& option, const char* value, Arguments& args) {
    switch (option.id) {
        case app::OptionId::Report:
        case app::OptionId::Print:
            args.what = value;
            return setMode(args, "--" + std::string(option.name));
        case app::OptionId::Format: {
            const app::FormatWord* format = formatNamed(value);
            if (format == nullptr) {
                return "unknown format " + quoted(value) + " (" + formatList() + ")";
            }
            args.format = format->format;
            return std::nullopt;
        }
        case app::OptionId::PageBreak:
            args.pageBreak = true;
            return std::nullopt;
        case app::OptionId::Raw:
            args.raw = true;
            return std::nullopt;
        case app::OptionId::NoWait:
            args.noWait = true;
            return std::nullopt;
        case app::OptionId::Help:
            return setMode(args, "--help");
        case app::OptionId::Version:
            return setMode(args, "--version");
    }
    return std::nullopt;
}

// Reads the arguments (argv without the program's name); a usage fault found on the way is
// returned as its text. Options and files may come in any order; "--" ends the options.
std::optional<std::string> read(std::span<char*> given, Arguments& args) {
    // Without a word that looks like an option (the full-screen program, with or without a
    // file) every word is a file, as getopt_long would find: it is not called, so that the
    // program's start touches none of its code.
    if (std::none_of(given.begin(), given.end(),
                     [](const char* word) { return word[0] == '-' && word[1] != '\0'; })) {
        args.files.assign(given.begin(), given.end());
        return std::nullopt;
    }
    constexpr int kFirstLong = 256;  // getopt_long's value for option i is kFirstLong + i
    std::vector<option> longOptions;
    std::string shortOptions;
    for (std::size_t i = 0; i < app::Options.size(); ++i) {
        const app::OptionWord& word = app::Options[i];
        longOptions.push_back({word.name.data(), word.takesValue ? required_argument : no_argument,
                               nullptr, kFirstLong + static_cast<int>(i)});
        if (word.shortName != '\0') shortOptions += word.shortName;
    }
    longOptions.push_back({nullptr, 0, nullptr, 0});
    const auto optionOf = [&](int value) -> const app::OptionWord* {
        if (value >= kFirstLong && value - kFirstLong < static_cast<int>(app::Options.size())) {
            return &app::Options[static_cast<std::size_t>(value - kFirstLong)];
        }
        for (const app::OptionWord& word : app::Options)
            if (value != 0 && word.shortName == value) return &word;
        return nullptr;
    };

    // getopt_long names the program as argv[0] in its messages and reorders argv as it reads.
    std::string name(LibraryMessages::kName);
    std::vector<char*> argv{name.data()};
    argv.insert(argv.end(), given.begin(), given.end());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(argv.size() - 1);
    optind = 0;  // reads from the start, state and all
    opterr = 0;  // quiet until there is something to say
    for (;;) {
        const int got =
            getopt_long(argc, argv.data(), shortOptions.c_str(), longOptions.data(), nullptr);
        if (got == -1) break;
        const app::OptionWord* option = optionOf(got == '?' ? optopt : got);
        if (got == '?') {
            // An option that lacks its value says which values it takes; anything else is in
            // the C library's words.
            if (option != nullptr && option->takesValue) return needsValue(option->id);
            const std::string said =
                libraryWords(argc, argv.data(), shortOptions.c_str(), longOptions.data());
            return said.empty() ? std::string("unknown option") : text::printable(said, 256);
        }
        if (option == nullptr) return "unknown option";
        if (auto fault = take(*option, optarg, args)) return fault;
    }
    for (int i = optind; i < argc; ++i)
        args.files.emplace_back(argv[static_cast<std::size_t>(i)]);
    return std::nullopt;
}

app::ReportFormat formatOf(const Arguments& args) {
    if (args.format) return *args.format;
    return args.raw ? app::ReportFormat::Raw : app::ReportFormat::Text;
}

// The usage fault of --report changes, if any.
std::optional<std::string> checkChanges(const Arguments& args) {
    const app::ReportFormat format = formatOf(args);
    if (args.raw || (format != app::ReportFormat::Text && format != app::ReportFormat::Json)) {
        return "--report changes goes with --format text or json";
    }
    if (args.pageBreak) return "--page-break does not go with --report changes";
    if (args.files.size() < 2) {
        return "--report changes needs two save files or more (FILE FILE...)";
    }
    return std::nullopt;
}

// Matches the arguments with their form: its usage fault, if any.
std::optional<std::string> check(const Form& form, const Arguments& args) {
    if (form.mode == "--report" && args.what == app::ChangesWord) return checkChanges(args);
    const std::string name = form.mode.empty() ? "the full-screen program" : std::string(form.mode);
    if (form.takesWhat && reportNamed(args.what) == nullptr) {
        return "unknown report " + quoted(args.what) + " (" + reportList() + ")";
    }
    if (args.raw && !form.formats) return "--raw goes with --report only";
    if (args.format && !form.formats) return "--format goes with --report only";
    const app::ReportFormat format = formatOf(args);
    if (args.raw && format != app::ReportFormat::Raw) {
        return "--raw and --format " + std::string(formatWord(format).name) + " do not go together";
    }
    if (args.pageBreak && !form.pageBreak) return "--page-break goes with --report or --print";
    if (args.noWait && form.run != runPrint) return "--no-wait goes with --print only";
    if (args.pageBreak && !formatWord(format).pageBreaks) {
        return "--page-break goes with --format text or raw";
    }
    if (args.files.size() > form.files) {
        if (form.files == 0) return "unexpected argument " + quoted(args.files.front());
        return "one save file only, " + quoted(args.files[form.files]) + " is one more";
    }
    if (form.needsFile && args.files.empty()) return name + " needs a save file (FILE)";
    return std::nullopt;
}

app::ShellReport reportOf(const Arguments& args, const std::string& file) {
    app::ShellReport request;
    request.kind = reportNamed(args.what)->kind;  // checked against the table already
    request.pageBreak = args.pageBreak;
    request.file = file;
    return request;
}

// Writes a report's fault lines; its status.
int failed(const app::ShellOutcome& outcome) {
    for (const std::string& line : outcome.errors)
        std::fprintf(stderr, "z38: %s\n", line.c_str());
    return outcome.status;
}

// The first fault decides the exit status; the files after it are still done.
void keepFirst(int& status, int fault) {
    if (status == 0) status = fault;
}

// Each pair of saves is written once it is whole.
int runChanges(const Arguments& args) {
    printer::ignoreSigpipe();
    app::ChangesReport changes(formatOf(args) == app::ReportFormat::Json ? app::ChangesForm::Json
                                                                         : app::ChangesForm::Text);
    app::Output out(stdout, stderr);
    int status = 0;
    for (const std::string& file : args.files) {
        std::string report;
        keepFirst(status, failed(changes.next(file, report)));
        if (!out.write(report)) return out.failed(status);
    }
    if (!out.finish()) return out.failed(status);
    return status;
}

int runReport(const Arguments& args) {
    if (args.what == app::ChangesWord) return runChanges(args);
    // A reader that stops early shows as EPIPE on the write, not as a signal.
    printer::ignoreSigpipe();
    return app::writeReports({.kind = reportNamed(args.what)->kind,  // checked already
                              .format = &formatWord(formatOf(args)),
                              .pageBreak = args.pageBreak,
                              .files = args.files},
                             stdout, stderr);
}

// With standard output closed (>&-) the next descriptor opened would take its number, and the
// spooler's connection would be sent the lines meant for standard output: one that takes no
// writes stands in for it, so that writing fails as it should.
void holdClosedOutput() {
    if (::fcntl(STDOUT_FILENO, F_GETFD) >= 0 || errno != EBADF) return;
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    if (fd != STDOUT_FILENO) {
        ::dup2(fd, STDOUT_FILENO);
        ::close(fd);
    }
}

int runPrint(const Arguments& args) {
    printer::ignoreSigpipe();
    holdClosedOutput();
    const auto printer = printer::makeSystemPrinter({.followJobs = !args.noWait});
    app::Output out(stdout, stderr);
    bool outWorks = true;  // standard output's failure is told once, and the jobs still go
    int status = 0;
    for (const std::string& file : args.files) {
        const app::ShellOutcome outcome = app::runShellReport(reportOf(args, file), *printer);
        std::string sent;
        for (const std::string& line : outcome.sent)
            sent += line + "\n";
        keepFirst(status, failed(outcome));
        if (outWorks && !(out.write(sent) && out.finish())) {
            outWorks = false;
            status = out.failed(status);
        }
        // A printer that failed one job would fail the next the same way, after the same wait.
        if (outcome.status == 3) break;
    }
    return status;
}

int runHelp(const Arguments& /*args*/) {
    return writeOut(usageText());
}

// As GNU programs answer: the command, the package and its version on the first line, which
// scripts read, then who holds the copyright and under which licence.
int runVersion(const Arguments& /*args*/) {
    return writeOut(std::string("z38 (Z38 Print Utility) ") + Z38_VERSION +
                    "\n"
                    "Copyright (C) 2026 The Z38 Print Utility developers\n"
                    "License MIT: <https://opensource.org/license/mit>\n"
                    "This is free software: you are free to change and redistribute it.\n"
                    "There is NO WARRANTY, to the extent permitted by law.\n");
}

int runScreen(const Arguments& args) {
    // Only the character set matters: it decides whether the screen is drawn in UTF-8.
    std::setlocale(LC_CTYPE, "");
    printer::ignoreSigpipe();
    const std::string cwd = sys::currentDirectory();
    const std::string file = args.files.empty() ? std::string() : args.files.front();
    // With a save file named, the file dialog starts in its directory.
    const std::string startDirectory =
        file.empty() ? cwd : sys::parentOf(sys::normalizePath(file, cwd));
    try {
        auto printer = printer::makeSystemPrinter();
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
    printer::unsetEmptyLpdest();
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
