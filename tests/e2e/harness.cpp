// The session: the program started on a pseudo-terminal, the input tests send it, and the waits
// for what it writes back.
#include "e2e/harness.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <vterm.h>

#include <dirent.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

extern char** environ;

namespace e2e {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// How long a lone Esc is left alone before the next key: longer than the program's escape
// timeout (25 ms), with room for a busy machine.
constexpr milliseconds kLoneEscape{60};

bool isMouseTrackingMode(int mode) {
    return mode == 9 || mode == 1000 || mode == 1002 || mode == 1003;
}

std::string sgrMouse(int x, int y, char final) {
    return "\x1b[<0;" + std::to_string(x + 1) + ";" + std::to_string(y + 1) + final;
}

milliseconds scaled(milliseconds timeout) {
    return timeout * timeoutScale();
}

std::vector<std::string> splitWords(std::string_view text) {
    std::vector<std::string> words;
    std::istringstream in{std::string(text)};
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// execve takes no search path; the wrapper is usually named as a shell would find it.
std::string inSearchPath(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "/usr/bin:/bin");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return name;
}

// Whether `program` is the one Z38_BINARY names, which is the only one a wrapper applies to.
bool isTheProgram(const std::string& program) {
    const char* binary = std::getenv("Z38_BINARY");
    if (binary == nullptr || *binary == '\0') return false;
    std::error_code ignored;
    return std::filesystem::weakly_canonical(program, ignored) ==
           std::filesystem::weakly_canonical(binary, ignored);
}

void makeRaw(int fd) {
    termios modes{};
    if (tcgetattr(fd, &modes) != 0) {
        throw std::system_error(errno, std::generic_category(), "tcgetattr");
    }
    cfmakeraw(&modes);
    if (tcsetattr(fd, TCSANOW, &modes) != 0) {
        throw std::system_error(errno, std::generic_category(), "tcsetattr");
    }
}

// The system calls a wait tells by number in /proc/PID/syscall, as this machine numbers them. A
// machine without one of these numbers stops the build here, rather than every wait guessing.
#if !defined(SYS_read) || !defined(SYS_waitid) || !defined(SYS_ppoll)
#error "sys/syscall.h names no read, waitid or ppoll here: the end-to-end waits need them"
#endif

// Whether `call` is a poll() or ppoll() with no time limit, by its first arguments. A machine
// without poll() of its own (aarch64) runs poll() as ppoll(); a 32-bit one with a 64-bit time
// may run ppoll_time64.
bool pollsWithoutLimit(long call, const std::vector<std::uint64_t>& args) {
#ifdef SYS_poll
    if (call == SYS_poll) return static_cast<std::int32_t>(args[2]) == -1;
#endif
#ifdef SYS_ppoll_time64
    if (call == SYS_ppoll_time64) return args[2] == 0;
#endif
    return call == SYS_ppoll && args[2] == 0;  // no timespec
}

// Whether `call` reads, or waits for a child (wait4 where the machine has it, as riscv64 does not).
bool readsOrWaitsForAChild(long call) {
#ifdef SYS_wait4
    if (call == SYS_wait4) return true;
#endif
    return call == SYS_read || call == SYS_waitid;
}

milliseconds remaining(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<milliseconds>(deadline - Clock::now());
    return std::max(left, milliseconds{0});
}

// The system call process `pid` sleeps in and its first arguments, from /proc/PID/syscall
// ("7 fds nfds timeout ..."); nothing when it is running or gone.
struct Sleep {
    long call = -1;
    std::vector<std::uint64_t> args;
};
std::optional<Sleep> sleepOf(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    std::string number;
    if (!(in >> number) || number == "running") return std::nullopt;
    Sleep sleep;
    sleep.call = std::strtol(number.c_str(), nullptr, 10);
    for (std::string word; sleep.args.size() < 4 && in >> word;)
        sleep.args.push_back(std::strtoull(word.c_str(), nullptr, 0));
    return sleep;
}

// Whether process `pid` sleeps in a wait that only input or a signal can end: poll or ppoll
// with no time limit. A process that is running, or in any other call, is not.
bool waitsForInputOnly(pid_t pid) {
    const std::optional<Sleep> sleep = sleepOf(pid);
    return sleep && sleep->args.size() >= 3 && pollsWithoutLimit(sleep->call, sleep->args);
}

struct SessionMember {
    pid_t pid = 0;
    char state = '?';  // R running or runnable, S asleep, ...
};

// The processes of session `sid` (the program and whatever it started), from /proc/PID/stat:
// "pid (comm) state ppid pgrp session ...".
std::vector<SessionMember> sessionMembers(pid_t sid) {
    std::vector<SessionMember> members;
    const std::unique_ptr<DIR, int (*)(DIR*)> proc(opendir("/proc"), closedir);
    if (!proc) return members;
    while (const dirent* entry = readdir(proc.get())) {
        char* end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0') continue;
        // A process that ends between the listing and the read fails the read (ESRCH): getline
        // takes that as the end of the line, where a stream iterator would throw.
        std::ifstream in(std::string("/proc/") + entry->d_name + "/stat");
        std::string stat;
        std::getline(in, stat);
        const auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream fields(stat.substr(close + 1));
        std::string state;
        long ppid = 0, pgrp = 0, session = 0;
        if (fields >> state >> ppid >> pgrp >> session && session == sid)
            members.push_back({static_cast<pid_t>(pid), state.empty() ? '?' : state.front()});
    }
    return members;
}

}  // namespace

