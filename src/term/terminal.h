// The program's real backend: the 80 x 25 screen on the user's terminal through ncursesw, and
// keys and mouse reports decoded from the terminal's own bytes.
#pragma once

#include <unistd.h>

#include <memory>

#include "forms/backend.h"
#include "term/terminal_error.h"

namespace term {

// Owns every setting it makes on the terminal and undoes them all when destroyed. Only one may
// be open at a time. Opening throws TerminalError when `inFd`/`outFd` are not a terminal or
// TERM names no known terminal. A background job waits to be in the foreground before it
// opens the terminal; a quit signal meanwhile ends the program (forms::EndProgram, status 0).
class Terminal : public forms::Backend {
public:
    explicit Terminal(int inFd = STDIN_FILENO, int outFd = STDOUT_FILENO);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // Blocks until a key, a mouse report inside the screen, a quit signal or the end of input.
    // A resize is handled inside, by painting the last screen again; it is no event.
    forms::Event nextEvent() override;
    bool eventWaiting() override;
    void present(const forms::Screen& screen) override;
    void bell() override;
    void note(std::string_view text) override;
    void whileBusy() override;
    bool dropWaitingInput() override;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace term
