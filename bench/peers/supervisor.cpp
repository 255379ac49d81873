#include "peers/supervisor.h"

#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace bench {

namespace {

sigset_t endingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, s);
    return set;
}

}  // namespace

Supervisor::Supervisor() {
    sigset_t set = endingSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    watcher_ = std::thread([this] { watch(); });
}

Supervisor::~Supervisor() {
    // Wakes the watcher with a signal of its own kind, marked as the normal end by being sent
    // to the thread rather than to the process.
    pthread_kill(watcher_.native_handle(), SIGHUP);
    {
        std::lock_guard lock(mutex_);
        running_.clear();
    }
    watcher_.join();
}

void Supervisor::watch() {
    sigset_t set = endingSignals();
    siginfo_t info{};
    while (sigwaitinfo(&set, &info) < 0) {
    }
    // A SIGHUP from this process is the destructor's; anything else ends the run.
    if (info.si_signo == SIGHUP && info.si_pid == getpid()) return;
    {
        std::lock_guard lock(mutex_);
        for (pid_t pid : running_) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            // Reaped here, or they would stay behind as zombies of whatever adopts them.
            while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
    }
    static constexpr char message[] = "bench: stopped; every program it started was killed\n";
    (void)!write(STDERR_FILENO, message, sizeof message - 1);
    _exit(128 + info.si_signo);
}

Supervisor::Session Supervisor::start(e2e::PtyOptions options) {
    auto owned = std::make_unique<e2e::PtySession>(std::move(options));
    pid_t pid = owned->pid();
    std::lock_guard lock(mutex_);
    running_.push_back(pid);
    return Session(owned.release(), [this, pid](e2e::PtySession* s) {
        delete s;
        forget(pid);
    });
}

void Supervisor::forget(pid_t pid) {
    std::lock_guard lock(mutex_);
    std::erase(running_, pid);
}

}  // namespace bench
