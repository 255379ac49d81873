#include "term/terminal.h"

#include <curses.h>
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "term/input_decoder.h"
#include "term/layout.h"
#include "term/mode_strings.h"
#include "term/palette.h"
#include "term/signals.h"
#include "term/terminfo_check.h"
#include "text/ascii.h"

namespace term {

namespace {

// How long one of our own writes may wait on a terminal that does not read: long enough for a
// slow line, short enough that a frozen one cannot hold the program.
constexpr int kWriteBudgetMs = 1000;

// How often a background job looks whether the terminal is its own again: a shell's "fg" of a
// job that runs sends it no signal.
constexpr int kForegroundCheckMs = 200;

bool isCtrl(const forms::Event& e, char32_t letter) {
    return e.type == forms::Event::Type::Key && e.key == forms::Key::Char &&
           e.mods == forms::mod::Ctrl && e.ch == letter;
}

std::int64_t monotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// The informal convention of no-color.org: set and not empty asks for no colour.
bool noColorAsked() {
    const char* v = std::getenv("NO_COLOR");
    return v != nullptr && *v != '\0';
}

bool localeIsUtf8() {
    const std::string codeset = text::lowerAscii(nl_langinfo(CODESET));
    return codeset == "utf-8" || codeset == "utf8";
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A stream of its own on a duplicate of `fd`, so closing it leaves the caller's descriptor open.
File openStream(int fd, const char* mode) {
    const int copy = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        throw TerminalError(std::string("cannot open the terminal: ") + std::strerror(errno));
    std::FILE* f = fdopen(copy, mode);
    if (f == nullptr) {
        close(copy);
        throw TerminalError(std::string("cannot open the terminal: ") + std::strerror(errno));
    }
    return File(f);
}

void checkTerminalType(int fd) {
    const char* name = std::getenv("TERM");
    if (name == nullptr || *name == '\0')
        throw TerminalError("cannot open the terminal: TERM is not set");
    // The name reaches the user's terminal in the message: never as control bytes.
    const std::string quoted = "\"" + printable(name) + "\"";
    switch (terminfo::lookUp(name, fd)) {
        case terminfo::Lookup::Usable:
            return;
        case terminfo::Lookup::NameTooLong:
            throw TerminalError("cannot open the terminal: TERM is not a usable terminal name (" +
                                std::to_string(std::strlen(name)) + " characters long)");
        case terminfo::Lookup::NoDatabase:
            throw TerminalError("cannot open the terminal: no terminfo database");
        case terminfo::Lookup::Unknown:
            throw TerminalError("cannot open the terminal: unknown terminal type " + quoted);
        case terminfo::Lookup::CannotAddressCursor:
            throw TerminalError("cannot open the terminal: " + quoted + " cannot move the cursor");
        case terminfo::Lookup::OutOfFileDescriptors:
            throw TerminalError(std::string("cannot open the terminal: ") + std::strerror(EMFILE));
    }
}

// Whether the process group of the program holds `fd`'s terminal. A terminal that is not the
// program's controlling one has no foreground group to ask; the program has it to itself.
bool inForeground(int fd) {
    const pid_t foreground = tcgetpgrp(fd);
    return foreground < 0 || foreground == getpgrp();
}

// Ctrl+C becomes the terminal's interrupt character, so that SIGINT reaches the program even
// while a handler waits on a printer and nobody reads the keyboard; the other characters of
// the terminal's own (quit, suspend) stay keys the program reads, and an interrupt does not
// throw away output the terminal has not yet taken. Only on the controlling terminal, the one
// whose interrupt character signals the program.
void interruptBySignal(int fd) {
    if (tcgetpgrp(fd) != getpgrp()) return;
    termios modes{};
    if (tcgetattr(fd, &modes) != 0) return;
    modes.c_lflag |= ISIG | NOFLSH;
    modes.c_cc[VINTR] = 0x03;
    modes.c_cc[VQUIT] = _POSIX_VDISABLE;
    modes.c_cc[VSUSP] = _POSIX_VDISABLE;
    if (tcsetattr(fd, TCSANOW, &modes) == 0) def_prog_mode();  // curses restores these on resume
}

// One curses screen: endwin and delscreen on the way out. While suspended (after leave()) the
// terminal is the shell's: nothing more is written to it or set on it, even on the way out.
class CursesSession {
public:
    CursesSession(std::FILE* out, std::FILE* in) {
        checkTerminalType(fileno(out));
        // The terminal's own size, never COLUMNS and LINES left in the environment by a shell
        // or a parent (they would hold until the first resize).
        use_env(FALSE);
        use_tioctl(TRUE);
        screen_ = newterm(nullptr, out, in);
        if (screen_ == nullptr) throw TerminalError("cannot open the terminal");
        set_term(screen_);
    }
    ~CursesSession() { close(); }
    CursesSession(const CursesSession&) = delete;
    CursesSession& operator=(const CursesSession&) = delete;

    // endwin: the cursor shown, the main screen back and the modes the shell had.
    void leave() {
        if (!running_) return;
        endwin();
        running_ = false;
    }
    // The terminal went to the shell without a word (a stop the program did not see coming,
    // then a continue in the background): curses still thinks it has it, but nothing may be
    // written or set until it is back in the foreground.
    void abandon() {
        if (running_) abandoned_ = true;
        running_ = false;
    }
    // The next refresh takes curses' own modes, the alternate screen and the cursor back.
    void resume() {
        if (abandoned_) endwin();  // in the foreground again: leave properly, then come back
        abandoned_ = false;
        running_ = true;
    }

private:
    void close() {
        if (screen_ == nullptr) return;
        leave();
        delscreen(screen_);
        screen_ = nullptr;
    }
    SCREEN* screen_ = nullptr;
    bool running_ = true;
    bool abandoned_ = false;
};

void checkIsTerminal(int fd, const char* what) {
    if (!isatty(fd))
        throw TerminalError(std::string("cannot open the terminal: standard ") + what +
                            " is not a terminal");
}

}  // namespace

class Terminal::Impl {
public:
    Impl(int inFd, int outFd)
        : inFd_((checkIsTerminal(inFd, "input"), inFd)),
          outFd_((checkIsTerminal(outFd, "output"), outFd)),
          // The handlers go in before curses starts, so that curses installs none of its own
          // (it would end the program from inside a signal handler).
          signals_(outFd),
          out_(openStream(outFd, "w")),
          in_(openStream(inFd, "r")),
          session_(out_.get(), in_.get()),
          utf8_(localeIsUtf8()) {
        signals_.setOnScreen(true);
        raw();
        noecho();
        nonl();
        keypad(stdscr, FALSE);  // keys are decoded from the bytes themselves
        meta(stdscr, TRUE);
        intrflush(stdscr, FALSE);
        scrollok(stdscr, FALSE);
        leaveok(stdscr, FALSE);
        typeahead(-1);  // curses never reads our input, not even to cut a refresh short
        interruptBySignal(outFd_);
        if (has_colors() && !noColorAsked()) {
            start_color();
            colors_ = COLORS >= 16 ? 16 : (COLORS >= 8 ? 8 : 0);
        }
        dim_ = (termattrs() & A_DIM) != 0;
        setCursor(false);
        cchar_t blank;
        setBlank(blank, 7, 0);
        wbkgrndset(stdscr, &blank);
        mouseReporting(true);
    }

