// The real program against faults of the machine around it: a terminal that shrinks under a
// window and grows back, input that ends, a terminal that goes away, quit signals and Ctrl+C in
// the middle of any window, every other signal that ends a process, a terminal that stops
// reading, and another program writing over the screen. robustness_outside_test.cpp has the
// faults no terminal shows.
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
#include "e2e/robustness.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// The windows a fault can meet. Each brings the program from its main window to the state and
// waits until that state is completely drawn.
struct Situation {
    const char* name;
    std::function<void(PtySession&)> enter;
    friend void PrintTo(const Situation& situation, std::ostream* out) { *out << situation.name; }
};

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

INSTANTIATE_TEST_SUITE_P(Windows, ResizeUnderAWindow,
                         testing::Values(
                             // Esc in the dialog cancels it.
                             Shrink{kFileDialog, 30, 20, Key::Esc, mainWindowOnly},
                             // One column short of the smallest terminal that shows a part of
                             // the screen, in the crew status window: Esc closes it.
                             Shrink{{"CrewStatus", crewStatus},
                                    39,
                                    25,
                                    Key::Esc,
                                    [](const PtySession& s) {
                                        return mainWindowOnly(s) &&
                                               s.find("BOMBER: Miss Teaspoon").has_value();
                                    }},
                             // One row short of it, in a message box: Enter answers it.
                             Shrink{kMessageBox, 80, 11, Key::Enter, mainWindowOnly},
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

// Ctrl+\ is no quit: the terminal's quit character, which would kill the program by SIGQUIT
// with a core dump, is a key like any other, which rings the bell and leaves everything as it was.
TEST_P(CtrlC, CtrlBackslashIsAKeyThatQuitsNothing) {
    auto s = start();
    ASSERT_NO_FATAL_FAILURE(GetParam().enter(*s));
    s->settle();
    const ScreenCells before = snapshot(*s);
    s->send("\x1c");
    s->settle(300ms);
    ASSERT_TRUE(s->running()) << s->dump();
    EXPECT_TRUE(snapshot(*s) == before) << s->dump();
    s->send("\x03");
    expectEndedCleanly(*s);
}

void tooSmall(PtySession& s) {
    s.resize(30, 20);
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

// Several of the signals below dump core by default; no test leaves a core file behind.
class WithoutCoreFiles : public Robustness {
protected:
    static void SetUpTestSuite() {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    }
};

class EndingSignal : public WithoutCoreFiles, public testing::WithParamInterface<NamedSignal> {};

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

class FrozenTerminal : public WithoutCoreFiles, public testing::WithParamInterface<FrozenCase> {};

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

}  // namespace
}  // namespace e2e
