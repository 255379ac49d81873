// The terminal backend's state, shared by the files of its parts: the event loop and its input
// (terminal.cpp), and the terminal given to the shell and taken back: signals, suspending,
// resizing (job_control.cpp). Painting is the ScreenPainter's.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "forms/event.h"
#include "forms/screen.h"
#include "term/curses_session.h"
#include "term/input_decoder.h"
#include "term/screen_painter.h"
#include "term/signals.h"
#include "term/terminal.h"

namespace term {

// How long one of our own writes may wait on a terminal that does not read: long enough for a
// slow line, short enough that a frozen one cannot hold the program.
inline constexpr int kWriteBudgetMs = 1000;

// How often a background job looks whether the terminal is its own again: a shell's "fg" of a
// job that runs sends it no signal.
inline constexpr int kForegroundCheckMs = 200;

std::int64_t monotonicMs();

class Terminal::Impl {
public:
    Impl(int inFd, int outFd);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    forms::Event nextEvent();
    // Takes what has come without waiting for more; true when there is an event to return.
    bool eventWaiting();
    void present(const forms::Screen& screen);
    // Rung once for however many keys of a batch asked for it, after the batch.
    void bell() { bellWanted_ = true; }
    void note(std::string_view text);
    void whileBusy();
    bool dropWaitingInput();

private:
    // --- the event loop and its input (terminal.cpp) ---
    std::optional<forms::Event> take(bool wait);
    void flushDeferred();
    void mouseReporting(bool on);
    // The modes of ModeStrings, given and taken back with the screen.
    void giveModes();
    void takeBackModes(const std::string& how);
    void paint(bool full = false);
    void readInput();
    void settle();
    void enqueue(const std::vector<forms::Event>& events);

    // --- the terminal given to the shell and taken back (job_control.cpp) ---
    static void awaitForeground(SignalHandlers& signals, int fd);
    static std::optional<forms::Event> quitIn(const std::string& notes);
    std::optional<forms::Event> handleSignals();
    std::optional<forms::Event> suspend();
    void continueAfterStop();
    void leaveScreen();
    void enterScreen();
    void resize();
    void redraw();

    int inFd_;
    int outFd_;
    SignalHandlers signals_;
    File out_;
    File in_;
    CursesSession session_;
    bool utf8_;
    ModeStrings modes_;
    bool modesGiven_ = false;               // the terminal has them now
    std::optional<ScreenPainter> painter_;  // from when curses runs
    bool onScreen_ = true;                  // false while suspended
    InputDecoder decoder_;
    std::deque<forms::Event> queue_;
    bool endOfInput_ = false;
    std::optional<forms::Screen> last_;  // the screen the toolkit presented last
    bool background_ = false;            // continued as a background job: the shell's terminal
    bool bellWanted_ = false;            // a bell and a redraw the input asked for, not yet done
    bool redrawWanted_ = false;
};

}  // namespace term
