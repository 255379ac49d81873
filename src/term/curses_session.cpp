/*
 * Opens a curses screen on given streams and answers what must be known about the terminal around
 * it. The constructor checks TERM first, so that an unusable terminal ends in a TerminalError with
 * a precise reason before newterm is tried. terminfoKeyStrings and modeStrings read capabilities
 * through tigetstr, which needs a terminal description already loaded by curses. The remaining
 * helpers check descriptors, the environment, the locale and the process group on their own.
 */
#include "term/curses_session.h"

#include <fcntl.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "term/mode_strings.h"
#include "term/terminal_error.h"
#include "term/terminfo_check.h"
#include "text/ascii.h"
#include "text/printable.h"

namespace term {

namespace {

void checkTerminalType(int fd) {
    const char* name = std::getenv("TERM");
    if (name == nullptr || *name == '\0')
        throw TerminalError("cannot open the terminal: TERM is not set");
    // The name reaches the user's terminal in the message: never as control bytes.
    const std::string quoted = "\"" + text::printable(name) + "\"";
    // Each outcome but Usable throws. A name that is too long is reported by its length instead of
    // being quoted.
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
        // The text comes from EMFILE itself, since errno may have changed since the lookup.
        case terminfo::Lookup::OutOfFileDescriptors:
            throw TerminalError(std::string("cannot open the terminal: ") + std::strerror(EMFILE));
    }
}

// A string capability of the terminal, empty when it has none.
std::string capability(const char* name) {
    // A null result means the terminal lacks the capability. Both failure values become an empty
    // string, so callers need only test for empty.
    const char* s = tigetstr(name);
    // (char*)-1 says that the name is no string capability.
    if (s == nullptr || reinterpret_cast<std::uintptr_t>(s) == static_cast<std::uintptr_t>(-1))
        return {};
    return s;
}

}  // namespace

KeyStrings terminfoKeyStrings() {
    using forms::Key;
    struct Named {
        const char* name;
        Key key;
        std::uint8_t mods;
    };
    // Shift with Left and Right has capabilities of its own, so those two entries carry the
    // modifier.
    static constexpr Named kNames[] = {
        {"kcuu1", Key::Up, 0},
        {"kcud1", Key::Down, 0},
        {"kcub1", Key::Left, 0},
        {"kcuf1", Key::Right, 0},
        {"khome", Key::Home, 0},
        {"kend", Key::End, 0},
        {"kpp", Key::PageUp, 0},
        {"knp", Key::PageDown, 0},
        {"kich1", Key::Insert, 0},
        {"kdch1", Key::Delete, 0},
        {"kcbt", Key::BackTab, 0},
        {"kent", Key::Enter, 0},
        {"kf1", Key::F1, 0},
        {"kf2", Key::F2, 0},
        {"kf3", Key::F3, 0},
        {"kf4", Key::F4, 0},
        {"kf5", Key::F5, 0},
        {"kf6", Key::F6, 0},
        {"kf7", Key::F7, 0},
        {"kf8", Key::F8, 0},
        {"kf9", Key::F9, 0},
        {"kf10", Key::F10, 0},
        {"kf11", Key::F11, 0},
        {"kf12", Key::F12, 0},
        {"kLFT", Key::Left, forms::mod::Shift},
        {"kRIT", Key::Right, forms::mod::Shift},
    };
    std::vector<KeyString> strings;
    for (const Named& n : kNames) {
        std::string bytes = capability(n.name);
        // A key the terminal does not describe is left out: an empty byte string could not
        // identify a key press.
        if (!bytes.empty()) strings.push_back({std::move(bytes), n.key, n.mods});
    }
    return KeyStrings(std::move(strings));
}

// Builds the strings that switch the input modes on and back off. `off` undoes the steps of `on`
// in reverse order, and the Alt setting is saved before it is changed so that the restore brings
// back the user's own value.
ModeStrings modeStrings() {
    // Tested once for both strings, so the meta mode is restored exactly when it was saved.
    const bool meta = !capability("smm").empty();
    ModeStrings m;
    if (meta) m.on += kMetaSave;
    m.on += kAltSendsEscapeSave;
    m.on += kAltSendsEscapeOn;
    m.on += kBracketedPasteOn;
    m.off += kBracketedPasteOff;
    m.off += kAltSendsEscapeRestore;
    if (meta) m.off += kMetaRestore;
    // The crash string also leaves keypad mode by itself with rmkx, then does all that `off` does.
    m.crash = capability("rmkx") + m.off;
    return m;
}

File openStream(int fd, const char* mode) {
    // The stream gets its own descriptor, so closing it leaves `fd` open; close-on-exec keeps the
    // copy out of programs started later.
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

void checkIsTerminal(int fd, const char* what) {
    if (!isatty(fd))
        throw TerminalError(std::string("cannot open the terminal: standard ") + what +
                            " is not a terminal");
}

bool noColorAsked() {
    const char* v = std::getenv("NO_COLOR");
    // Any non-empty value counts, even "0"; an empty one is the same as unset.
    return v != nullptr && *v != '\0';
}

bool localeIsUtf8() {
    // nl_langinfo reports the locale set by setlocale; until that is called the "C" locale holds
    // and the answer is false. Folding the case accepts "UTF-8" and "utf8" alike.
    const std::string codeset = text::lowerAscii(nl_langinfo(CODESET));
    return codeset == "utf-8" || codeset == "utf8";
}

bool inForeground(int fd) {
    const pid_t foreground = tcgetpgrp(fd);
    // When tcgetpgrp fails, as it does on a descriptor that is not the controlling terminal, the
    // process is taken to be in the foreground.
    return foreground < 0 || foreground == getpgrp();
}

CursesSession::CursesSession(std::FILE* out, std::FILE* in) {
    checkTerminalType(fileno(out));
    // The terminal's own size, never COLUMNS and LINES left in the environment by a shell
    // or a parent (they would hold until the first resize).
    use_env(FALSE);
    // Both size settings must precede newterm, which works out the screen size.
    use_tioctl(TRUE);
    // newterm returns null on failure, where initscr would end the program; the null type makes it
    // use TERM, the name just checked.
    screen_ = newterm(nullptr, out, in);
    if (screen_ == nullptr) throw TerminalError("cannot open the terminal");
    set_term(screen_);
}

}  // namespace term