int timeoutScale() {
    const char* text = std::getenv("Z38_TIMEOUT_SCALE");
    if (text == nullptr) return 1;
    const int scale = std::atoi(text);
    return std::clamp(scale, 1, 1000);
}

std::vector<std::string> wrapperCommand() {
    const char* text = std::getenv("Z38_WRAPPER");
    return text == nullptr ? std::vector<std::string>{} : splitWords(text);
}

// The C callbacks of libvterm, with access to the session they report to.
struct VTermHooks {
    static int setTermProp(VTermProp prop, VTermValue* value, void* user) {
        auto& modes = static_cast<PtySession*>(user)->modes_;
        if (prop == VTERM_PROP_ALTSCREEN) modes.altScreen = value->boolean != 0;
        if (prop == VTERM_PROP_CURSORVISIBLE) modes.cursorVisible = value->boolean != 0;
        return 1;
    }
    // Answers the terminal owes the program (cursor position reports and the like) and the
    // key sequences libvterm makes for us go back as input.
    static void output(const char* bytes, size_t length, void* user) {
        static_cast<PtySession*>(user)->pendingInput_.append(bytes, length);
    }
    static int bell(void* user) {
        ++static_cast<PtySession*>(user)->bells_;
        return 1;
    }
    static constexpr VTermScreenCallbacks screenCallbacks{nullptr, nullptr, nullptr, &setTermProp,
                                                          &bell,   nullptr, nullptr, nullptr};
};

void PtySession::VTermDeleter::operator()(VTerm* vt) const {
    vterm_free(vt);
}

void PtySession::PrivateModeScanner::feed(std::string_view bytes) {
    for (char c : bytes) {
        switch (state) {
            case State::Ground:
                if (c == '\x1b') state = State::Escape;
                break;
            case State::Escape:
                if (c == '[') {
                    state = State::Csi;
                    params.clear();
                } else {
                    state = c == '\x1b' ? State::Escape : State::Ground;
                }
                break;
            case State::Csi:
                if (c >= 0x40 && c <= 0x7E) {
                    apply(c);
                    state = State::Ground;
                } else if (c == '\x1b') {
                    state = State::Escape;
                } else if (params.size() < 64) {
                    params += c;
                }
                break;
        }
    }
}

void PtySession::PrivateModeScanner::apply(char final) {
    const bool setting = final == 'h' || final == 'l';
    if ((!setting && final != 's' && final != 'r') || params.empty() || params[0] != '?') return;
    std::istringstream in(params.substr(1));
    std::string item;
    while (std::getline(in, item, ';')) {
        int mode = std::atoi(item.c_str());
        if (mode == 1034 || mode == 1036) {
            Setting& now = keyModes.try_emplace(mode, Setting::Own).first->second;
            if (setting) {
                now = final == 'h' ? Setting::On : Setting::Off;
            } else if (final == 's') {
                savedKeyModes[mode] = now;
            } else if (const auto saved = savedKeyModes.find(mode); saved != savedKeyModes.end()) {
                now = saved->second;
            }
            continue;
        }
        if (!setting) continue;
        if (mode == 2004) bracketedPaste = final == 'h';
        if (!isMouseTrackingMode(mode)) continue;
        std::erase(mouseModes, mode);
        if (final == 'h') mouseModes.push_back(mode);
    }
}

