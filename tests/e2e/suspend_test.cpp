// The program as a shell job: stopped by Ctrl+Z, by SIGTSTP or by SIGSTOP, and brought back
// with fg, under a small job-control shell (job_shell) that reports what it found on the
// terminal when the job stopped. And without job control, where Ctrl+Z cannot stop anything.
#include <signal.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "e2e/fixtures.h"
#include "e2e/harness.h"
#include "e2e/main_window.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class Suspend : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(programPath())) GTEST_SKIP() << "the program is not built";
    }

    // The program as the foreground job of job_shell; its own process id comes from the shell.
    std::unique_ptr<PtySession> startAsJob() {
        PtyOptions options;
        options.program = Z38_JOB_SHELL;
        options.args = {(dir_.path() / "job.pid").string(), fs::absolute(programPath()).string()};
        return start(std::move(options));
    }

    // As "z38 &": a job of its own that the shell never gives the terminal.
    std::unique_ptr<PtySession> startInTheBackground() {
        PtyOptions options;
        options.program = Z38_JOB_SHELL;
        options.args = {"--background", (dir_.path() / "job.pid").string(),
                        fs::absolute(programPath()).string()};
        options.workingDirectory = dir_.path();
        options.env.emplace_back("CUPS_SERVER", (dir_.path() / "no-scheduler.sock").string());
        return std::make_unique<PtySession>(std::move(options));
    }

    pid_t waitForJobPid() const {
        const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout * timeoutScale();
        while (!fs::exists(dir_.path() / "job.pid") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(10ms);
        return jobPid();
    }

    std::unique_ptr<PtySession> start(PtyOptions options) {
        return startIn(dir_.path(), std::move(options));
    }

    pid_t jobPid() const {
        std::ifstream in(dir_.path() / "job.pid");
        int pid = 0;
        in >> pid;
        return pid;
    }

    // Whether the process has ended (a zombie its shell has not collected yet, or gone).
    static bool ended(pid_t pid) {
        const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout * timeoutScale();
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
            std::string line;
            if (!std::getline(in, line)) return true;
            const std::size_t close = line.rfind(')');
            if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z')
                return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // The state letter of /proc/<pid>/stat ('T' stopped), or 0 when the process has gone.
    static char processState(pid_t pid) {
        std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(in, line)) return '\0';
        const std::size_t close = line.rfind(')');
        return close != std::string::npos && close + 2 < line.size() ? line[close + 2] : '\0';
    }

    static void openFileDialog(PtySession& s) {
        s.press(Key::F10);
        s.press(Key::Enter);
        ASSERT_TRUE(s.waitForText("Open"));
        s.press(Key::Enter);
        ASSERT_TRUE(s.waitForAll({"File Name", "TEASPOON.BSG", "Cancel"}));
        s.settle();
    }

    // Back from the stop: curses' modes (no line mode), the alternate screen, mouse reporting,
    // the whole picture as it was, and F10 then Down open the File menu without any Enter.
    static void expectBackWhole(PtySession& s, const ScreenCells& before,
                                const std::string& beforeText) {
        ASSERT_TRUE(s.waitFor([&] { return snapshot(s) == before; }, kDefaultTimeout,
                              "the screen exactly as it was:\n" + beforeText));
        const TerminalModes modes = s.modes();
        EXPECT_TRUE(modes.altScreen) << s.dump();
        EXPECT_TRUE(modes.mouseReporting) << s.dump();
        const termios settings = s.lineSettings();
        EXPECT_FALSE(settings.c_lflag & ICANON) << s.dump();
        EXPECT_FALSE(settings.c_lflag & ECHO) << s.dump();
        s.press(Key::Esc);  // the file dialog goes
        ASSERT_TRUE(s.waitFor([&] { return !s.find("File Name"); }, kDefaultTimeout,
                              "the file dialog closed by Esc"));
        s.press(Key::F10);
        s.press(Key::Down);
        EXPECT_TRUE(s.waitForAll({"Delete", "About", "Exit"}));
    }

    // Ended with status 0 and the terminal as a shell expects it. (The shell's own lines stay
    // on the main screen, so the screen is not blank.)
    static void expectEnded(PtySession& s) {
        ASSERT_EQ(s.waitExit(), 0) << s.dump();
        const TerminalModes modes = s.modes();
        EXPECT_FALSE(modes.altScreen) << s.dump();
        EXPECT_TRUE(modes.cursorVisible) << s.dump();
        EXPECT_FALSE(modes.mouseReporting) << s.dump();
    }

    SampleDir dir_{"z38-suspend-", {"TEASPOON.BSG", "PRAIRIE.BSG"}};
};

