// Every program the figures start, and the promise that none outlives the run: on SIGINT,
// SIGTERM or SIGHUP (a time limit, Ctrl+C) each session's process group is killed before the
// benchmark itself ends.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "e2e/harness.h"

namespace bench {

class Supervisor {
public:
    // Blocks the three signals in this thread (and so in every thread made after it); must be
    // made before any other thread.
    Supervisor();
    ~Supervisor();
    Supervisor(const Supervisor&) = delete;
    Supervisor& operator=(const Supervisor&) = delete;

    using Session = std::unique_ptr<e2e::PtySession, std::function<void(e2e::PtySession*)>>;
    // The session's destructor kills what is left of it, as ever; until then it is on the list.
    Session start(e2e::PtyOptions options);

private:
    void watch();
    void forget(pid_t pid);

    std::mutex mutex_;
    std::vector<pid_t> running_;
    std::thread watcher_;
};

}  // namespace bench
