// The signals the terminal cares about, turned into bytes on a pipe that the input loop polls.
#pragma once

#include <signal.h>
#include <time.h>

#include <string>
#include <string_view>
#include <vector>

namespace term {

// What a handler wrote to the pipe.
enum class SignalNote : char {
    Resize = 'W',
    Terminate = 'T',
    Hangup = 'H',
    Interrupt = 'I',
    Suspend = 'Z',   // SIGTSTP: the user asks to stop the program as a shell job
    Continue = 'C',  // SIGCONT: back from a stop, whoever caused it
};

// Installs the handlers for as long as it lives and puts the previous ones back after.
//
// Quit (SIGTERM, SIGHUP, SIGINT), resize, suspend and continue signals only write a note to the
// pipe. A quit signal that comes while the program is busy rather than waiting for input (a
// handler blocked on a printer that does not answer, or on a terminal that does not read) is
// given a grace period to reach the input loop; after that the terminal is reset as on a crash
// and the process exits with status 0, as a quit through the loop would. The way out after a
// quit is bounded by the same grace period (see leaving()).
//
// Every other signal whose default action ends the process (crashes, SIGQUIT, SIGUSR1, ...) puts
// the terminal back and then ends the process by that signal's default action; one that was
// ignored when the program started stays ignored. Every write a handler makes to the terminal
// is bounded in time, so a terminal that reads nothing cannot keep the program from ending.
//
// One instance at a time: the handlers have a single process-wide target.
class SignalHandlers {
public:
    // `ttyFd` gets the reset string; its current modes are what a reset restores.
    explicit SignalHandlers(int ttyFd);
    ~SignalHandlers();
    SignalHandlers(const SignalHandlers&) = delete;
    SignalHandlers& operator=(const SignalHandlers&) = delete;

    int readFd() const { return readFd_; }

    // The notes written since the last call (empty when none).
    std::string drain();

    // The input loop says when it blocks waiting for input and when it goes back to work.
    void setWaiting(bool waiting);

    // From now on (`on`), a program that has been away from its input for kBusyInterruptMs
    // (stuck in a handler on a printer or a spooler that does not answer) lets the terminal's
    // interrupt key signal it, as nobody reads the keyboard then; back at its input, Ctrl+C is
    // a byte it reads again. Input is handled far quicker than that, so a Ctrl+C in a paste
    // meets a program that reads it as text. Call once the terminal is in raw mode.
    void setBusyInterrupt(bool on);

    // Whether the program's screen is up on the terminal: a reset is only written then.
    void setOnScreen(bool onScreen);

    // The terminal's own strings that a reset writes before the fixed one, to put back the
    // modes the program gave it past curses (the keypad's, Alt's, paste's). Call while the
    // screen is not up.
    void setModeReset(std::string_view bytes);

    // The program is on its way out: from now on it has the grace period (or what is left of
    // one a quit signal started) to finish, after which the terminal is reset and the process
    // exits with status 0.
    void leaving();

    // Whether stopping as a shell job makes sense: SIGTSTP was not ignored when the program
    // started, and the process group is not orphaned (a process of it has a parent in another
    // group of the same session, which can resume it).
    bool canSuspend() const;

    // Stops the process group as SIGTSTP's default action would; returns after SIGCONT (or at
    // once if the kernel declines to stop it). The caller leaves the screen first.
    void stopProcessGroup();

    // Writes `bytes` to `fd`, giving up when the terminal has taken nothing for `budgetMs`.
    // Returns whether everything was written. Never changes how `fd` blocks for others.
    bool writeBounded(std::string_view bytes, int budgetMs) const;

    // What a reset writes to the terminal (mouse off, main screen, cursor on, plain colours).
    static const char* crashReset();

    // The whole time from a quit signal (or the start of the way out) to the end of the process.
    static constexpr int kQuitGraceMs = 3000;
    // How long the program may be away from its input before Ctrl+C is a signal again.
    static constexpr int kBusyInterruptMs = 200;
    // How long a reset made by a handler may spend writing.
    static constexpr int kResetWriteMs = 250;
    // When a stuck program is ended: early enough for the reset and the exit to fit in the grace.
    static constexpr int kDeadlineMs = kQuitGraceMs - 2 * kResetWriteMs;

private:
    std::vector<int> handled_;
    std::vector<struct sigaction> previous_;
    int readFd_ = -1;
    int writeFd_ = -1;
    int resetFd_ = -1;  // a non-blocking description of the terminal, or -1
    timer_t timer_{};
    bool haveTimer_ = false;
    timer_t busyTimer_{};
    bool haveBusyTimer_ = false;
    bool suspendAllowed_ = false;
};

// Whether some process of the caller's process group has a parent in another group of the same
// session: the POSIX test for a group that is not orphaned, one a job-control shell can resume.
bool processGroupCanBeResumed();

}  // namespace term