struct Stop {
    const char* name;
    std::function<void(PtySession&, pid_t)> stop;
    // What the shell finds on the terminal: line mode with echo when the program could leave
    // the screen first, its own raw modes when it was stopped without warning.
    const char* shellFinds;
    bool leftTheScreen;
    friend void PrintTo(const Stop& c, std::ostream* out) { *out << c.name; }
};

class StoppedAsAJob : public Suspend, public testing::WithParamInterface<Stop> {};

TEST_P(StoppedAsAJob, LeavesTheScreenAndComesBackWholeOnFg) {
    const Stop& c = GetParam();
    auto s = startAsJob();
    ASSERT_NO_FATAL_FAILURE(openFileDialog(*s));
    const ScreenCells before = snapshot(*s);
    const std::string beforeText = s->screenText();

    c.stop(*s, jobPid());
    ASSERT_TRUE(s->waitForText(c.shellFinds));
    ASSERT_TRUE(s->waitForText("job_shell$"));
    if (c.leftTheScreen) {
        const TerminalModes modes = s->modes();
        EXPECT_FALSE(modes.altScreen) << s->dump();
        EXPECT_TRUE(modes.cursorVisible) << s->dump();
        EXPECT_FALSE(modes.mouseReporting) << s->dump();
    }

    s->type("fg\r");
    ASSERT_NO_FATAL_FAILURE(expectBackWhole(*s, before, beforeText));
    s->send("\x03");
    expectEnded(*s);
}

