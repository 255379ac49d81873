// The real program against faults of the machine around it: a terminal that shrinks under a
// window and grows back, input that ends, a terminal that goes away, quit signals and Ctrl+C in
// the middle of any window, every other signal that ends a process, a terminal that stops
// reading, another program writing over the screen, a print spooler that dies during a report,
// and a start without a terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "e2e/fixtures.h"
#include "e2e/harness.h"
#include "e2e/main_window.h"
#include "support/private_cupsd.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::PrivateCupsd;

// The last row of the crew status window: the bottom of its buttons.
const char* const kCrewStatBottom = "└───────────┘    ╚";

// The windows a fault can meet. Each brings the program from its main window to the state and
// waits until that state is completely drawn.
struct Situation {
    const char* name;
    std::function<void(PtySession&)> enter;
    friend void PrintTo(const Situation& situation, std::ostream* out) { *out << situation.name; }
};

void openByTypedName(PtySession& s, const std::string& name) {
    s.press(Key::F10);
    s.press(Key::Enter);
    ASSERT_TRUE(s.waitForText("Open"));
    s.press(Key::Enter);
    ASSERT_TRUE(s.waitForAll({"File Name", "TEASPOON.BSG", "Cancel"}));
    s.type(name);
    s.press(Key::Enter);
}

void fileMenu(PtySession& s) {
    s.press(Key::F10);
    s.press(Key::Enter);
    ASSERT_TRUE(s.waitForAll({"Open", "Delete", "About", "Exit"}));
}

void fileDialog(PtySession& s) {
    s.press(Key::F10);
    s.press(Key::Enter);
    ASSERT_TRUE(s.waitForText("Open"));
    s.press(Key::Enter);
    ASSERT_TRUE(s.waitForAll({"File Name", "TEASPOON.BSG", "PRAIRIE.BSG", "Cancel"}));
}

void refusedFileBox(PtySession& s) {
    openByTypedName(s, "SHORT.BSG");
    ASSERT_TRUE(s.waitForAll({"Not a Z38 Save File!", "Open Error", " OK "}));
}

void crewStatus(PtySession& s) {
    openByTypedName(s, "TEASPOON.BSG");
    ASSERT_TRUE(s.waitForText("BOMBER: Miss Teaspoon"));
    ASSERT_TRUE(s.clickText("View"));
    ASSERT_TRUE(s.clickText("Active Crew"));
    ASSERT_TRUE(s.clickText("Pilot"));
    ASSERT_TRUE(s.waitForAll({"Crew Statistics", "Ulric Penhallow", kCrewStatBottom}));
}

void hospitalThenCrewStatus(PtySession& s) {
    openByTypedName(s, "TEASPOON.BSG");
    ASSERT_TRUE(s.waitForText("BOMBER: Miss Teaspoon"));
    ASSERT_TRUE(s.clickText("View"));
    ASSERT_TRUE(s.clickText("Hospital"));
    ASSERT_TRUE(s.waitForAll({"Missions Left:", "Mort Gallimore", "Thad Crumpacker"}));
    const Position row = *s.find("Mort Gallimore");
    s.doubleClick(row.x, row.y);
    ASSERT_TRUE(s.waitForAll({"Crew Statistics", "Captain Mort Gallimore", "Wounded", "Exit"}));
}

const Situation kMainWindow{"MainWindow", [](PtySession&) {}};
const Situation kFileMenu{"FileMenu", fileMenu};
const Situation kFileDialog{"FileDialog", fileDialog};
const Situation kMessageBox{"MessageBox", refusedFileBox};
const Situation kHospitalChain{"HospitalThenCrewStatus", hospitalThenCrewStatus};

class Robustness : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(programPath())) GTEST_SKIP() << "the program is not built";
    }

    std::unique_ptr<PtySession> start(PtyOptions options = {}) {
        options.program = programPath();
        options.workingDirectory = dir_.path();
        // No printer of the machine is ever reached from here.
        options.env.emplace_back("CUPS_SERVER", (dir_.path() / "no-scheduler.sock").string());
        auto s = std::make_unique<PtySession>(std::move(options));
        EXPECT_TRUE(s->waitFor([&] { return mainWindowComplete(*s); }, kDefaultTimeout,
                               "the complete main window"));
        return s;
    }

    // Copies, so nothing a test does reaches the committed samples.
    SampleDir dir_{"z38-robust-", {"TEASPOON.BSG", "PRAIRIE.BSG", "SHORT.BSG"}};
};

// --- The terminal resized under a window ---