PtySession::PtySession(PtyOptions options)
    : columns_(options.columns), rows_(options.rows), program_(options.program) {
    vterm_.reset(vterm_new(rows_, columns_));
    if (!vterm_) throw std::runtime_error("PtySession: vterm_new failed");
    vterm_set_utf8(vterm_.get(), 1);
    vterm_output_set_callback(vterm_.get(), &VTermHooks::output, this);
    screen_ = vterm_obtain_screen(vterm_.get());
    vterm_screen_set_callbacks(screen_, &VTermHooks::screenCallbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    vterm_screen_reset(screen_, 1);

    // Everything the child needs is built before the fork: after it only async-signal-safe
    // calls are made.
    const std::vector<std::string> overridden = {"TERM",     "LANG",  "LC_ALL",
                                                 "LC_CTYPE", "LINES", "COLUMNS"};
    std::vector<std::string> envStrings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        std::string name(text.substr(0, text.find('=')));
        bool replaced = std::find(overridden.begin(), overridden.end(), name) != overridden.end();
        for (const auto& [extraName, value] : options.env)
            replaced |= extraName == name;
        if (!replaced) envStrings.emplace_back(text);
    }
    envStrings.push_back("TERM=" + options.term);
    bool langGiven = std::any_of(options.env.begin(), options.env.end(),
                                 [](const auto& entry) { return entry.first == "LANG"; });
    if (!langGiven) envStrings.push_back("LANG=C.UTF-8");
    for (const auto& [name, value] : options.env)
        envStrings.push_back(name + "=" + value);
    std::vector<char*> envp;
    for (auto& s : envStrings)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    // The child enters the working directory before exec, so a relative program path is
    // resolved against ours first.
    std::string path = options.program;
    if (path.find('/') != std::string::npos) path = std::filesystem::absolute(path).string();
    std::vector<std::string> argStrings =
        isTheProgram(options.program) ? wrapperCommand() : std::vector<std::string>{};
    if (!argStrings.empty()) argStrings.front() = inSearchPath(argStrings.front());
    argStrings.push_back(path);
    argStrings.insert(argStrings.end(), options.args.begin(), options.args.end());
    std::vector<char*> argv;
    for (auto& s : argStrings)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    const std::string directory = options.workingDirectory.string();
    const std::string execFailed = "PtySession: cannot start " + options.program + "\r\n";
    const std::string chdirFailed = "PtySession: cannot enter " + directory + "\r\n";

    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows_);
    size.ws_col = static_cast<unsigned short>(columns_);
    int inputSlave = -1;
    if (options.separateInput) {
        if (openpty(&inputMaster_, &inputSlave, nullptr, nullptr, &size) != 0) {
            throw std::system_error(errno, std::generic_category(), "openpty");
        }
        fcntl(inputMaster_, F_SETFD, FD_CLOEXEC);
        fcntl(inputSlave, F_SETFD, FD_CLOEXEC);
        try {
            makeRaw(inputSlave);
        } catch (...) {
            close(inputSlave);
            throw;
        }
    }
    startedAt_ = Clock::now();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) {
        if (inputSlave >= 0) close(inputSlave);
        throw std::system_error(errno, std::generic_category(), "forkpty");
    }
    if (pid_ == 0) {
        // Not the controlling terminal: opened before the session began, so closing its far
        // side ends input without a hang-up.
        if (inputSlave >= 0) dup2(inputSlave, STDIN_FILENO);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGWINCH, SIGQUIT}) {
            struct sigaction dfl {};
            dfl.sa_handler = SIG_DFL;
            sigaction(s, &dfl, nullptr);
        }
        if (!directory.empty() && chdir(directory.c_str()) != 0) {
            (void)!write(STDERR_FILENO, chdirFailed.data(), chdirFailed.size());
            _exit(127);
        }
        execve(argv[0], argv.data(), envp.data());
        (void)!write(STDERR_FILENO, execFailed.data(), execFailed.size());
        _exit(127);
    }
    fcntl(master_, F_SETFD, FD_CLOEXEC);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    if (inputSlave >= 0) {
        close(inputSlave);
        fcntl(inputMaster_, F_SETFL, fcntl(inputMaster_, F_GETFL) | O_NONBLOCK);
    }
}

