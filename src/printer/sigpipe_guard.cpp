/*
 * Compares the thread's pending signals at both ends of a guarded scope, so that only a SIGPIPE
 * raised inside it is consumed.
 */
#include "printer/sigpipe_guard.h"

#include <pthread.h>

#include <cerrno>
#include <ctime>

#include "printer/printer.h"

namespace printer {

namespace {
sigset_t sigpipeOnly() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

bool sigpipePending() {
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
}
}  // namespace

SigpipeGuard::SigpipeGuard() : wasPending_(sigpipePending()) {
    const sigset_t set = sigpipeOnly();
    pthread_sigmask(SIG_BLOCK, &set, &previousMask_);
}

SigpipeGuard::~SigpipeGuard() {
    const int savedErrno = errno;
    if (!wasPending_ && sigpipePending()) {
        const sigset_t set = sigpipeOnly();
        const timespec noWait{};
        // The zero timeout makes this a poll: with nothing left to take it fails with EAGAIN and
        // the loop ends.
        while (sigtimedwait(&set, nullptr, &noWait) == -1 && errno == EINTR) {
        }
    }
    // Comes after the drain, since unblocking delivers a SIGPIPE still pending.
    pthread_sigmask(SIG_SETMASK, &previousMask_, nullptr);
    errno = savedErrno;
}

void ignoreSigpipe() {
    std::signal(SIGPIPE, SIG_IGN);
}

}  // namespace printer