    ~Impl() {
        // Whatever the terminal does, the way out takes no longer than the grace period.
        signals_.leaving();
        if (onScreen_) {
            mouseReporting(false);
            curs_set(1);
            wattrset(stdscr, A_NORMAL);
        }
        // The curses session ends next (endwin), then the streams, then the signal handlers.
    }

    forms::Event nextEvent() {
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

    // Takes what has come without waiting for more; true when there is an event to return.
    bool eventWaiting() {
        if (!queue_.empty() || endOfInput_) return true;
        if (const auto quit = take(false)) queue_.push_front(*quit);
        return !queue_.empty() || endOfInput_;
    }

    void present(const forms::Screen& screen) {
        last_ = screen;
        paint();
        flushDeferred();
    }

    // Rung once for however many keys of a batch asked for it, after the batch.
    void bell() { bellWanted_ = true; }

private:
    // One round of taking input: the signal notes first, then the terminal's bytes. `wait`
    // blocks until something comes (or the escape timeout settles a sequence begun); otherwise
    // only what is there already is taken. While the program is a background job the terminal
    // is the shell's: only the notes are read, and now and then the foreground is looked at.
    std::optional<forms::Event> take(bool wait) {
        if (wait) flushDeferred();
        pollfd fds[2] = {{signals_.readFd(), POLLIN, 0}, {inFd_, POLLIN, 0}};
        const nfds_t count = background_ ? 1 : 2;
        int timeout = 0;
        if (wait && background_) {
            timeout = kForegroundCheckMs;
        } else if (wait) {
            timeout = decoder_.pending() ? InputDecoder::kEscapeTimeoutMs : -1;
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

    // What keys asked of the terminal itself, done once the input they came in is handled.
    void flushDeferred() {
        if (!onScreen_) return;
        if (redrawWanted_) redraw();
        if (bellWanted_) beep();
        redrawWanted_ = false;
        bellWanted_ = false;
    }

    void mouseReporting(bool on) {
        for (const auto seq : on ? kMouseOn : kMouseOff)
            signals_.writeBounded(seq, kWriteBudgetMs);
    }

    void setCursor(bool visible) {
        if (cursorVisible_ == visible) return;
        cursorVisible_ = visible;
        curs_set(visible ? 1 : 0);
    }

    short pairFor(const CursesColors& c) {
        if (colors_ == 0) return 0;
        const auto key = static_cast<std::size_t>(c.fg * 16 + c.bg);
        if (pairs_[key] == 0 && nextPair_ < COLOR_PAIRS) {
            init_pair(nextPair_, c.fg, c.bg);
            pairs_[key] = nextPair_++;
        }
        return pairs_[key];  // 0 (the terminal's own colours) only when pairs ran out
    }

    attr_t attributesOf(const CursesColors& c) const {
        attr_t attrs = A_NORMAL;
        if (c.bold) attrs |= A_BOLD;
        if (c.reverse) attrs |= A_REVERSE;
        if (c.dim && dim_) attrs |= A_DIM;  // else plain: weaker than bold all the same
        return attrs;
    }

    void setBlank(cchar_t& cell, forms::Color fg, forms::Color bg) {
        const CursesColors c = mapColors(fg, bg, colors_);
        const wchar_t wch[2] = {L' ', 0};
        setcchar(&cell, wch, attributesOf(c), pairFor(c), nullptr);
    }

    void drawCell(int y, int x, const forms::Cell& cell) {
        const CursesColors c = mapColors(cell.fg, cell.bg, colors_);
        attr_t attrs = attributesOf(c);
        wchar_t wch[2] = {0, 0};
        const char32_t glyph = isUnsafeGlyph(cell.ch) ? U'?' : cell.ch;
        if (glyph < 0x7F || (utf8_ && wcwidth(static_cast<wchar_t>(glyph)) == 1)) {
            wch[0] = static_cast<wchar_t>(glyph);
        } else {
            const Fallback f = asciiFallback(glyph);
            if (f.bold) attrs |= A_BOLD;
            if (f.acs) {
                const chtype acs = NCURSES_ACS(f.ch);
                wch[0] = static_cast<wchar_t>(acs & A_CHARTEXT);
                attrs |= static_cast<attr_t>(acs & A_ATTRIBUTES);
            } else {
                wch[0] = static_cast<wchar_t>(f.ch);
            }
        }
        cchar_t cc;
        setcchar(&cc, wch, attrs, pairFor(c), nullptr);
        mvwadd_wch(stdscr, y, x, &cc);  // ERR in the bottom-right corner, yet drawn
    }

    // Draws the last presented screen in the middle of the terminal. Only the cells that differ
    // from what curses already holds are touched, so a keystroke costs work in proportion to what
    // it changed; `full` redraws everything (after a resize, or when the size notice was up).
    void paint(bool full = false) {
        if (!onScreen_) return;  // drawn whole when the program is back on the screen
        int rows = 0;
        int cols = 0;
        getmaxyx(stdscr, rows, cols);
        const bool small = rows < kMinRows || cols < kMinColumns;
        if (small) {
            drawNotice(cols, rows);
            setCursor(false);
            drawn_.reset();
        } else if (last_) {
            const Layout at = screenLayout(cols, rows);
            if (full || !drawn_ || drawnLayout_ != at) {
                werase(stdscr);
                for (int y = 0; y < at.rows; ++y)
                    for (int x = 0; x < forms::kScreenWidth; ++x)
                        drawCell(at.top + y, at.left + x, last_->at(x, y));
                if (at.hintRow >= 0) drawHints(at);
            } else {
                for (int y = 0; y < at.rows; ++y)
                    for (int x = 0; x < forms::kScreenWidth; ++x)
                        if (!(last_->at(x, y) == drawn_->at(x, y)))
                            drawCell(at.top + y, at.left + x, last_->at(x, y));
            }
            drawn_ = *last_;
            drawnLayout_ = at;
            // The cursor goes to the focused control even while hidden: screen readers and
            // braille displays follow its position.
            const forms::Cursor& cursor = last_->cursor;
            const bool onScreen = forms::Screen::contains(cursor.x, cursor.y) && cursor.y < at.rows;
            setCursor(cursor.visible && onScreen);
            leaveok(stdscr, onScreen ? FALSE : TRUE);
            if (onScreen) wmove(stdscr, at.top + cursor.y, at.left + cursor.x);
        }
        tooSmall_ = small;
        wrefresh(stdscr);
    }

    // The size notice, centred, in the terminal's own colours.
    void drawNotice(int cols, int rows) {
        werase(stdscr);
        const auto lines = sizeNotice(cols, rows);
        const int top = (rows - static_cast<int>(lines.size())) / 2;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const int len = static_cast<int>(lines[i].size());
            mvwaddnstr(stdscr, top + static_cast<int>(i), (cols - len) / 2, lines[i].c_str(), len);
        }
    }

    // The key hints on the row below the screen, level with the main window's frame.
    void drawHints(const Layout& at) {
        forms::Cell cell{U' ', 7, 0};
        const std::string_view hints = kKeyHints;
        for (std::size_t i = 0; i < hints.size(); ++i) {
            cell.ch = static_cast<char32_t>(hints[i]);
            drawCell(at.hintRow, at.left + 2 + static_cast<int>(i), cell);
        }
    }

    void resize() {
        winsize ws{};
        if (ioctl(outFd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
            resizeterm(ws.ws_row, ws.ws_col);
        clearok(curscr, TRUE);  // the terminal may have moved its text about while resizing
        paint(true);
    }

    // The first quit among the notes, as an event.
    static std::optional<forms::Event> quitIn(const std::string& notes) {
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

    std::optional<forms::Event> handleSignals() {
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
    std::optional<forms::Event> suspend() {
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
    void continueAfterStop() {
        if (!inForeground(outFd_)) {
            if (onScreen_) {
                // The stop left mouse reporting on, so the shell's user would get a click as
                // bytes; turning it off is a write, which the terminal allows a background job
                // unless it has output stopping them (tostop).
                termios modes{};
                if (tcgetattr(outFd_, &modes) == 0 && !(modes.c_lflag & TOSTOP))
                    mouseReporting(false);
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

    void leaveScreen() {
        if (!onScreen_) return;
        mouseReporting(false);
        session_.leave();
        onScreen_ = false;
        signals_.setOnScreen(false);
    }

    void enterScreen() {
        background_ = false;
        session_.resume();
        onScreen_ = true;
        signals_.setOnScreen(true);
        mouseReporting(true);
        resize();  // the refresh in it brings curses back; the size may have changed meanwhile
    }

    // Ctrl+L: everything drawn again, over whatever another program wrote on the terminal.
    void redraw() {
        mouseReporting(true);
        clearok(curscr, TRUE);
        paint(true);
    }

    void readInput() {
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

    void settle() {
        std::vector<forms::Event> events;
        decoder_.flush(events);
        enqueue(events);
    }

    void enqueue(const std::vector<forms::Event>& events) {
        const std::int64_t now = monotonicMs();
        int rows = 0;
        int cols = 0;
        getmaxyx(stdscr, rows, cols);
        const Layout at = screenLayout(cols, rows);  // where the user sees the screen
        for (forms::Event e : events) {
            // The three keys of the terminal itself work everywhere, the size notice included.
            if (isCtrl(e, U'c')) {
                e = forms::Event::quit(forms::QuitReason::Interrupt);  // as SIGINT would
            } else if (isCtrl(e, U'z')) {
                if (auto quit = suspend())
                    e = *quit;
                else
                    continue;
            } else if (isCtrl(e, U'l')) {
                redrawWanted_ = true;
                continue;
            }
            // While the size notice hides the screen, input would act on windows nobody sees.
            if (tooSmall_ && e.type != forms::Event::Type::Quit) continue;
            if (e.type == forms::Event::Type::Mouse) {
                e.x -= at.left;
                e.y -= at.top;
                if (!forms::Screen::contains(e.x, e.y) || e.y >= at.rows) continue;
            }
            e.timeMs = now;
            queue_.push_back(e);
        }
    }

    int inFd_;
    int outFd_;
    SignalHandlers signals_;
    File out_;
    File in_;
    CursesSession session_;
    bool utf8_;
    int colors_ = 0;  // 0: the monochrome palette
    std::array<short, 256> pairs_{};
    short nextPair_ = 1;
    bool cursorVisible_ = true;
    bool tooSmall_ = false;
    bool onScreen_ = true;  // false while suspended
    InputDecoder decoder_;
    std::deque<forms::Event> queue_;
    bool endOfInput_ = false;
    std::optional<forms::Screen> last_;   // the screen the toolkit presented last
    std::optional<forms::Screen> drawn_;  // what curses holds now
    Layout drawnLayout_;                  // where it holds it
    bool dim_ = false;                    // the terminal can draw dim text
    bool background_ = false;             // continued as a background job: the shell's terminal
    bool bellWanted_ = false;             // a bell and a redraw the input asked for, not yet done
    bool redrawWanted_ = false;
};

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

}  // namespace term