PtySession::~PtySession() {
    if (pid_ > 0 && !exitStatus_) {
        // The child leads its own session and process group: end all of it.
        kill(-pid_, SIGKILL);
        kill(pid_, SIGKILL);
        reap(true);
    }
    if (master_ >= 0) close(master_);
    if (inputMaster_ >= 0) close(inputMaster_);
}

void PtySession::send(std::string_view bytes) {
    pendingInput_.append(bytes);
    flushInput(kDefaultTimeout);
}

void PtySession::keyThroughTerminal(int vtermKey) {
    // libvterm knows whether the program asked for application cursor keys ("\eOA" instead
    // of "\e[A"), as a real terminal would.
    vterm_keyboard_key(vterm_.get(), static_cast<VTermKey>(vtermKey), VTERM_MOD_NONE);
    flushInput(kDefaultTimeout);
}

void PtySession::press(Key key) {
    switch (key) {
        case Key::Enter:
            return send("\r");
        case Key::Esc:
            // A person's Esc stands alone: the next key comes after the program has told it from
            // the start of a key's sequence (ESC written with one is Alt and that key).
            send("\x1b");
            std::this_thread::sleep_for(kLoneEscape * timeoutScale());
            return;
        case Key::Tab:
            return send("\t");
        case Key::ShiftTab:
            return send("\x1b[Z");
        case Key::Backspace:
            return send("\x7f");
        case Key::Space:
            return send(" ");
        case Key::Up:
            return keyThroughTerminal(VTERM_KEY_UP);
        case Key::Down:
            return keyThroughTerminal(VTERM_KEY_DOWN);
        case Key::Right:
            return keyThroughTerminal(VTERM_KEY_RIGHT);
        case Key::Left:
            return keyThroughTerminal(VTERM_KEY_LEFT);
        case Key::Home:
            return keyThroughTerminal(VTERM_KEY_HOME);
        case Key::End:
            return keyThroughTerminal(VTERM_KEY_END);
        case Key::PageUp:
            return send("\x1b[5~");
        case Key::PageDown:
            return send("\x1b[6~");
        case Key::Insert:
            return send("\x1b[2~");
        case Key::Delete:
            return send("\x1b[3~");
        case Key::F10:
            return send("\x1b[21~");
        case Key::CtrlF4:
            return send("\x1b[1;5S");
    }
}

void PtySession::mousePress(int x, int y) {
    send(sgrMouse(x, y, 'M'));
}
void PtySession::mouseRelease(int x, int y) {
    send(sgrMouse(x, y, 'm'));
}

void PtySession::click(int x, int y) {
    send(sgrMouse(x, y, 'M') + sgrMouse(x, y, 'm'));
}

void PtySession::doubleClick(int x, int y) {
    std::string once = sgrMouse(x, y, 'M') + sgrMouse(x, y, 'm');
    send(once + once);
}

void PtySession::resize(int columns, int rows) {
    columns_ = columns;
    rows_ = rows;
    vterm_set_size(vterm_.get(), rows, columns);
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = static_cast<unsigned short>(columns);
    if (ioctl(master_, TIOCSWINSZ, &size) != 0) {
        throw std::system_error(errno, std::generic_category(), "TIOCSWINSZ");
    }
}

void PtySession::signal(int signalNumber) {
    if (pid_ > 0 && !exitStatus_) kill(pid_, signalNumber);
}

void PtySession::closeInput() {
    if (inputMaster_ < 0) {
        throw std::logic_error("PtySession::closeInput needs PtyOptions::separateInput");
    }
    close(inputMaster_);
    inputMaster_ = -1;
    inputClosed_ = true;
    pendingInput_.clear();
}

