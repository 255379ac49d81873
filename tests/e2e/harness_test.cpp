// The harness itself, checked against small shell scripts whose output is known exactly.
#include <signal.h>

#include <filesystem>
#include <string>

#include "e2e/harness.h"

namespace e2e {
namespace {

// The script is passed as the single argument after -c, so it needs no quoting beyond its own.
// Callers may change the returned options before starting a session.
PtyOptions shell(std::string script) {
    PtyOptions options;
    options.program = "/bin/sh";
    options.args = {"-c", std::move(script)};
    return options;
}

TEST(TextModeColours, SwapBlueAndRedAndKeepBrightness) {
    struct Case {
        int textMode;
        int ansi;
    };
    // Each row is checked in both directions. The values 10 and 13 are not listed; like 2 and 5
    // they map to themselves.
    for (Case c : {Case{0, 0},
                   {1, 4},
                   {2, 2},
                   {3, 6},
                   {4, 1},
                   {5, 5},
                   {6, 3},
                   {7, 7},
                   {8, 8},
                   {9, 12},
                   {11, 14},
                   {12, 9},
                   {14, 11},
                   {15, 15}}) {
        EXPECT_EQ(ansiFromTextMode(c.textMode), c.ansi) << "text-mode " << c.textMode;
        EXPECT_EQ(textModeFromAnsi(c.ansi), c.textMode) << "ANSI " << c.ansi;
    }
}

TEST(PtySession, TextAndColoursLandInTheirCells) {
    // The escapes place the cursor with 1-based row and column, so 3;5 is cell (4, 2). The octal
    // bytes spell U+2591 and é. The sleep keeps the program alive while the screen is examined.
    PtySession s(
        shell("printf 'AB\\033[3;5H\\033[31;44mX\\033[95;47mY\\033[7;32;43mZ\\033[0m"
              "\\033[5;1H\\342\\226\\221 caf\\303\\251'; sleep 5"));
    // This is the last text printed, so once it shows, everything before it has been drawn too.
    ASSERT_TRUE(s.waitForText("café"));

    EXPECT_EQ(s.cell(0, 0), (Cell{"A", -1, -1}));
    EXPECT_EQ(s.cell(1, 0), (Cell{"B", -1, -1}));
    EXPECT_EQ(s.cell(2, 0), (Cell{" ", -1, -1})) << "an empty cell reads as a blank";
    EXPECT_EQ(s.cell(4, 2), textModeCell("X", 4, 1)) << "ANSI red on blue is text-mode 4 on 1";
    // SGR 95 is bright magenta, index 8 + 5 = 13, and 47 is background 7.
    EXPECT_EQ(s.cell(5, 2), (Cell{"Y", 13, 7}));
    EXPECT_EQ(s.cell(6, 2), (Cell{"Z", 3, 2})) << "reverse video swaps what the user sees";
    EXPECT_EQ(s.cell(0, 4).glyph, "\u2591");

    // The shade character fills cell 0 and the space cell 1, so the word starts at x = 2 although
    // four bytes come before it.
    EXPECT_EQ(s.find("café"), (Position{2, 4})) << "positions count cells, not bytes";
    EXPECT_EQ(s.find("XYZ"), (Position{4, 2}));
    EXPECT_EQ(s.find("nowhere"), std::nullopt);
    // Four blanks, three letters and 73 blanks make up the 80 columns.
    EXPECT_EQ(s.rowText(2), "    XYZ" + std::string(73, ' '));
    // The first row is 80 single-byte cells and the newline is the 81st byte.
    EXPECT_EQ(s.screenText().substr(0, 81), "AB" + std::string(78, ' ') + "\n");
    EXPECT_THROW(s.cell(80, 0), std::out_of_range);
}

TEST(PtySession, FailedWaitSaysWhatItWaitedForAndShowsTheScreen) {
    PtySession slow(shell("printf 'hello there'; sleep 5"));
    // The script prints once and then sleeps well past these 300 ms, so the wait can end only by
    // its time limit.
    auto result = slow.waitForText("absent", std::chrono::milliseconds{300});
    ASSERT_FALSE(result);
    std::string message = result.message();
    EXPECT_NE(message.find("timed out"), std::string::npos) << message;
    EXPECT_NE(message.find("\"absent\""), std::string::npos) << message;
    EXPECT_NE(message.find(" 0 |hello there"), std::string::npos) << message;

    // A program that has ended can show nothing more: the wait fails at once and says so.
    PtySession gone(shell("printf bye"));
    // The long limit is deliberate: a wait that failed to notice the program's end would hold the
    // test up for minutes.
    result = gone.waitForText("never", std::chrono::minutes{5});
    ASSERT_FALSE(result);
    message = result.message();
    EXPECT_NE(message.find("ended before showing \"never\""), std::string::npos) << message;
    EXPECT_NE(message.find("ended with status 0"), std::string::npos) << message;
}

TEST(PtySession, ReportsTheExitStatus) {
    struct Case {
        const char* script;
        int status;
    };
    // $$ is the shell's own process id, so the last script ends itself by signal and is reported
    // in the shell manner, 128 + 15 = 143.
    for (Case c : {Case{"exit 0", 0}, {"exit 3", 3}, {"kill -TERM $$", 128 + SIGTERM}}) {
        PtySession s(shell(c.script));
        EXPECT_EQ(s.waitExit(), c.status) << c.script;
        EXPECT_FALSE(s.running());
    }
    PtyOptions absent;
    absent.program = "/nonexistent/z38";
    PtySession missing(absent);
    // A program that cannot be started is reported through the session like any other end: status
    // 127, with the reason as text on the screen.
    EXPECT_EQ(missing.waitExit(), 127);
    EXPECT_TRUE(missing.find("cannot start /nonexistent/z38")) << missing.dump();

    PtySession counted(shell("printf 12345"));
    EXPECT_EQ(counted.waitExit(), 0);
    EXPECT_EQ(counted.bytesWritten(), 5u);
}

TEST(PtySession, WaitExitTimesOutOnARunningProgram) {
    PtySession s(shell("sleep 30"));
    // A timeout gives nullopt and leaves the program running, so the same session can then be
    // signalled and waited for again.
    EXPECT_EQ(s.waitExit(std::chrono::milliseconds{200}), std::nullopt);
    EXPECT_TRUE(s.running());
    s.signal(SIGTERM);
    EXPECT_EQ(s.waitExit(), 128 + SIGTERM);
}

TEST(PtySession, StartsWithTheGivenTerminalLocaleAndDirectory) {
    // The test sets only EXTRA and the directory. The TERM and LANG values expected below are
    // therefore what the harness supplies by itself.
    PtyOptions options = shell("printf '%s|%s|%s|%s' \"$TERM\" \"$LANG\" \"$PWD\" \"$EXTRA\"");
    options.workingDirectory = "/tmp";
    options.env = {{"EXTRA", "yes"}};
    // A relative program path names the program from here, not from the working directory.
    options.program = std::filesystem::relative("/bin/sh").string();
    PtySession s(options);
    EXPECT_EQ(s.waitExit(), 0);
    EXPECT_TRUE(s.find("xterm-256color|C.UTF-8|/tmp|yes")) << s.dump();
}

TEST(PtySession, TracksModesAcrossEveryParameter) {
    // The read holds the script between setting and resetting the modes, so both states can be
    // examined. The mouse modes share one sequence and are reset in the opposite order, which
    // makes 1000 the second parameter.
    PtySession s(
        shell("printf '\\033[?1049h\\033[?25l\\033[?1000;1006hon'; read x; "
              "printf '\\033[?1006;1000l\\033[?25h\\033[?1049l'"));
    ASSERT_TRUE(s.waitForText("on"));
    EXPECT_TRUE(s.modes().altScreen);
    EXPECT_FALSE(s.modes().cursorVisible);
    EXPECT_TRUE(s.modes().mouseReporting);

    s.press(Key::Enter);
    ASSERT_EQ(s.waitExit(), 0);
    EXPECT_FALSE(s.modes().altScreen);
    EXPECT_TRUE(s.modes().cursorVisible);
    EXPECT_FALSE(s.modes().mouseReporting) << "1000 came second, where libvterm does not look";
}

// What the program receives, made visible: ESC shows as "E".
TEST(PtySession, SendsKeysAndMouseAsATerminalWould) {
    struct Case {
        const char* setup;
        std::function<void(PtySession&)> input;
        // The number of bytes head collects before it ends. It must match the input exactly: too
        // many and head keeps waiting, too few and the text is cut. A click at (4, 2) sends nine
        // bytes for the press and nine for the release, 18 in all, with 1-based coordinates.
        int length;
        const char* received;
    };
    const Case cases[] = {
        {"", [](PtySession& s) { s.press(Key::Up); }, 3, "E[A"},
        {"\\033[?1h", [](PtySession& s) { s.press(Key::Up); }, 3, "EOA"},
        {"", [](PtySession& s) { s.press(Key::F10); }, 5, "E[21~"},
        {"", [](PtySession& s) { s.press(Key::CtrlF4); }, 6, "E[1;5S"},
        {"", [](PtySession& s) { s.press(Key::ShiftTab); }, 3, "E[Z"},
        {"", [](PtySession& s) { s.click(4, 2); }, 18, "E[<0;5;3ME[<0;5;3m"},
        {"", [](PtySession& s) { s.doubleClick(0, 0); }, 36,
         "E[<0;1;1ME[<0;1;1mE[<0;1;1ME[<0;1;1m"},
    };
    for (const Case& c : cases) {
        // Raw mode hands over bytes without waiting for a newline, and -echo keeps the terminal
        // from showing them itself. "ready" is printed after stty has run, so no input is sent
        // before these settings hold.
        PtySession s(shell(std::string("stty raw -echo; printf '") + c.setup + "ready'; head -c " +
                           std::to_string(c.length) + " | tr '\\033' E"));
        ASSERT_TRUE(s.waitForText("ready"));
        c.input(s);
        EXPECT_TRUE(s.waitForText(std::string("ready") + c.received)) << c.received;
    }
}

TEST(PtySession, ResizeReachesTheProgram) {
    // The read delays stty until Enter arrives, which is after the resize. stty prints rows before
    // columns, hence "30 100" for a resize to 100 by 30.
    PtySession s(shell("printf ready; read x; stty size"));
    ASSERT_TRUE(s.waitForText("ready"));
    s.resize(100, 30);
    s.press(Key::Enter);
    ASSERT_TRUE(s.waitForText("30 100"));
    // The new bottom right cell. Reading it would throw if the harness's own screen had kept its
    // old size.
    EXPECT_EQ(s.cell(99, 29).glyph, " ");
}

}  // namespace
}  // namespace e2e
