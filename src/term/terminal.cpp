// The terminal backend's event loop: the signal notes and the terminal's bytes taken in turn,
// decoded into events, and what the keys asked of the terminal itself done after each batch.
#include "term/terminal.h"

#include <curses.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "forms/errors.h"
#include "forms/shortcuts.h"
#include "term/mode_strings.h"
#include "term/terminal_impl.h"

namespace term {

std::int64_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

Terminal::Impl::Impl(int inFd, int outFd)
    : inFd_((checkIsTerminal(inFd, "input"), inFd)),
      outFd_((checkIsTerminal(outFd, "output"), outFd)),
      // The handlers go in before curses starts, so that curses installs none of its own
      // (it would end the program from inside a signal handler).
      signals_(outFd),
      out_((awaitForeground(signals_, outFd), openStream(outFd, "w"))),
      in_(openStream(inFd, "r")),
      session_(out_.get(), in_.get()),
      utf8_(localeIsUtf8()) {
    signals_.setOnScreen(true);
    // Raw mode, ISIG off as full-screen editors have it: the terminal driver turns no byte into
    // a signal, so Ctrl+C and Ctrl+Z are read as keys (text inside a paste, never a quit) and
    // the program acts on them itself; SIGINT from elsewhere still ends it through its handler.
    raw();
    noecho();
    nonl();
    // The keys are decoded from the bytes themselves, the terminfo entry's strings first.
    decoder_ = InputDecoder(terminfoKeyStrings());
    intrflush(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    leaveok(stdscr, FALSE);
    typeahead(-1);  // curses never reads our input, not even to cut a refresh short
    signals_.setBusyInterrupt(true);
    modes_ = modeStrings();
    signals_.setModeReset(modes_.crash);
    giveModes();
    painter_.emplace(utf8_, noColorAsked());
    mouseReporting(true);
}

Terminal::Impl::~Impl() {
    // Whatever the terminal does, the way out takes no longer than the grace period.
    signals_.leaving();
    signals_.setBusyInterrupt(false);
    if (onScreen_) {
        mouseReporting(false);
        curs_set(1);
        wattrset(stdscr, A_NORMAL);
        session_.leave();  // endwin has sent all of curses' own output
        takeBackModes(modes_.off);
    }
    // The curses session ends next, then the streams, then the signal handlers.
}

// Written straight to the terminal, so the settings are saved before curses' meta mode
// (smm, still in its buffer) reaches it. Saved once for each time they are put back: a second
// save would keep the program's settings in place of the terminal's own. The keypad goes into
// transmit mode, in which a terminal sends the key strings of its terminfo entry; endwin takes
// it out again (rmkx), but curses does not put it back when it resumes.
void Terminal::Impl::giveModes() {
    if (!modesGiven_) signals_.writeBounded(modes_.on, kWriteBudgetMs);
    modesGiven_ = true;
    keypad(stdscr, TRUE);
    meta(stdscr, TRUE);
}

void Terminal::Impl::takeBackModes(const std::string& how) {
    if (modesGiven_) signals_.writeBounded(how, kWriteBudgetMs);
    modesGiven_ = false;
}

forms::Event Terminal::Impl::nextEvent() {
    for (;;) {
        if (!queue_.empty()) {
            const forms::Event e = queue_.front();
            queue_.pop_front();
            return e;
        }
        if (endOfInput_) return forms::Event::quit(forms::QuitReason::EndOfInput);
        if (const auto quit = take(true)) return *quit;
    }
}

bool Terminal::Impl::eventWaiting() {
    if (!queue_.empty() || endOfInput_) return true;
    if (const auto quit = take(false)) queue_.push_front(*quit);
    return !queue_.empty() || endOfInput_;
}

void Terminal::Impl::present(const forms::Screen& screen) {
    last_ = screen;
    paint();
    flushDeferred();
}

// One round of taking input: the signal notes first, then the terminal's bytes. `wait`
// blocks until something comes (or the decoder's time to settle what it holds passes: a
// sequence begun, a paste); otherwise only what is there already is taken. While the program
// is a background job the terminal is the shell's: only the notes are read, and now and then
// the foreground is looked at.
std::optional<forms::Event> Terminal::Impl::take(bool wait) {
    if (wait) flushDeferred();
    pollfd fds[2] = {{signals_.readFd(), POLLIN, 0}, {inFd_, POLLIN, 0}};
    const nfds_t count = background_ ? 1 : 2;
    int timeout = 0;
    if (wait && background_) {
        timeout = kForegroundCheckMs;
    } else if (wait) {
        timeout = decoder_.settleAfterMs();
    }
    if (wait) signals_.setWaiting(true);
    const int ready = poll(fds, count, timeout);
    if (wait) signals_.setWaiting(false);
    if (ready < 0) {
        if (errno != EINTR && errno != EAGAIN) endOfInput_ = true;
        return std::nullopt;
    }
    if (ready == 0) {
        if (background_) {
            if (inForeground(outFd_)) continueAfterStop();
        } else if (wait) {
            settle();
        }
        return std::nullopt;
    }
    if (fds[0].revents & POLLIN) {
        if (auto quit = handleSignals()) return quit;
    }
    if (count > 1 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL))) readInput();
    return std::nullopt;
}

// Shown on the key hints' row until the next key or click.
void Terminal::Impl::note(std::string_view text) {
    painter_->setNote(std::string(text));
    paint();
}

