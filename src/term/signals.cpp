#include "term/signals.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "system/file_text.h"
#include "term/mode_strings.h"
#include "term/terminal_error.h"

namespace term {

namespace {

// A signal handler can reach nothing but statics, so this is the one mutable global of the
// program: where the handlers write, and the terminal modes a reset puts back. It is set before
// the handlers are installed and cleared after they are removed; the handlers only read it.
struct SignalTargets {
    volatile std::sig_atomic_t pipeFd = -1;
    volatile std::sig_atomic_t ttyFd = -1;
    volatile std::sig_atomic_t resetFd = -1;
    volatile std::sig_atomic_t haveModes = 0;
    volatile std::sig_atomic_t haveTimer = 0;
    volatile std::sig_atomic_t haveBusyTimer = 0;
    // Whether the terminal's interrupt key signals the program now (see setBusyInterrupt).
    volatile std::sig_atomic_t busyInterrupt = 0;
    volatile std::sig_atomic_t interruptOn = 0;
    // Written by the input loop, read by the handlers: whether it is blocked waiting for input,
    // whether the program's screen is up, and whether the program is on its way out.
    volatile std::sig_atomic_t waiting = 0;
    volatile std::sig_atomic_t onScreen = 0;
    volatile std::sig_atomic_t leaving = 0;
    timer_t timer{};
    timer_t busyTimer{};
    termios modes{};
    // The terminal's own strings that put back the modes it was given past curses, written
    // before the fixed reset; set while no handler can run (before the screen is up).
    char modeReset[128]{};
    volatile std::sig_atomic_t modeResetLength = 0;
};
constinit SignalTargets signalTargets{};

// Tells the busy timer's expiry from the deadline's.
constexpr int kBusyTimerId = 1;

std::int64_t nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1'000'000;
}

// Async-signal-safe: write, poll, fcntl and clock_gettime only. A terminal that stops reading
// (a frozen emulator, a stalled remote session) costs at most `budgetMs`.
bool writeWithin(const char* bytes, std::size_t size, int budgetMs) {
    int fd = signalTargets.resetFd;
    int flags = -1;
    if (fd < 0) {
        // No description of our own: make the shared one non-blocking for the moment only.
        fd = signalTargets.ttyFd;
        if (fd < 0) return false;
        flags = fcntl(fd, F_GETFL);
        if (flags >= 0 && !(flags & O_NONBLOCK)) {
            fcntl(fd, F_SETFL, flags | O_NONBLOCK);
        } else {
            flags = -1;
        }
    }
    const std::int64_t deadline = nowMs() + budgetMs;
    bool done = true;
    while (size > 0) {
        const ssize_t n = write(fd, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        const std::int64_t left = deadline - nowMs();
        if (n < 0 && errno == EAGAIN && left > 0) {
            pollfd p{fd, POLLOUT, 0};
            poll(&p, 1, static_cast<int>(left));
            continue;
        }
        done = false;
        break;
    }
    if (flags >= 0) fcntl(fd, F_SETFL, flags);
    return done;
}

void writeNote(SignalNote note) {
    const int fd = signalTargets.pipeFd;
    if (fd < 0) return;
    const char c = static_cast<char>(note);
    // A full pipe already holds a note that will wake the loop, so a failed write loses nothing.
    if (write(fd, &c, 1) < 0) {
    }
}

// Starts the deadline unless one runs already: a second signal does not buy more time.
void armDeadline() {
    if (!signalTargets.haveTimer) return;
    itimerspec current{};
    if (timer_gettime(signalTargets.timer, &current) == 0 &&
        (current.it_value.tv_sec != 0 || current.it_value.tv_nsec != 0)) {
        return;
    }
    constexpr int ms = SignalHandlers::kDeadlineMs;
    itimerspec value{};
    value.it_value.tv_sec = ms / 1000;
    value.it_value.tv_nsec = static_cast<long>(ms % 1000) * 1'000'000;
    timer_settime(signalTargets.timer, 0, &value, nullptr);
}

// Puts the terminal back as far as a signal handler can: the reset string and the saved modes.
// Only while the program's screen is up and the program has the terminal: a suspended program
// has put everything back already, and a shell that holds the terminal now keeps its own modes.
void resetTerminal() {
    const int fd = signalTargets.ttyFd;
    if (fd < 0 || !signalTargets.onScreen) return;
    const pid_t foreground = tcgetpgrp(fd);
    if (foreground > 0 && foreground != getpgrp()) return;
    if (signalTargets.modeResetLength > 0) {
        writeWithin(signalTargets.modeReset,
                    static_cast<std::size_t>(signalTargets.modeResetLength),
                    SignalHandlers::kResetWriteMs);
    }
    writeWithin(kCrashReset.c_str(), kCrashReset.size(), SignalHandlers::kResetWriteMs);
    if (signalTargets.haveModes) tcsetattr(fd, TCSANOW, &signalTargets.modes);
}

// The terminal's interrupt key made a signal again, or a key read as a byte once more.
// tcgetattr and tcsetattr are async-signal-safe.
// Only in the foreground: setting a terminal from the background would stop the program.
void setInterruptKey(bool on) {
    const int fd = signalTargets.ttyFd;
    if (fd < 0) return;
    const pid_t foreground = tcgetpgrp(fd);
    if (foreground > 0 && foreground != getpgrp()) return;
    termios t{};
    if (tcgetattr(fd, &t) != 0) return;
    if (on) {
        t.c_lflag |= ISIG | NOFLSH;  // NOFLSH: the input typed before it stays
        t.c_cc[VINTR] = 0x03;
        t.c_cc[VQUIT] = _POSIX_VDISABLE;
        t.c_cc[VSUSP] = _POSIX_VDISABLE;
    } else {
        t.c_lflag &= ~static_cast<tcflag_t>(ISIG);
    }
    if (tcsetattr(fd, TCSANOW, &t) == 0) signalTargets.interruptOn = on ? 1 : 0;
}

// The program has been away from its input for SignalHandlers::kBusyInterruptMs.
void onBusy() {
    if (signalTargets.waiting || !signalTargets.onScreen || !signalTargets.busyInterrupt) return;
    setInterruptKey(true);
}

void armBusyTimer(bool arm) {
    if (!signalTargets.haveBusyTimer) return;
    constexpr int ms = SignalHandlers::kBusyInterruptMs;
    itimerspec value{};
    if (arm) value.it_value.tv_nsec = static_cast<long>(ms) * 1'000'000;
    static_assert(ms < 1000);
    timer_settime(signalTargets.busyTimer, 0, &value, nullptr);
}

extern "C" void onNote(int sig) {
    const int saved = errno;
    bool quit = true;
    switch (sig) {
        case SIGWINCH:
            writeNote(SignalNote::Resize);
            quit = false;
            break;
        case SIGTSTP:
            writeNote(SignalNote::Suspend);
            quit = false;
            break;
        case SIGCONT:
            writeNote(SignalNote::Continue);
            quit = false;
            break;
        case SIGTERM:
            writeNote(SignalNote::Terminate);
            break;
        case SIGHUP:
            writeNote(SignalNote::Hangup);
            break;
        default:
            writeNote(SignalNote::Interrupt);
            break;
    }
    // The loop reads the note at once when it waits; a busy program gets a grace period.
    if (quit && !signalTargets.waiting) armDeadline();
    errno = saved;
}

// Only async-signal-safe calls: write(2), poll, tcsetattr, sigaction and raise.
extern "C" void onEnding(int sig) {
    resetTerminal();
    // SA_RESETHAND has put the default action back; the raised signal is delivered as soon as
    // this handler returns, so the process ends the way it would have without us.
    raise(sig);
}

// SIGALRM is both the deadline's timer and a signal someone may send.
extern "C" void onAlarm(int sig, siginfo_t* info, void*) {
    if (info != nullptr && info->si_code == SI_TIMER && info->si_value.sival_int == kBusyTimerId) {
        onBusy();
        return;
    }
    if (info != nullptr && info->si_code == SI_TIMER) {
        // Back in the input loop just now: the quit note ends the program the ordinary way.
        if (signalTargets.waiting && !signalTargets.leaving) return;
        // The grace is over and the program is still stuck: the user asked it to end.
        resetTerminal();
        _exit(0);
    }
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    onEnding(sig);
}

constexpr int kNoteSignals[] = {SIGWINCH, SIGTERM, SIGHUP, SIGINT, SIGCONT};
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Signals from outside whose default action ends the process (the real-time ones are added at
// run time: their numbers are not constants).
constexpr int kEndingSignals[] = {
    SIGQUIT,   SIGUSR1,   SIGUSR2, SIGTRAP, SIGSYS, SIGXCPU,
    SIGXFSZ,   SIGVTALRM, SIGPROF, SIGPIPE, SIGIO,  SIGPWR,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
};

// The signals that, once the way out has begun, only ask again for what is under way.
sigset_t lateSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGTSTP})
        sigaddset(&set, sig);
    return set;
}