struct Shrink {
    Situation situation;
    int columns;
    int rows;
    // A key that acts on the window once it is back, and what the screen shows then.
    Key key;
    std::function<bool(const PtySession&)> acted;
    friend void PrintTo(const Shrink& c, std::ostream* out) {
        *out << c.situation.name << " at " << c.columns << "x" << c.rows << ", then " << c.key;
    }
};

class ResizeUnderAWindow : public Robustness, public testing::WithParamInterface<Shrink> {};

TEST_P(ResizeUnderAWindow, ShowsTheNoticeThenTheSameWindowThatStillTakesKeys) {
    const Shrink& c = GetParam();
    auto s = start();
    ASSERT_NO_FATAL_FAILURE(c.situation.enter(*s));
    s->settle();
    const ScreenCells before = snapshot(*s);
    const std::string beforeText = s->screenText();

    s->resize(c.columns, c.rows);
    ASSERT_TRUE(s->waitFor([&] { return s->find("Z38 needs") && !s->find("\u2591"); },
                           kDefaultTimeout, "the size notice alone"));
    // Keys for a window nobody can see are not acted on.
    s->press(c.key);
    s->settle();

    s->resize(80, 25);
    ASSERT_TRUE(s->waitFor([&] { return snapshot(*s) == before; }, kDefaultTimeout,
                           "the window exactly as it was:\n" + beforeText));
    s->press(c.key);
    EXPECT_TRUE(s->waitFor([&] { return c.acted(*s); }, kDefaultTimeout, "the key's effect"));
    s->signal(SIGTERM);
    expectEndedCleanly(*s);
}

bool mainWindowOnly(const PtySession& s) {
    return mainWindowComplete(s) && !s.find("Cancel") && !s.find("Crew Statistics") &&
           !s.find(" OK ");
}

INSTANTIATE_TEST_SUITE_P(Windows, ResizeUnderAWindow,
                         testing::Values(
                             // Esc in the dialog cancels it.
                             Shrink{kFileDialog, 60, 20, Key::Esc, mainWindowOnly},
                             // One column short, in the crew status window: Esc closes it.
                             Shrink{{"CrewStatus", crewStatus},
                                    79,
                                    25,
                                    Key::Esc,
                                    [](const PtySession& s) {
                                        return mainWindowOnly(s) &&
                                               s.find("BOMBER: Miss Teaspoon").has_value();
                                    }},
                             // One row short of 80 x 24, in a message box: Enter answers it.
                             Shrink{kMessageBox, 80, 23, Key::Enter, mainWindowOnly},
                             // Down to almost nothing, in the hospital window's crew status chain:
                             // Esc closes the top window only.
                             Shrink{kHospitalChain, 20, 5, Key::Esc,
                                    [](const PtySession& s) {
                                        return s.find("Missions Left:") &&
                                               !s.find("Crew Statistics");
                                    }}),
                         [](const auto& p) { return std::string(p.param.situation.name); });

// --- Input that ends, and a terminal that goes away ---

class EndOfInput : public Robustness, public testing::WithParamInterface<Situation> {};

TEST_P(EndOfInput, EndsTheProgramWithTheTerminalRestored) {
    PtyOptions options;
    options.separateInput = true;
    auto s = start(std::move(options));
    ASSERT_NO_FATAL_FAILURE(GetParam().enter(*s));
    s->closeInput();
    expectEndedCleanly(*s);
}