// While a handler waits: the signal notes and the keys taken in, a resize or Ctrl+L answered
// at once, and a quit (a signal, Ctrl+C) ending the wait and the program.
void Terminal::Impl::whileBusy() {
    const auto quit = take(false);
    flushDeferred();
    const bool quitWaiting = std::any_of(queue_.begin(), queue_.end(), [](const forms::Event& e) {
        return e.type == forms::Event::Type::Quit;
    });
    if (quit || quitWaiting || endOfInput_) throw forms::EndProgram{0};
}

// What keys asked of the terminal itself, done once the input they came in is handled.
void Terminal::Impl::flushDeferred() {
    if (!onScreen_) return;
    if (redrawWanted_) redraw();
    if (bellWanted_) beep();
    redrawWanted_ = false;
    bellWanted_ = false;
}

void Terminal::Impl::mouseReporting(bool on) {
    for (const auto seq : on ? kMouseOn : kMouseOff)
        signals_.writeBounded(seq, kWriteBudgetMs);
}

void Terminal::Impl::paint(bool full) {
    if (!onScreen_) return;  // drawn whole when the program is back on the screen
    painter_->paint(last_, full);
}

void Terminal::Impl::readInput() {
    char buf[4096];
    const ssize_t n = read(inFd_, buf, sizeof buf);
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
    if (n <= 0) {
        // End of input, or EIO from a pseudo-terminal whose other side has gone.
        settle();
        endOfInput_ = true;
        return;
    }
    std::vector<forms::Event> events;
    decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)), events);
    enqueue(events);
}

void Terminal::Impl::settle() {
    std::vector<forms::Event> events;
    decoder_.flush(events);
    enqueue(events);
}

void Terminal::Impl::enqueue(const std::vector<forms::Event>& events) {
    const std::int64_t now = monotonicMs();
    int rows = 0;
    int cols = 0;
    getmaxyx(stdscr, rows, cols);
    // Where the user sees the screen: on a small terminal, the part of it on show.
    Layout at = screenLayout(cols, rows);
    if (at.part && painter_->drawnLayout().part) at = painter_->drawnLayout();
    for (forms::Event e : events) {
        // The three keys of the terminal itself work everywhere, the size notice included.
        const forms::Command command = forms::commandOf(e);
        if (command == forms::Command::Quit) {
            e = forms::Event::quit(forms::QuitReason::Interrupt);  // as SIGINT would
        } else if (command == forms::Command::Suspend) {
            if (auto quit = suspend())
                e = *quit;
            else
                continue;
        } else if (command == forms::Command::Redraw) {
            redrawWanted_ = true;
            continue;
        }
        // A note below the screen stands until the user does something.
        if ((e.type == forms::Event::Type::Key || e.type == forms::Event::Type::Mouse) &&
            painter_->setNote({})) {
            paint();
        }
        // While the size notice hides the screen, input would act on windows nobody sees.
        if (painter_->tooSmall() && e.type != forms::Event::Type::Quit) continue;
        const bool onHint = e.type == forms::Event::Type::Mouse && e.y == at.hintRow;
        // F6 shows the next part of the screen on a terminal too small for all of it, as a click
        // on its hint row does; elsewhere it is a key like any other, which no window uses.
        if (at.part && (command == forms::Command::ShowRest || onHint)) {
            // A click on the hint is its release; its press and the wheel there do nothing.
            if (onHint && (e.action != forms::MouseAction::Release || e.button != 0)) continue;
            if (!painter_->pan()) bellWanted_ = true;
            at = painter_->drawnLayout();
            continue;
        }
        if (e.type == forms::Event::Type::Mouse) {
            e.x += at.firstColumn - at.left;
            e.y += at.first - at.top;
            if (!forms::Screen::contains(e.x, e.y) || !at.shows(e.x, e.y)) continue;
        }
        e.timeMs = now;
        queue_.push_back(e);
    }
}

// Everything the terminal holds now is read and its events dropped, quits kept. A paste under way
// stays one: its rest is text still, never keys. An endless stream is read only so far.
bool Terminal::Impl::dropWaitingInput() {
    constexpr int kMaxReads = 64;
    for (int reads = 0; reads < kMaxReads && !endOfInput_; ++reads) {
        pollfd fd{inFd_, POLLIN, 0};
        if (background_ || poll(&fd, 1, 0) <= 0 || !(fd.revents & (POLLIN | POLLHUP | POLLERR)))
            break;
        readInput();
    }
    if (const auto quit = take(false)) queue_.push_back(*quit);  // the signal notes
    bool dropped = false;
    if (decoder_.pending()) {
        std::vector<forms::Event> unfinished;
        decoder_.flush(unfinished);  // the start of a key typed ahead
        dropped = true;
    }
    const auto before = queue_.size();
    std::erase_if(queue_, [](const forms::Event& e) { return e.type != forms::Event::Type::Quit; });
    return dropped || queue_.size() != before;
}

Terminal::Terminal(int inFd, int outFd) : impl_(std::make_unique<Impl>(inFd, outFd)) {}

Terminal::~Terminal() = default;

forms::Event Terminal::nextEvent() {
    return impl_->nextEvent();
}

bool Terminal::eventWaiting() {
    return impl_->eventWaiting();
}

void Terminal::present(const forms::Screen& screen) {
    impl_->present(screen);
}

void Terminal::bell() {
    impl_->bell();
}

void Terminal::note(std::string_view text) {
    impl_->note(text);
}

void Terminal::whileBusy() {
    impl_->whileBusy();
}

bool Terminal::dropWaitingInput() {
    return impl_->dropWaitingInput();
}

}  // namespace term
