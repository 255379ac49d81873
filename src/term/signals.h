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
// resize signals only write a note to the pipe. Crash signals write a fixed reset string to
// the terminal, put back its saved modes and die by the default action. One instance at a
// time: the handlers have a single process-wide target.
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

    // What a crash writes to the terminal (mouse off, main screen, cursor on, plain colours).
    static const char* crashReset();

private:
    static constexpr std::array<int, 9> kSignals = {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGSEGV,
                                                    SIGBUS,   SIGFPE,  SIGILL, SIGABRT};
    int readFd_ = -1;
    int writeFd_ = -1;
    std::array<struct sigaction, kSignals.size()> previous_{};
    std::size_t installed_ = 0;
};

}  // namespace term