bool isIgnored(int sig) {
    struct sigaction current {};
    return sigaction(sig, nullptr, &current) == 0 && !(current.sa_flags & SA_SIGINFO) &&
           current.sa_handler == SIG_IGN;
}

// A second description of the terminal device, opened non-blocking, so bounded writes never
// change the blocking mode of the one the shell shares with us.
int openNonBlocking(int ttyFd) {
    char name[256];
    if (ttyname_r(ttyFd, name, sizeof name) != 0) return -1;
    const int fd = open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat a {};
    struct stat b {};
    if (fstat(fd, &a) != 0 || fstat(ttyFd, &b) != 0 || a.st_rdev != b.st_rdev) {
        close(fd);
        return -1;
    }
    return fd;
}

struct ProcessIds {
    pid_t parent = 0;
    pid_t group = 0;
};

// The parent and process group of `pid`, from /proc/<pid>/stat ("pid (comm) state ppid pgrp").
bool readIds(const char* pid, ProcessIds& ids) {
    const std::optional<std::string> text =
        sys::readFileText(std::string("/proc/") + pid + "/stat");
    if (!text) return false;
    const std::string& line = *text;
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return false;
    char state = 0;
    long parent = 0;
    long group = 0;
    if (std::sscanf(line.c_str() + close + 1, " %c %ld %ld", &state, &parent, &group) != 3)
        return false;
    ids.parent = static_cast<pid_t>(parent);
    ids.group = static_cast<pid_t>(group);
    return true;
}

