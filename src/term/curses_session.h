// Taking the terminal for curses, and the few facts about it the backend asks once: whether it
// is a terminal at all, of a type terminfo knows, and which process group holds it.
#pragma once

#include <curses.h>

#include <cstdio>
#include <memory>
#include <string>

#include "term/key_strings.h"

namespace term {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// A stream of its own on a duplicate of `fd`, so closing it leaves the caller's descriptor open.
File openStream(int fd, const char* mode);

// Throws TerminalError, saying which standard stream (`what`) it is, when `fd` is no terminal.
void checkIsTerminal(int fd, const char* what);

// The informal convention of no-color.org: set and not empty asks for no colour.
bool noColorAsked();

bool localeIsUtf8();

// Whether the process group of the program holds `fd`'s terminal. A terminal that is not the
// program's controlling one has no foreground group to ask; the program has it to itself.
bool inForeground(int fd);

// The key strings of the terminal's terminfo entry, once curses has read it.
KeyStrings terminfoKeyStrings();

// What the program writes past curses to give the terminal its modes and to take them back.
// curses itself sends the keypad's transmit mode (smkx, rmkx) and meta mode (smm); these
// save Alt's and meta's settings, send Alt as ESC and turn bracketed paste on, and put all of
// it back. `crash` also leaves transmit mode (rmkx), for a way out that curses does not see.
struct ModeStrings {
    std::string on;
    std::string off;
    std::string crash;
};
ModeStrings modeStrings();

// One curses screen: endwin and delscreen on the way out. While suspended (after leave()) the
// terminal is the shell's: nothing more is written to it or set on it, even on the way out.
class CursesSession {
public:
    CursesSession(std::FILE* out, std::FILE* in);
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

}  // namespace term
