// Writes to a pipe or socket whose reader is gone raise SIGPIPE, which would end the program.
#pragma once

#include <csignal>

namespace printer {

// Holds SIGPIPE back on this thread for its lifetime and discards one raised meanwhile, so the
// failed write reports EPIPE instead. A SIGPIPE that was already pending is left alone.
class SigpipeGuard {
public:
    SigpipeGuard();
    ~SigpipeGuard();
    SigpipeGuard(const SigpipeGuard&) = delete;
    SigpipeGuard& operator=(const SigpipeGuard&) = delete;

private:
    sigset_t previousMask_{};
    bool wasPending_ = false;
};

}  // namespace printer
