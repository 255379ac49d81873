// The real program against faults of the machine around it that no terminal shows: a start
// without a terminal (and the options it still answers), a print spooler that dies during a
// report, and the wrapper the memcheck runs start the program under.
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

#include "e2e/detached.h"
#include "e2e/fixtures.h"
#include "e2e/harness.h"
#include "e2e/main_window.h"
#include "support/private_cupsd.h"

#include "e2e/robustness.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testsupport::PrivateCupsd;

// --- Starting without a terminal ---

TEST_F(Robustness, WithoutATerminalSaysSoOnOneLineAndExitsWithOne) {
    const Detached run = runDetached(dir_.path(), {});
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
    const Detached run = runDetached(dir_.path(), c.args);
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
        CommandLine{"Version",
                    {"--version"},
                    0,
                    {"z38 (Z38 Print Utility) 1.0\nCopyright (C) 2026 ", "License MIT"},
                    ""},
        CommandLine{"UnknownOption", {"-q"}, 2, {}, "invalid option -- 'q'"},
        CommandLine{"HelpAndMore", {"--help", "TEASPOON.BSG"}, 2, {}, "\"TEASPOON.BSG\""},
        CommandLine{"ControlBytes", {"--\x1b[2J\x07"}, 2, {}, "\\x1b[2J\\x07"}),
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

    // Freezes the scheduler, then answers OK to Print All's question, so the command is
    // certain to be waiting on a spooler that does not answer; gives the scheduler's process.
    pid_t okWithTheSpoolerFrozen(PtySession& s) {
        const pid_t scheduler = cupsd_->pid();
        EXPECT_GT(scheduler, 0) << "the private scheduler's process";
        if (scheduler <= 0) return scheduler;
        EXPECT_EQ(kill(scheduler, SIGSTOP), 0);
        s.press(Key::Enter);
        s.settle(300ms);
        return scheduler;
    }

    std::unique_ptr<PrivateCupsd> cupsd_;
};

TEST_F(SpoolerDies, KilledWhileTheProgramWaitsOnItDuringPrintAll) {
    auto s = startPrinting();
    ASSERT_TRUE(askForPrintAll(*s));

    // Frozen first, so the command is certain to be waiting on the spooler when it dies.
    const pid_t scheduler = okWithTheSpoolerFrozen(*s);
    ASSERT_GT(scheduler, 0);
    ASSERT_EQ(kill(scheduler, SIGKILL), 0);

    EXPECT_GE(closePrinterMessages(*s), 1) << "the user is told";
    expectStillWorking(*s);
}

// A program stuck on a spooler that does not answer (libcups waits a minute per request) still
// ends on a quit signal or Ctrl+C, within the grace period, with the terminal put back. Nobody
// reads the keyboard while it waits, so Ctrl+C has to reach it as the terminal's interrupt.
struct StuckQuit {
    const char* name;
    std::function<void(PtySession&)> ask;
    friend void PrintTo(const StuckQuit& c, std::ostream* out) { *out << c.name; }
};

class StuckOnAFrozenSpooler : public SpoolerDies, public testing::WithParamInterface<StuckQuit> {};

TEST_P(StuckOnAFrozenSpooler, EndsWithinTheGracePeriod) {
    auto s = startPrinting();
    ASSERT_TRUE(askForPrintAll(*s));
    const pid_t scheduler = okWithTheSpoolerFrozen(*s);
    ASSERT_GT(scheduler, 0);
    const auto asked = std::chrono::steady_clock::now();
    GetParam().ask(*s);
    const auto status = s->waitExit(3000ms + 1000ms * timeoutScale());
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - asked);
    kill(scheduler, SIGCONT);
    ASSERT_EQ(status, 0) << "after " << took.count() << " ms\n" << s->dump();
    const TerminalModes modes = s->modes();
    EXPECT_FALSE(modes.altScreen) << s->dump();
    EXPECT_TRUE(modes.cursorVisible) << s->dump();
    EXPECT_FALSE(modes.mouseReporting) << s->dump();
}

INSTANTIATE_TEST_SUITE_P(Ways, StuckOnAFrozenSpooler,
                         testing::Values(StuckQuit{"Sigterm",
                                                   [](PtySession& s) { s.signal(SIGTERM); }},
                                         StuckQuit{"CtrlC", [](PtySession& s) { s.send("\x03"); }}),
                         [](const auto& p) { return std::string(p.param.name); });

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