TEST_P(EndOfInput, ATerminalThatGoesAwayEndsTheProgram) {
    auto s = start();
    ASSERT_NO_FATAL_FAILURE(GetParam().enter(*s));
    s->hangUp();
    // Nothing is left to read back; the program must notice and end, not spin or hang.
    EXPECT_EQ(s->waitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Windows, EndOfInput,
                         testing::Values(kMainWindow, kFileDialog, kMessageBox, kHospitalChain),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Quit signals ---

struct SignalCase {
    int number;
    const char* signalName;
    Situation situation;
    friend void PrintTo(const SignalCase& c, std::ostream* out) {
        *out << c.signalName << " in " << c.situation.name;
    }
};

class QuitSignal : public Robustness, public testing::WithParamInterface<SignalCase> {};

TEST_P(QuitSignal, EndsTheProgramCleanlyWithStatusZero) {
    auto s = start();
    ASSERT_NO_FATAL_FAILURE(GetParam().situation.enter(*s));
    s->signal(GetParam().number);
    expectEndedCleanly(*s);
}

std::vector<SignalCase> signalCases() {
    std::vector<SignalCase> cases;
    for (const auto& [number, name] : {std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"},
                                       std::pair{SIGINT, "SIGINT"}}) {
        for (const Situation& situation : {kFileMenu, kFileDialog, kMessageBox, kHospitalChain})
            cases.push_back({number, name, situation});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, QuitSignal, testing::ValuesIn(signalCases()), [](const auto& p) {
    return std::string(p.param.signalName) + "In" + p.param.situation.name;
});

TEST_F(Robustness, SignalsInQuickSuccessionEndTheProgramOnce) {
    auto s = start();
    ASSERT_NO_FATAL_FAILURE(fileDialog(*s));
    for (int number : {SIGINT, SIGTERM, SIGHUP, SIGTERM})
        s->signal(number);
    expectEndedCleanly(*s);
}

// --- Ctrl+C: the terminal is raw, so the interrupt arrives as a key ---

class CtrlC : public Robustness, public testing::WithParamInterface<Situation> {};

TEST_P(CtrlC, EndsTheProgramCleanlyAsSigintDoes) {
    auto s = start();
    ASSERT_NO_FATAL_FAILURE(GetParam().enter(*s));
    s->send("\x03");
    expectEndedCleanly(*s);
}

void tooSmall(PtySession& s) {
    s.resize(60, 20);
    ASSERT_TRUE(s.waitFor([&] { return !s.find("\u2591") && !s.find("BOMBER"); }, kDefaultTimeout,
                          "the size notice alone"));
    s.settle();
}

INSTANTIATE_TEST_SUITE_P(Windows, CtrlC,
                         testing::Values(kMainWindow, kFileMenu, kFileDialog, kMessageBox,
                                         kHospitalChain, Situation{"TooSmall", tooSmall}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- Ctrl+L: another program has written over the screen ---

TEST_F(Robustness, CtrlLPaintsEverythingAgainOverWhatAnotherProgramWrote) {
    auto s = start();
    ASSERT_NO_FATAL_FAILURE(fileDialog(*s));
    s->settle();
    const ScreenCells before = snapshot(*s);
    const std::string beforeText = s->screenText();
    {
        const int fd = open(s->terminalPath().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << s->terminalPath();
        const std::string stray = "\x1b[0m\x1b[6;5Hwall: stray text\x1b[20;1H\x1b[2K";
        EXPECT_EQ(write(fd, stray.data(), stray.size()), static_cast<ssize_t>(stray.size()));
        close(fd);
    }
    ASSERT_TRUE(s->waitForText("wall: stray text"));
    s->send("\x0c");
    EXPECT_TRUE(s->waitFor([&] { return snapshot(*s) == before; }, kDefaultTimeout,
                           "the screen exactly as it was:\n" + beforeText));
    s->press(Key::Esc);
    EXPECT_TRUE(s->waitFor([&] { return mainWindowOnly(*s); }, kDefaultTimeout,
                           "the dialog, still taking keys, closed"));
    s->signal(SIGTERM);
    expectEndedCleanly(*s);
}

// --- Every other signal that ends a process ---

struct NamedSignal {
    int number;
    std::string name;
    friend void PrintTo(const NamedSignal& c, std::ostream* out) { *out << c.name; }
};

// The line settings a shell expects back: canonical input with echo.
void expectLineMode(const PtySession& s) {
    const termios settings = s.lineSettings();
    EXPECT_TRUE(settings.c_lflag & ICANON) << s.dump();
    EXPECT_TRUE(settings.c_lflag & ECHO) << s.dump();
}

class EndingSignal : public Robustness, public testing::WithParamInterface<NamedSignal> {
protected:
    // Several of these dump core by default; no test leaves a core file behind.
    static void SetUpTestSuite() {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    }
};

TEST_P(EndingSignal, RestoresTheTerminalThenEndsAsTheSignalWould) {
    auto s = start();
    ASSERT_NO_FATAL_FAILURE(fileDialog(*s));
    s->settle();
    s->signal(GetParam().number);
    ASSERT_EQ(s->waitExit(), 128 + GetParam().number) << s->dump();
    const TerminalModes modes = s->modes();
    EXPECT_FALSE(modes.altScreen) << s->dump();
    EXPECT_TRUE(modes.cursorVisible) << s->dump();
    EXPECT_FALSE(modes.mouseReporting) << s->dump();
    expectLineMode(*s);
}

std::vector<NamedSignal> endingSignals() {
    std::vector<NamedSignal> cases = {
        {SIGQUIT, "SIGQUIT"}, {SIGUSR1, "SIGUSR1"}, {SIGUSR2, "SIGUSR2"}, {SIGTRAP, "SIGTRAP"},
        {SIGSYS, "SIGSYS"},   {SIGXCPU, "SIGXCPU"}, {SIGXFSZ, "SIGXFSZ"}, {SIGVTALRM, "SIGVTALRM"},
        {SIGPROF, "SIGPROF"}, {SIGALRM, "SIGALRM"}, {SIGIO, "SIGIO"},     {SIGPWR, "SIGPWR"},
        {SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}};
    cases.push_back({SIGRTMIN, "SIGRTMIN"});
    cases.push_back({SIGRTMAX, "SIGRTMAX"});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, testing::ValuesIn(endingSignals()),
                         [](const auto& p) { return p.param.name; });

// --- A terminal that reads nothing any more ---

struct FrozenCase {
    NamedSignal signal;
    bool busy;  // blocked writing a repaint when the signal comes, or waiting for input
    int status;
    friend void PrintTo(const FrozenCase& c, std::ostream* out) {
        *out << c.signal.name << (c.busy ? " while writing" : " while waiting");
    }
};

class FrozenTerminal : public Robustness, public testing::WithParamInterface<FrozenCase> {
protected:
    static void SetUpTestSuite() {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    }
};

// The terminal stops taking output, as a frozen emulator or a stalled remote session does (the
// line's output is stopped, as by XOFF): every write to it blocks. The signal still ends the
// program within the grace period, whether it comes while the program is stuck in a write or
// while it waits and its way out has to write.
TEST_P(FrozenTerminal, StillEndsTheProgramWithinTheGracePeriod) {
    const FrozenCase& c = GetParam();
    auto s = start();
    s->settle();
    const int tty = open(s->terminalPath().c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(tty, 0) << s->terminalPath();
    ASSERT_EQ(tcflow(tty, TCOOFF), 0);
    if (c.busy) s->send("\x0c");  // Ctrl+L: the whole screen again, into a terminal that stopped
    std::this_thread::sleep_for(300ms);
    ASSERT_TRUE(s->running());

    const auto sent = std::chrono::steady_clock::now();
    s->signal(c.signal.number);
    const auto limit = 3000ms + 1000ms * timeoutScale();
    while (s->running() && std::chrono::steady_clock::now() - sent < limit)
        std::this_thread::sleep_for(20ms);
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - sent);
    tcflow(tty, TCOON);
    close(tty);
    ASSERT_FALSE(s->running()) << "still running " << took.count() << " ms after the signal";
    EXPECT_EQ(s->waitExit(), c.status);
    expectLineMode(*s);
}

INSTANTIATE_TEST_SUITE_P(Signals, FrozenTerminal,
                         testing::Values(FrozenCase{{SIGTERM, "SIGTERM"}, true, 0},
                                         FrozenCase{{SIGTERM, "SIGTERM"}, false, 0},
                                         FrozenCase{{SIGHUP, "SIGHUP"}, false, 0},
                                         FrozenCase{{SIGSEGV, "SIGSEGV"}, true, 128 + SIGSEGV}),
                         [](const auto& p) {
                             return p.param.signal.name +
                                    (p.param.busy ? "WhileWriting" : "WhileWaiting");
                         });

// --- Starting without a terminal ---

struct Detached {
    std::optional<int> status;  // nothing when it had to be killed
    std::string out;
    std::string err;
};

// Runs the program with /dev/null as its standard input and pipes as its standard and error
// output. Bounded: a program still running after the timeout is killed.
Detached runWithoutATerminal(const fs::path& directory, const std::vector<std::string>& args = {}) {
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    const std::string program = fs::absolute(programPath()).string();
    const std::string dir = directory.string();
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        if (in < 0) _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(outPipe[1], STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        if (chdir(dir.c_str()) != 0) _exit(126);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    close(outPipe[1]);
    close(errPipe[1]);
    Detached result;
    const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout * timeoutScale();
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    int open = 2;
    while (open > 0 && std::chrono::steady_clock::now() < deadline) {
        if (poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) != pid) {
        std::this_thread::sleep_for(100ms);
        if (waitpid(pid, &status, WNOHANG) != pid) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return result;
        }
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

TEST_F(Robustness, WithoutATerminalSaysSoOnOneLineAndExitsWithOne) {
    const Detached run = runWithoutATerminal(dir_.path());
    ASSERT_TRUE(run.status.has_value()) << "the program did not end";
    EXPECT_EQ(*run.status, 1);
    EXPECT_EQ(run.out, "") << "nothing for a terminal goes anywhere else";
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "exactly one line:\n" << run.err;
    EXPECT_NE(run.err.find("not a terminal"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << "no terminal control on a pipe";
}

// The options answer without a terminal; anything else is refused on one line.
struct CommandLine {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::vector<std::string> inOut;  // texts standard output holds (nothing else when empty)
    std::string errorNames;          // what the one line on standard error quotes
};

class Options : public Robustness, public testing::WithParamInterface<CommandLine> {};

TEST_P(Options, AnswerWithoutATerminal) {
    const CommandLine& c = GetParam();
    const Detached run = runWithoutATerminal(dir_.path(), c.args);
    ASSERT_TRUE(run.status.has_value()) << "the program did not end";
    EXPECT_EQ(*run.status, c.status) << run.err;
    if (c.status == 0) {
        EXPECT_EQ(run.err, "");
        for (const std::string& text : c.inOut)
            EXPECT_NE(run.out.find(text), std::string::npos) << text << " in:\n" << run.out;
    } else {
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.ends_with("; try --help\n")) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "exactly one line:\n" << run.err;
        EXPECT_NE(run.err.find(c.errorNames), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << "no control bytes: " << run.err;
    }
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << "no terminal control on a pipe";
}

INSTANTIATE_TEST_SUITE_P(
    CommandLines, Options,
    testing::Values(
        CommandLine{"Help", {"--help"}, 0, {"Usage: z38", "*.BSG", "File, Open", "man z38"}, ""},
        CommandLine{"Version", {"--version"}, 0, {"Z38 Print Utility 1.0\n"}, ""},
        CommandLine{"UnknownOption", {"-h"}, 2, {}, "\"-h\""},
        CommandLine{"FileName", {"TEASPOON.BSG"}, 2, {}, "\"TEASPOON.BSG\""},
        CommandLine{"HelpAndMore", {"--help", "--version"}, 2, {}, "\"--version\""},
        CommandLine{"ControlBytes", {"\x1b[2J\x07"}, 2, {}, "\\x1b[2J\\x07"}),
    [](const auto& p) { return std::string(p.param.name); });

// --- The print spooler dying in the middle of a report ---

class SpoolerDies : public Robustness {
protected:
    void SetUp() override {
        Robustness::SetUp();
        if (IsSkipped()) return;
        if (!PrivateCupsd::available()) GTEST_SKIP() << "cupsd is not installed";
        cupsd_ = std::make_unique<PrivateCupsd>();
    }

    std::unique_ptr<PtySession> startPrinting() {
        PtyOptions options;
        options.program = programPath();
        options.workingDirectory = dir_.path();
        addEnvironment(options, cupsd_->environment(PrivateCupsd::captureQueue));
        auto s = std::make_unique<PtySession>(std::move(options));
        EXPECT_TRUE(s->waitFor([&] { return mainWindowComplete(*s); }, kDefaultTimeout,
                               "the complete main window"));
        return s;
    }

    // Opens the sample and chooses View, Print All, up to its question.
    static testing::AssertionResult askForPrintAll(PtySession& s) {
        openByTypedName(s, "TEASPOON.BSG");
        if (auto r = s.waitForText("BOMBER: Miss Teaspoon"); !r) return r;
        if (auto r = s.clickText("View"); !r) return r;
        if (auto r = s.clickText("Print All"); !r) return r;
        return s.waitForText("Print All Crew Members?");
    }

    // Answers every printer message with OK until none comes back; returns how many there were.
    static int closePrinterMessages(PtySession& s) {
        int boxes = 0;
        for (;;) {
            if (!s.waitFor([&] { return s.find("Printer Error") || !s.find("Print All Crew"); },
                           kDefaultTimeout, "the command going on")) {
                break;
            }
            s.settle(300ms);
            if (!s.find("Printer Error")) break;
            EXPECT_TRUE(s.find("Printer is not online!") || s.find("Cannot print. Error="))
                << s.dump();
            s.press(Key::Enter);
            if (++boxes > 30) {
                ADD_FAILURE() << "the messages do not end\n" << s.dump();
                break;
            }
        }
        return boxes;
    }

    // The program still works: a later command opens its window, which then closes.
    static void expectStillWorking(PtySession& s) {
        ASSERT_TRUE(s.waitFor([&] { return mainWindowOnly(s); }, kDefaultTimeout,
                              "the main window with nothing over it"));
        ASSERT_TRUE(s.clickText("View"));
        ASSERT_TRUE(s.clickText("Active Crew"));
        ASSERT_TRUE(s.clickText("Navigator"));
        ASSERT_TRUE(s.waitForAll({"Crew Statistics", kCrewStatBottom}));
        s.press(Key::Esc);
        ASSERT_TRUE(s.waitFor([&] { return mainWindowOnly(s); }, kDefaultTimeout,
                              "the crew status window closed"));
        s.press(Key::CtrlF4);
        expectEndedCleanly(s);
    }

    std::unique_ptr<PrivateCupsd> cupsd_;
};

TEST_F(SpoolerDies, KilledWhileTheProgramWaitsOnItDuringPrintAll) {
    auto s = startPrinting();
    ASSERT_TRUE(askForPrintAll(*s));

    // Frozen first, so the command is certain to be waiting on the spooler when it dies.
    const pid_t scheduler = cupsd_->pid();
    ASSERT_GT(scheduler, 0) << "the private scheduler's process";
    ASSERT_EQ(kill(scheduler, SIGSTOP), 0);
    s->press(Key::Enter);
    s->settle(300ms);
    ASSERT_EQ(kill(scheduler, SIGKILL), 0);

    EXPECT_GE(closePrinterMessages(*s), 1) << "the user is told";
    expectStillWorking(*s);
}

// A program stuck on a spooler that does not answer (libcups waits a minute per request) still
// ends on a quit signal, after a short grace, with the terminal put back.
TEST_F(SpoolerDies, QuitSignalEndsAProgramStuckOnAFrozenSpooler) {
    auto s = startPrinting();
    ASSERT_TRUE(askForPrintAll(*s));
    const pid_t scheduler = cupsd_->pid();
    ASSERT_GT(scheduler, 0) << "the private scheduler's process";
    ASSERT_EQ(kill(scheduler, SIGSTOP), 0);
    s->press(Key::Enter);
    s->settle(300ms);
    s->signal(SIGTERM);
    const auto status = s->waitExit();
    kill(scheduler, SIGCONT);
    ASSERT_EQ(status, 0) << s->dump();
    const TerminalModes modes = s->modes();
    EXPECT_FALSE(modes.altScreen) << s->dump();
    EXPECT_TRUE(modes.cursorVisible) << s->dump();
    EXPECT_FALSE(modes.mouseReporting) << s->dump();
}

// The scheduler dies at some moment of the command, before it, in its middle or after it: the
// program never crashes, and whatever it tells is a printer message.
class SpoolerDiesAtSomeMoment : public SpoolerDies,
                                public testing::WithParamInterface<std::chrono::milliseconds> {};

TEST_P(SpoolerDiesAtSomeMoment, DuringPrintAll) {
    auto s = startPrinting();
    ASSERT_TRUE(askForPrintAll(*s));
    const pid_t scheduler = cupsd_->pid();
    ASSERT_GT(scheduler, 0) << "the private scheduler's process";
    s->press(Key::Enter);
    std::this_thread::sleep_for(GetParam());
    ASSERT_EQ(kill(scheduler, SIGKILL), 0);
    closePrinterMessages(*s);
    expectStillWorking(*s);
}

INSTANTIATE_TEST_SUITE_P(Delays, SpoolerDiesAtSomeMoment, testing::Values(0ms, 2ms, 10ms, 40ms),
                         [](const auto& p) {
                             return "After" + std::to_string(p.param.count()) + "ms";
                         });

// --- The harness's wrapper, which the memcheck runs rely on ---

TEST(Wrapper, AppliesToTheProgramOnly) {
    if (!fs::exists(programPath())) GTEST_SKIP() << "the program is not built";
    const char* before = std::getenv("Z38_WRAPPER");
    const std::optional<std::string> saved =
        before ? std::optional<std::string>(before) : std::nullopt;
    setenv("Z38_WRAPPER", "false", 1);
    setenv("Z38_BINARY", programPath().c_str(), 0);
    {
        PtyOptions options;
        options.program = programPath();
        PtySession wrapped(options);
        EXPECT_EQ(wrapped.waitExit(), 1) << "started as `false <program>`";
        options.program = "/bin/sh";
        options.args = {"-c", "exit 7"};
        PtySession other(options);
        EXPECT_EQ(other.waitExit(), 7);
    }
    if (saved) {
        setenv("Z38_WRAPPER", saved->c_str(), 1);
    } else {
        unsetenv("Z38_WRAPPER");
    }
}

}  // namespace
}  // namespace e2e
