#include "term/signals.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "term/terminal_error.h"

namespace term {

namespace {

constexpr char kCrashReset[] = "\x1b[?1006l\x1b[?1000l\x1b[?1049l\x1b[?25h\x1b[0m\r\n";

// A signal handler can reach nothing but statics, so this is the one mutable global of the
// program: where the handlers write, and the terminal modes a crash puts back. It is set before
// the handlers are installed and cleared after they are removed, and the handlers only read it.
struct SignalTargets {
    volatile std::sig_atomic_t pipeFd = -1;
    volatile std::sig_atomic_t ttyFd = -1;
    volatile std::sig_atomic_t haveModes = 0;
    // Written by the input loop, read by the handlers: whether it is blocked waiting for input.
    volatile std::sig_atomic_t waiting = 0;
    termios modes{};
};
constinit SignalTargets signalTargets{};

void writeNote(char note) {
    const int fd = signalTargets.pipeFd;
    if (fd < 0) return;
    const int saved = errno;
    // A full pipe already holds a note that will wake the loop, so a failed write loses nothing.
    if (write(fd, &note, 1) < 0) {
    }
    errno = saved;
}

// Puts the terminal back as far as a signal handler can: the reset string and the saved modes.
void resetTerminal() {
    const int fd = signalTargets.ttyFd;
    if (fd < 0) return;
    if (write(fd, kCrashReset, sizeof kCrashReset - 1) < 0) {
    }
    if (signalTargets.haveModes) tcsetattr(fd, TCSANOW, &signalTargets.modes);
}

extern "C" void onQuitOrResize(int sig) {
    switch (sig) {
        case SIGWINCH:
            writeNote(static_cast<char>(SignalNote::Resize));
            return;
        case SIGTERM:
            writeNote(static_cast<char>(SignalNote::Terminate));
            break;
        case SIGHUP:
            writeNote(static_cast<char>(SignalNote::Hangup));
            break;
        default:
            writeNote(static_cast<char>(SignalNote::Interrupt));
            break;
    }
    // The loop reads the note at once when it waits; a busy program gets a grace period.
    if (!signalTargets.waiting) alarm(SignalHandlers::kQuitGraceSeconds);
}

// The grace period of a quit signal is over and the program has still not come back to the
// input loop: it is stuck, and the user asked it to end.
extern "C" void onQuitOverdue(int) {
    if (signalTargets.waiting) return;  // back just now; the note ends it the ordinary way
    resetTerminal();
    _exit(0);
}

extern "C" void onCrash(int sig) {
    // Only async-signal-safe calls: write(2), tcsetattr and raise.
    resetTerminal();
    // SA_RESETHAND has put the default action back; the raised signal is delivered as soon as
    // this handler returns, so the process ends the way it would have without us.
    raise(sig);
}

bool isCrashSignal(int sig) {
    return sig != SIGWINCH && sig != SIGTERM && sig != SIGHUP && sig != SIGINT && sig != SIGALRM;
}

}  // namespace

SignalHandlers::SignalHandlers(int ttyFd) {
    if (signalTargets.pipeFd != -1) throw TerminalError("the terminal is already open");
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw TerminalError(std::string("cannot create a pipe: ") + std::strerror(errno));
    readFd_ = fds[0];
    writeFd_ = fds[1];

    if (tcgetattr(ttyFd, &signalTargets.modes) == 0) signalTargets.haveModes = 1;
    signalTargets.ttyFd = ttyFd;
    signalTargets.pipeFd = writeFd_;

    for (const int sig : kSignals) {
        struct sigaction action {};
        sigemptyset(&action.sa_mask);
        if (isCrashSignal(sig)) {
            action.sa_handler = onCrash;
            action.sa_flags = static_cast<int>(SA_RESETHAND);
        } else if (sig == SIGALRM) {
            action.sa_handler = onQuitOverdue;
            action.sa_flags = SA_RESTART;
        } else {
            action.sa_handler = onQuitOrResize;
            action.sa_flags = SA_RESTART;
        }
        sigaction(sig, &action, &previous_[installed_]);
        ++installed_;
    }
}

SignalHandlers::~SignalHandlers() {
    alarm(0);
    while (installed_ > 0) {
        --installed_;
        sigaction(kSignals[installed_], &previous_[installed_], nullptr);
    }
    signalTargets.pipeFd = -1;
    signalTargets.ttyFd = -1;
    signalTargets.haveModes = 0;
    signalTargets.waiting = 0;
    close(readFd_);
    close(writeFd_);
}

void SignalHandlers::setWaiting(bool waiting) {
    signalTargets.waiting = waiting ? 1 : 0;
}

std::string SignalHandlers::drain() {
    std::string notes;
    char buf[64];
    for (;;) {
        const ssize_t n = read(readFd_, buf, sizeof buf);
        if (n > 0) {
            notes.append(buf, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            break;
        }
    }
    // A quit note has reached the loop, which ends the program itself.
    if (notes.find_first_not_of(static_cast<char>(SignalNote::Resize)) != std::string::npos) {
        alarm(0);
    }
    return notes;
}

const char* SignalHandlers::crashReset() {
    return kCrashReset;
}

}  // namespace term