void PtySession::hangUp() {
    if (master_ >= 0) close(master_);
    master_ = -1;
    outputClosed_ = true;
    inputClosed_ = true;
    pendingInput_.clear();
}

bool PtySession::reap(bool block) {
    if (exitStatus_) return true;
    int status = 0;
    pid_t r;
    do {
        r = waitpid(pid_, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r != pid_) return false;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return true;
}

bool PtySession::idle() const {
    if (!pendingInput_.empty() || exitStatus_) return false;
    const std::vector<SessionMember> members = sessionMembers(pid_);
    return !members.empty() && std::all_of(members.begin(), members.end(),
                                           [](const auto& m) { return waitsForInputOnly(m.pid); });
}

bool PtySession::drawnOut() const {
    if (!pendingInput_.empty() || exitStatus_) return false;
    const std::vector<SessionMember> members = sessionMembers(pid_);
    // A shell of the test's own reads its line, or waits for the job it started.
    return !members.empty() && std::all_of(members.begin(), members.end(), [](const auto& m) {
        if (m.state == 'T' || m.state == 't') return true;  // stopped until a signal
        if (waitsForInputOnly(m.pid)) return true;
        const std::optional<Sleep> sleep = sleepOf(m.pid);
        return sleep && readsOrWaitsForAChild(sleep->call);
    });
}

bool PtySession::busy() const {
    const std::vector<SessionMember> members = sessionMembers(pid_);
    return std::any_of(members.begin(), members.end(),
                       [](const auto& m) { return m.state == 'R' || m.state == 'D'; });
}

bool PtySession::frameComplete(Clock::time_point deadline) {
    const milliseconds quiet = scaled(kQuietFrame);
    auto lastOutput = Clock::now();
    for (;;) {
        if (outputClosed_) return true;
        if (pump(milliseconds{0})) {
            lastOutput = Clock::now();
            continue;
        }
        // Asleep first, then nothing left to read: the session was asleep with all of its
        // output written, so the screen holds everything it drew.
        if (drawnOut() && !pump(milliseconds{0})) return true;
        if (pendingInput_.empty() && Clock::now() - lastOutput >= quiet && !busy()) return true;
        if (Clock::now() >= deadline) return false;
        if (pump(std::min(remaining(deadline), milliseconds{10}))) lastOutput = Clock::now();
    }
}

bool PtySession::IdleWatch::expired(bool idleNow) {
    if (!idleNow) {
        idle = false;
        return false;
    }
    if (!idle) {
        idle = true;
        since = Clock::now();
    }
    return Clock::now() - since >= kIdleLimit;
}

bool PtySession::running() {
    reap(false);
    return !exitStatus_;
}

void PtySession::feedOutput(std::string_view bytes) {
    bytesWritten_ += bytes.size();
    scanner_.feed(bytes);
    vterm_input_write(vterm_.get(), bytes.data(), bytes.size());
}

bool PtySession::pump(milliseconds timeout) {
    if (outputClosed_) {
        // Nothing more can come; only the child's exit is left to notice.
        if (!reap(false)) std::this_thread::sleep_for(std::min(timeout, milliseconds{5}));
        return false;
    }
    pollfd fd{master_, POLLIN, 0};
    int ready = poll(&fd, 1, static_cast<int>(timeout.count()));
    if (ready <= 0) return false;
    bool got = false;
    char buffer[4096];
    for (;;) {
        ssize_t n = read(master_, buffer, sizeof buffer);
        if (n > 0) {
            feedOutput(std::string_view(buffer, static_cast<size_t>(n)));
            got = true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        // EIO: every holder of the terminal's other end has closed it.
        if (n == 0 || errno != EAGAIN) outputClosed_ = true;
        break;
    }
    if (!pendingInput_.empty() && !outputClosed_) flushInput(kDefaultTimeout);
    return got;
}

void PtySession::flushInput(milliseconds timeout) {
    auto deadline = Clock::now() + scaled(timeout);
    while (!pendingInput_.empty()) {
        if (outputClosed_ || inputClosed_) {
            pendingInput_.clear();  // the program is gone, or reads no more; input goes nowhere
            return;
        }
        ssize_t n = write(inputFd(), pendingInput_.data(), pendingInput_.size());
        if (n > 0) {
            pendingInput_.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && errno != EAGAIN) {
            throw std::system_error(errno, std::generic_category(), "writing to the terminal");
        }
        if (Clock::now() >= deadline) {
            throw std::runtime_error("PtySession: the program reads no input\n" + dump());
        }
        // The program's input is full; it may be waiting for us to read its output.
        pollfd fds[2] = {{master_, POLLIN, 0}, {inputFd(), POLLOUT, 0}};
        const bool separate = inputFd() != master_;
        if (!separate) fds[0].events |= POLLOUT;
        poll(fds, separate ? 2 : 1, 50);
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[4096];
            ssize_t r = read(master_, buffer, sizeof buffer);
            if (r > 0) {
                feedOutput(std::string_view(buffer, static_cast<size_t>(r)));
            } else if (r == 0 || (r < 0 && errno != EAGAIN && errno != EINTR)) {
                outputClosed_ = true;
            }
        }
    }
}

testing::AssertionResult PtySession::waitFor(const std::function<bool()>& predicate,
                                             milliseconds timeout, std::string_view what) {
    timeout = scaled(timeout);
    auto deadline = Clock::now() + timeout;
    IdleWatch watch;
    for (;;) {
        // A frame that is still arriving may show what is asked while the rest of it would
        // take it away: the answer counts once the frame is whole. At the deadline the frame
        // as it stands is the answer.
        if (predicate() && (frameComplete(deadline) || Clock::now() >= deadline) && predicate())
            return testing::AssertionSuccess();
        if (outputClosed_ && reap(false)) {
            return testing::AssertionFailure()
                   << "the program ended before showing " << what << "\n"
                   << dump();
        }
        if (Clock::now() >= deadline) break;
        const bool came = pump(std::min(remaining(deadline), milliseconds{100}));
        if (watch.expired(!came && idle()) && !predicate()) {
            return testing::AssertionFailure()
                   << "the program sat waiting for input for " << kIdleLimit.count()
                   << " ms without showing " << what << "\n"
                   << dump();
        }
    }
    return testing::AssertionFailure()
           << "timed out after " << timeout.count() << " ms waiting for " << what << "\n"
           << dump();
}

testing::AssertionResult PtySession::waitForText(std::string_view text, milliseconds timeout) {
    return waitFor([&] { return find(text).has_value(); }, timeout,
                   "\"" + std::string(text) + "\"");
}

testing::AssertionResult PtySession::waitForAll(std::initializer_list<std::string_view> texts,
                                                milliseconds timeout) {
    std::string what = "all of";
    for (std::string_view text : texts)
        what += " \"" + std::string(text) + "\"";
    return waitFor(
        [&] {
            return std::all_of(texts.begin(), texts.end(),
                               [&](std::string_view text) { return find(text).has_value(); });
        },
        timeout, what);
}

testing::AssertionResult PtySession::clickText(std::string_view text, milliseconds timeout) {
    auto shown = waitForText(text, timeout);
    if (!shown) return shown;
    const Position at = *find(text);
    click(text.size() > 1 ? at.x + 1 : at.x, at.y);
    return testing::AssertionSuccess();
}

void PtySession::settle(milliseconds quiet, milliseconds timeout) {
    auto deadline = Clock::now() + scaled(timeout);
    quiet = scaled(quiet);
    while (Clock::now() < deadline && pump(std::min(quiet, remaining(deadline)))) {
    }
}

std::optional<int> PtySession::waitExit(milliseconds timeout) {
    auto deadline = Clock::now() + scaled(timeout);
    IdleWatch watch;
    for (;;) {
        // All output first, so the final terminal state is known when the status is.
        if (outputClosed_ && reap(false)) return exitStatus_;
        if (Clock::now() >= deadline) return std::nullopt;
        const bool came = pump(std::min(remaining(deadline), milliseconds{100}));
        // A program that waits for input does not end on its own.
        if (watch.expired(!came && !outputClosed_ && idle())) return std::nullopt;
    }
}

}  // namespace e2e
