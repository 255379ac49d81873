// The terminal given to the shell and taken back: the signal notes, Ctrl+Z and "fg", a stop the
// program did not see coming, "bg", a resize, and Ctrl+L's redraw over another program's text.
#include <curses.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>

#include "forms/errors.h"
#include "term/terminal_impl.h"

namespace term {

// Started in the background ("z38 &", "timeout 3 z38"), the program waits for the terminal
// before it takes it: setting it up from there would stop the program (SIGTTOU) where no quit
// signal could reach its loop, stopped again after every SIGCONT. It waits touching nothing,
// so "fg" brings it up as usual, and a quit meanwhile ends it at once: it never took the
// terminal, so there is nothing to put back. SIGTSTP stops it there as a job.
void Terminal::Impl::awaitForeground(SignalHandlers& signals, int fd) {
    while (!inForeground(fd)) {
        pollfd p{signals.readFd(), POLLIN, 0};
        signals.setWaiting(true);
        poll(&p, 1, kForegroundCheckMs);
        signals.setWaiting(false);
        const std::string notes = signals.drain();
        if (quitIn(notes)) throw forms::EndProgram{0};
        if (notes.find(static_cast<char>(SignalNote::Suspend)) != std::string::npos &&
            signals.canSuspend())
            signals.stopProcessGroup();
    }
}

void Terminal::Impl::resize() {
    winsize ws{};
    if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resizeterm(ws.ws_row, ws.ws_col);
    clearok(curscr, TRUE);  // the terminal may have moved its text about while resizing
    paint(true);
}

// The first quit among the notes, as an event.
std::optional<forms::Event> Terminal::Impl::quitIn(const std::string& notes) {
    for (const char note : notes) {
        switch (static_cast<SignalNote>(note)) {
            case SignalNote::Terminate:
                return forms::Event::quit(forms::QuitReason::Terminate);
            case SignalNote::Hangup:
                return forms::Event::quit(forms::QuitReason::Hangup);
            case SignalNote::Interrupt:
                return forms::Event::quit(forms::QuitReason::Interrupt);
            default:
                break;
        }
    }
    return std::nullopt;
}

std::optional<forms::Event> Terminal::Impl::handleSignals() {
    const std::string notes = signals_.drain();
    if (auto quit = quitIn(notes)) {
        quit->timeMs = monotonicMs();
        return quit;  // ending: there is no point in painting first
    }
    const auto has = [&](SignalNote n) {
        return notes.find(static_cast<char>(n)) != std::string::npos;
    };
    if (has(SignalNote::Suspend)) return suspend();  // comes back with a full repaint
    if (has(SignalNote::Continue)) {
        continueAfterStop();
    } else if (has(SignalNote::Resize)) {
        resize();
    }
    return std::nullopt;
}

// Ctrl+Z or SIGTSTP: out of the way completely, stopped as a shell job, and back whole.
std::optional<forms::Event> Terminal::Impl::suspend() {
    if (!signals_.canSuspend()) {
        // Nobody would resume a stopped program (no job control, or an orphaned group).
        beep();
        return std::nullopt;
    }
    leaveScreen();
    signals_.stopProcessGroup();
    // A quit that came while stopped (a shell's "kill %1") ends the program from here,
    // without coming back on the screen.
    if (auto quit = quitIn(signals_.drain())) {
        quit->timeMs = monotonicMs();
        return quit;
    }
    // Continued in the background ("bg"): the screen waits for the "fg" that follows.
    if (inForeground(outFd_))
        enterScreen();
    else
        background_ = true;
    return std::nullopt;
}

// Continued after a stop the program did not see coming (SIGSTOP), or after "bg"; or back in
// the foreground. In the foreground the shell has set line mode and written over the screen
// meanwhile, so curses leaves and comes back in full. In the background the terminal is the
// shell's: nothing is written to it or set on it (either would stop the program on SIGTTOU),
// the keyboard is not read, and the screen comes back with "fg".
void Terminal::Impl::continueAfterStop() {
    if (!inForeground(outFd_)) {
        if (onScreen_) {
            // The stop left mouse reporting on, so the shell's user would get a click as
            // bytes; turning it off is a write, which the terminal allows a background job
            // unless it has output stopping them (tostop).
            termios modes{};
            if (tcgetattr(outFd_, &modes) == 0 && !(modes.c_lflag & TOSTOP)) {
                mouseReporting(false);
                takeBackModes(modes_.crash);  // curses, abandoned, sends no rmkx
            }
            signals_.setBusyInterrupt(false);
            session_.abandon();
            onScreen_ = false;
            signals_.setOnScreen(false);
        }
        background_ = true;
        return;
    }
    if (onScreen_) {
        session_.leave();
        onScreen_ = false;
    }
    enterScreen();
}

void Terminal::Impl::leaveScreen() {
    if (!onScreen_) return;
    signals_.setBusyInterrupt(false);  // the shell's modes come back whole
    mouseReporting(false);
    session_.leave();
    takeBackModes(modes_.off);
    onScreen_ = false;
    signals_.setOnScreen(false);
}

void Terminal::Impl::enterScreen() {
    background_ = false;
    session_.resume();
    onScreen_ = true;
    signals_.setOnScreen(true);
    signals_.setBusyInterrupt(true);
    mouseReporting(true);
    giveModes();
    resize();  // the refresh in it brings curses back; the size may have changed meanwhile
}

// Ctrl+L: everything drawn again, over whatever another program wrote on the terminal.
void Terminal::Impl::redraw() {
    mouseReporting(true);
    clearok(curscr, TRUE);
    paint(true);
}

}  // namespace term