bool parentCanResume(pid_t parent, pid_t group, pid_t session) {
    return parent > 0 && getpgid(parent) != group && getsid(parent) == session;
}

}  // namespace

bool processGroupCanBeResumed() {
    const pid_t group = getpgrp();
    const pid_t session = getsid(0);
    if (parentCanResume(getppid(), group, session)) return true;
    // Another member of the group may be the link (a wrapper that started us, say).
    DIR* proc = opendir("/proc");
    if (proc == nullptr) return false;
    bool found = false;
    while (!found) {
        const dirent* entry = readdir(proc);
        if (entry == nullptr) break;
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        ProcessIds ids;
        if (readIds(entry->d_name, ids) && ids.group == group)
            found = parentCanResume(ids.parent, group, session);
    }
    closedir(proc);
    return found;
}

SignalHandlers::SignalHandlers(int ttyFd) {
    if (signalTargets.pipeFd != -1) throw TerminalError("the terminal is already open");
    // Held back by an earlier instance on its way out (see the destructor); this one answers
    // them again.
    const sigset_t late = lateSignals();
    pthread_sigmask(SIG_UNBLOCK, &late, nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw TerminalError(std::string("cannot create a pipe: ") + std::strerror(errno));
    readFd_ = fds[0];
    writeFd_ = fds[1];
    resetFd_ = openNonBlocking(ttyFd);

    sigevent event{};
    event.sigev_notify = SIGEV_SIGNAL;
    event.sigev_signo = SIGALRM;
    haveTimer_ = timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0;
    event.sigev_value.sival_int = kBusyTimerId;
    haveBusyTimer_ = timer_create(CLOCK_MONOTONIC, &event, &busyTimer_) == 0;

    if (tcgetattr(ttyFd, &signalTargets.modes) == 0) signalTargets.haveModes = 1;
    signalTargets.ttyFd = ttyFd;
    signalTargets.resetFd = resetFd_;
    signalTargets.timer = timer_;
    signalTargets.haveTimer = haveTimer_ ? 1 : 0;
    signalTargets.busyTimer = busyTimer_;
    signalTargets.haveBusyTimer = haveBusyTimer_ ? 1 : 0;
    signalTargets.pipeFd = writeFd_;

    const auto install = [this](int sig, struct sigaction& action) {
        struct sigaction old {};
        if (sigaction(sig, &action, &old) != 0) return;  // reserved by a tool we run under
        handled_.push_back(sig);
        previous_.push_back(old);
    };
    struct sigaction note {};
    note.sa_handler = onNote;
    note.sa_flags = SA_RESTART;
    sigemptyset(&note.sa_mask);
    for (const int sig : kNoteSignals)
        install(sig, note);
    // A shell without job control starts its commands with SIGTSTP ignored: nobody would
    // resume a stopped program, so it never stops.
    suspendAllowed_ = !isIgnored(SIGTSTP);
    if (suspendAllowed_) install(SIGTSTP, note);

    struct sigaction alarmAction {};
    alarmAction.sa_sigaction = onAlarm;
    alarmAction.sa_flags = SA_SIGINFO | SA_RESTART;
    sigfillset(&alarmAction.sa_mask);
    install(SIGALRM, alarmAction);

    struct sigaction ending {};
    ending.sa_handler = onEnding;
    ending.sa_flags = static_cast<int>(SA_RESETHAND);
    sigfillset(&ending.sa_mask);  // nothing interrupts the reset
    for (const int sig : kCrashSignals)
        install(sig, ending);
    const auto ends = [&](int sig) {
        if (!isIgnored(sig)) install(sig, ending);
    };
    for (const int sig : kEndingSignals)
        ends(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig)
        ends(sig);
}

SignalHandlers::~SignalHandlers() {
    if (signalTargets.leaving) {
        // The program is ending as it was asked to. A quit or stop that comes in these last
        // moments asks for the same thing: it must not meet the default action the handlers
        // are about to give back, which would kill the process instead of letting it end with
        // its own status. It stays pending until the process is gone.
        const sigset_t late = lateSignals();
        pthread_sigmask(SIG_BLOCK, &late, nullptr);
    }
    if (haveTimer_) {
        signalTargets.haveTimer = 0;
        timer_delete(timer_);
    }
    if (haveBusyTimer_) {
        signalTargets.haveBusyTimer = 0;
        timer_delete(busyTimer_);
    }
    signalTargets.busyInterrupt = 0;
    signalTargets.interruptOn = 0;
    while (!handled_.empty()) {
        sigaction(handled_.back(), &previous_.back(), nullptr);
        handled_.pop_back();
        previous_.pop_back();
    }
    signalTargets.pipeFd = -1;
    signalTargets.ttyFd = -1;
    signalTargets.resetFd = -1;
    signalTargets.haveModes = 0;
    signalTargets.modeResetLength = 0;
    signalTargets.waiting = 0;
    signalTargets.onScreen = 0;
    signalTargets.leaving = 0;
    if (resetFd_ >= 0) close(resetFd_);
    close(readFd_);
    close(writeFd_);
}

void SignalHandlers::setWaiting(bool waiting) {
    if (waiting) {
        armBusyTimer(false);
        signalTargets.waiting = 1;
        if (signalTargets.interruptOn) setInterruptKey(false);
    } else {
        signalTargets.waiting = 0;
        if (signalTargets.busyInterrupt) armBusyTimer(true);
    }
}

void SignalHandlers::setBusyInterrupt(bool on) {
    signalTargets.busyInterrupt = on ? 1 : 0;
    if (!on) {
        armBusyTimer(false);
        if (signalTargets.interruptOn) setInterruptKey(false);
    }
}

void SignalHandlers::setModeReset(std::string_view bytes) {
    signalTargets.modeResetLength = 0;
    if (bytes.size() > sizeof signalTargets.modeReset) return;  // no terminal's strings are so long
    std::copy(bytes.begin(), bytes.end(), signalTargets.modeReset);
    signalTargets.modeResetLength = static_cast<std::sig_atomic_t>(bytes.size());
}

void SignalHandlers::setOnScreen(bool onScreen) {
    signalTargets.onScreen = onScreen ? 1 : 0;
}

void SignalHandlers::leaving() {
    signalTargets.leaving = 1;
    armDeadline();
}

bool SignalHandlers::canSuspend() const {
    return suspendAllowed_ && processGroupCanBeResumed();
}

void SignalHandlers::stopProcessGroup() {
    struct sigaction dfl {};
    struct sigaction old {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(SIGTSTP, &dfl, &old);
    sigset_t tstp;
    sigset_t before;
    sigemptyset(&tstp);
    sigaddset(&tstp, SIGTSTP);
    sigprocmask(SIG_UNBLOCK, &tstp, &before);
    // As the terminal's own suspend character would: the whole group, the program with it. The
    // stop takes effect before kill returns; SIGCONT lets it return.
    kill(0, SIGTSTP);
    sigprocmask(SIG_SETMASK, &before, nullptr);
    sigaction(SIGTSTP, &old, nullptr);
}

bool SignalHandlers::writeBounded(std::string_view bytes, int budgetMs) const {
    return writeWithin(bytes.data(), bytes.size(), budgetMs);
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
    return notes;
}

const char* SignalHandlers::crashReset() {
    return kCrashReset.c_str();
}

}  // namespace term
