// The signals the terminal cares about, turned into bytes on a pipe that the input loop polls.
#pragma once

#include <signal.h>

#include <array>
#include <string>

namespace term {

// What a handler wrote to the pipe.
enum class SignalNote : char {
    Resize = 'W',
    Terminate = 'T',
    Hangup = 'H',
    Interrupt = 'I',
};

// Installs the handlers for as long as it lives and puts the previous ones back after. Quit and
// resize signals only write a note to the pipe. A quit signal that comes while the program is
// busy rather than waiting for input (a handler blocked on a printer that does not answer) is
// given kQuitGraceSeconds to reach the input loop; after that the terminal is reset as on a
// crash and the process exits with status 0, as a quit through the loop would. Crash signals write
// a fixed reset string to the terminal, put back its saved modes and die by the default action. One
// instance at a time: the handlers have a single process-wide target.
class SignalHandlers {
public:
    // `ttyFd` gets the reset string on a crash; its current modes are what a crash restores.
    explicit SignalHandlers(int ttyFd);
    ~SignalHandlers();
    SignalHandlers(const SignalHandlers&) = delete;
    SignalHandlers& operator=(const SignalHandlers&) = delete;

    int readFd() const { return readFd_; }

    // The notes written since the last call (empty when none).
    std::string drain();

    // The input loop says when it blocks waiting for input and when it goes back to work.
    void setWaiting(bool waiting);

    // What a crash writes to the terminal (mouse off, main screen, cursor on, plain colours).
    static const char* crashReset();

    static constexpr unsigned kQuitGraceSeconds = 3;

private:
    static constexpr std::array<int, 10> kSignals = {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGALRM,
                                                     SIGSEGV,  SIGBUS,  SIGFPE, SIGILL, SIGABRT};
    int readFd_ = -1;
    int writeFd_ = -1;
    std::array<struct sigaction, kSignals.size()> previous_{};
    std::size_t installed_ = 0;
};

}  // namespace term