// "bg" while the shell holds the terminal: the job runs on without taking it (no screen, no
// modes set, which would stop it on SIGTTOU; mouse reporting off even when a SIGSTOP left it
// on), and "fg" brings it back.
TEST_P(StoppedAsAJob, ContinuedInTheBackgroundLeavesTheShellAloneUntilFg) {
    const Stop& c = GetParam();
    auto s = startAsJob();
    ASSERT_NO_FATAL_FAILURE(openFileDialog(*s));
    const ScreenCells before = snapshot(*s);
    const std::string beforeText = s->screenText();
    c.stop(*s, jobPid());
    ASSERT_TRUE(s->waitForText("job_shell$"));
    s->settle();
    const TerminalModes stopped = s->modes();

    s->type("bg\r");
    ASSERT_TRUE(s->waitForText("job_shell: continued"));
    s->settle(500ms);
    EXPECT_NE(processState(jobPid()), 'T') << "stopped again\n" << s->dump();
    const TerminalModes modes = s->modes();
    EXPECT_EQ(modes.altScreen, stopped.altScreen) << s->dump();
    EXPECT_FALSE(modes.mouseReporting) << "clicks would reach the shell as bytes\n" << s->dump();
    EXPECT_TRUE(s->find("job_shell: continued")) << "the shell's screen stays\n" << s->dump();
    EXPECT_TRUE(s->lineSettings().c_lflag & ICANON) << s->dump();

    s->type("fg\r");
    ASSERT_NO_FATAL_FAILURE(expectBackWhole(*s, before, beforeText));
    s->send("\x03");
    expectEnded(*s);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StoppedAsAJob,
    testing::Values(Stop{"CtrlZ", [](PtySession& s, pid_t) { s.send("\x1a"); },
                         "stopped by signal 20; icanon 1 echo 1", true},
                    Stop{"SigtstpFromOutside", [](PtySession&, pid_t pid) { kill(pid, SIGTSTP); },
                         "stopped by signal 20; icanon 1 echo 1", true},
                    Stop{"SigstopFromOutside", [](PtySession&, pid_t pid) { kill(pid, SIGSTOP); },
                         "stopped by signal 19; icanon 0 echo 0", false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(Suspend, CtrlZAgainAfterFgStopsAgain) {
    auto s = startAsJob();
    for (int round = 0; round < 2; ++round) {
        s->send("\x1a");
        ASSERT_TRUE(s->waitFor([&] { return !s->modes().altScreen && s->find("job_shell$"); },
                               kDefaultTimeout, "the shell's prompt"))
            << "round " << round;
        s->type("fg\r");
        ASSERT_TRUE(s->waitFor(
            [&] { return mainWindowComplete(*s) && !s->find("job_shell") && s->modes().altScreen; },
            kDefaultTimeout, "the main window back"))
            << "round " << round;
    }
    s->send("\x03");
    expectEnded(*s);
}

// Whenever the shell has the terminal (after Ctrl+Z, after a stop it did not see coming and a
// "bg", after the end), bracketed paste is off and Alt's and meta's modes are the terminal's own
// again, however often the program left and came back, and whether or not it could put them back
// before a stop; while it runs, pastes are bracketed.
TEST_F(Suspend, TheShellGetsTheTerminalsOwnModesBackEveryTime) {
    auto s = startAsJob();
    const auto expectShellModes = [&](const char* when) {
        const TerminalModes modes = s->modes();
        EXPECT_FALSE(modes.bracketedPaste) << when << "\n" << s->dump();
        EXPECT_TRUE(modes.ownKeyModes) << when << "\n" << s->dump();
    };
    const auto fg = [&](const char* when) {
        s->type("fg\r");
        ASSERT_TRUE(s->waitFor(
            [&] { return mainWindowComplete(*s) && !s->find("job_shell") && s->modes().altScreen; },
            kDefaultTimeout, "the main window back"))
            << when;
        EXPECT_TRUE(s->modes().bracketedPaste) << when << "\n" << s->dump();
    };
    EXPECT_TRUE(s->modes().bracketedPaste) << s->dump();
    for (const char* round : {"the first Ctrl+Z", "a Ctrl+Z after fg"}) {
        s->send("\x1a");
        ASSERT_TRUE(s->waitFor([&] { return !s->modes().altScreen && s->find("job_shell$"); },
                               kDefaultTimeout, "the shell's prompt"))
            << round;
        expectShellModes(round);
        ASSERT_NO_FATAL_FAILURE(fg(round));
    }
    kill(jobPid(), SIGSTOP);
    ASSERT_TRUE(s->waitForText("stopped by signal 19"));
    s->type("bg\r");
    ASSERT_TRUE(s->waitForText("job_shell: continued"));
    ASSERT_TRUE(s->waitFor([&] { return !s->modes().bracketedPaste; }, kDefaultTimeout,
                           "bracketed paste off after bg"));
    expectShellModes("a stop and bg");
    ASSERT_NO_FATAL_FAILURE(fg("fg after bg"));
    kill(jobPid(), SIGSTOP);  // nothing put back: the modes are the program's still
    ASSERT_TRUE(s->waitForText("stopped by signal 19"));
    ASSERT_NO_FATAL_FAILURE(fg("fg after a stop"));
    s->send("\x03");
    expectEnded(*s);
    expectShellModes("the end");
}

// Started in the background, waiting for the terminal, the program stops on SIGTSTP as a job
// does, and a SIGCONT lets it wait on.
TEST_F(Suspend, StartedInTheBackgroundItStopsOnSigtstpWhileItWaits) {
    auto s = startInTheBackground();
    const pid_t pid = waitForJobPid();
    ASSERT_GT(pid, 0);
    s->settle(300ms);
    kill(pid, SIGTSTP);
    const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout * timeoutScale();
    while (processState(pid) != 'T' && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(processState(pid), 'T') << s->dump();
    kill(pid, SIGCONT);
    s->settle(300ms);
    EXPECT_NE(processState(pid), 'T') << "waits on after SIGCONT\n" << s->dump();
    kill(pid, SIGTERM);
    ASSERT_TRUE(ended(pid)) << s->dump();
    s->type("\n");  // the shell notices the job has gone once its read returns
    EXPECT_EQ(s->waitExit(), 0) << s->dump();
    EXPECT_FALSE(s->modes().altScreen) << "the terminal never taken\n" << s->dump();
}

// A job continued in the background looks for the terminal now and then: "fg", which sends a
// running job no signal, brings the screen back within a fraction of a second (the program
// looks every 200 ms), not after seconds.
TEST_F(Suspend, FgAfterBgBringsTheScreenBackSoon) {
    auto s = startAsJob();
    kill(jobPid(), SIGSTOP);
    ASSERT_TRUE(s->waitForText("job_shell$"));
    s->type("bg\r");
    ASSERT_TRUE(s->waitForText("job_shell: continued"));
    s->settle(300ms);
    s->type("fg\r");
    const auto asked = std::chrono::steady_clock::now();
    ASSERT_TRUE(s->waitFor(
        [&] { return mainWindowComplete(*s) && !s->find("job_shell") && s->modes().altScreen; },
        kDefaultTimeout, "the main window back"));
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - asked);
    EXPECT_LT(took.count(), 1000 * timeoutScale()) << "ms until the screen came back";
    s->send("\x03");
    expectEnded(*s);
}

// A shell's "kill %1": SIGTERM and SIGCONT to a stopped job. It ends from where it stopped,
// without coming back on the screen, and leaves the terminal as the shell has it.
TEST_F(Suspend, QuitWhileStoppedEndsWithoutComingBack) {
    auto s = startAsJob();
    s->send("\x1a");
    ASSERT_TRUE(s->waitForText("job_shell$"));
    s->settle();
    const std::size_t written = s->bytesWritten();
    const pid_t pid = jobPid();
    kill(pid, SIGTERM);
    kill(pid, SIGCONT);
    ASSERT_TRUE(ended(pid)) << "the job still runs\n" << s->dump();
    s->type("\n");  // the shell notices the job has gone once its read returns
    ASSERT_NO_FATAL_FAILURE(expectEnded(*s));
    EXPECT_TRUE(s->lineSettings().c_lflag & ICANON) << s->dump();
    EXPECT_LT(s->bytesWritten() - written, 200u) << "no screen drawn again\n" << s->dump();
}

struct Ending {
    const char* name;
    int signal;
    int status;  // the shell's: the job's own status, or 128 + the signal that ended it
    friend void PrintTo(const Ending& c, std::ostream* out) { *out << c.name; }
};

class StartedInTheBackground : public Suspend, public testing::WithParamInterface<Ending> {
protected:
    // SIGQUIT dumps core by default; no test leaves a core file behind.
    static void SetUpTestSuite() {
        const rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
    }
};

// "z38 &" and then "kill -SIG %1" (a shell sends SIGCONT after the signal to a stopped job), or
// "timeout 3 z38", whose program never has the terminal either. The program ends within the
// grace period of a quit, and as it never took the terminal it writes nothing to it.
TEST_P(StartedInTheBackground, EndsOnASignalWithoutTouchingTheTerminal) {
    auto s = startInTheBackground();
    const pid_t pid = waitForJobPid();
    ASSERT_GT(pid, 0);
    s->settle(300ms);
    kill(pid, GetParam().signal);
    kill(pid, SIGCONT);
    const auto told = std::chrono::steady_clock::now();
    const auto grace = std::chrono::milliseconds(3000) * timeoutScale();
    while (processState(pid) != '\0' && processState(pid) != 'Z' &&
           std::chrono::steady_clock::now() - told < grace)
        std::this_thread::sleep_for(10ms);
    const char state = processState(pid);
    EXPECT_TRUE(state == '\0' || state == 'Z')
        << "still there, in state " << state << ", 3 s after the signal\n"
        << s->dump();
    if (state != '\0' && state != 'Z') {
        kill(pid, SIGKILL);
        s->type("\n");
    }
    EXPECT_EQ(s->waitExit(), GetParam().status) << s->dump();
    EXPECT_EQ(s->bytesWritten(), 0u) << "the terminal touched\n" << s->dump();
    EXPECT_FALSE(s->modes().altScreen);
}

INSTANTIATE_TEST_SUITE_P(Signals, StartedInTheBackground,
                         testing::Values(Ending{"SIGTERM", SIGTERM, 0}, Ending{"SIGINT", SIGINT, 0},
                                         Ending{"SIGHUP", SIGHUP, 0},
                                         Ending{"SIGQUIT", SIGQUIT, 128 + SIGQUIT},
                                         Ending{"SIGUSR1", SIGUSR1, 128 + SIGUSR1}),
                         [](const auto& c) { return std::string(c.param.name).substr(3); });

// Started straight on the terminal, the program leads its own session: its process group is
// orphaned and nobody could resume it. Ctrl+Z and SIGTSTP leave it running on its screen.
TEST_F(Suspend, WithoutJobControlNothingStops) {
    auto s = start({});
    ASSERT_NO_FATAL_FAILURE(openFileDialog(*s));
    const ScreenCells before = snapshot(*s);
    s->send("\x1a");
    s->signal(SIGTSTP);
    s->settle(300ms);
    EXPECT_TRUE(s->running());
    EXPECT_TRUE(snapshot(*s) == before) << s->dump();
    EXPECT_TRUE(s->modes().altScreen);
    EXPECT_TRUE(s->modes().mouseReporting);
    s->press(Key::Esc);
    EXPECT_TRUE(s->waitFor([&] { return !s->find("File Name"); }, kDefaultTimeout,
                           "the file dialog closed by Esc"));
    s->send("\x03");
    expectEndedCleanly(*s);
}

}  // namespace
}  // namespace e2e
