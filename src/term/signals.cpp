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

extern "C" void onQuitOrResize(int sig) {
    switch (sig) {
        case SIGWINCH:
            writeNote(static_cast<char>(SignalNote::Resize));
            break;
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
}

extern "C" void onCrash(int sig) {
    // Only async-signal-safe calls: write(2), tcsetattr and raise.
    const int fd = signalTargets.ttyFd;
    if (fd >= 0) {
        if (write(fd, kCrashReset, sizeof kCrashReset - 1) < 0) {
        }
        if (signalTargets.haveModes) tcsetattr(fd, TCSANOW, &signalTargets.modes);
    }
    // SA_RESETHAND has put the default action back; the raised signal is delivered as soon as
    // this handler returns, so the process ends the way it would have without us.
    raise(sig);
}

bool isCrashSignal(int sig) {
    return sig != SIGWINCH && sig != SIGTERM && sig != SIGHUP && sig != SIGINT;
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
        } else {
            action.sa_handler = onQuitOrResize;
            action.sa_flags = SA_RESTART;
        }
        sigaction(sig, &action, &previous_[installed_]);
        ++installed_;
    }
}

SignalHandlers::~SignalHandlers() {
    while (installed_ > 0) {
        --installed_;
        sigaction(kSignals[installed_], &previous_[installed_], nullptr);
    }
    signalTargets.pipeFd = -1;
    signalTargets.ttyFd = -1;
    signalTargets.haveModes = 0;
    close(readFd_);
    close(writeFd_);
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
            return notes;
        }
    }
}

const char* SignalHandlers::crashReset() {
    return kCrashReset;
}

}  // namespace term
