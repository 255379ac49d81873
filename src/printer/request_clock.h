// The time one request to the print spooler may take, held for the whole request whatever the
// rate its answer comes at.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace printer {

// libcups waits for an answer in short slices and asks keepWaiting (below) after each one that
// brought nothing, so a silent scheduler is given up at the deadline; a scheduler that lets a
// byte through within every slice would never be asked about. For that one a watch of its own
// shuts the request's connection down at the deadline, which ends whatever libcups is reading
// or writing on it.
class RequestClock {
public:
    using Clock = std::chrono::steady_clock;

    explicit RequestClock(std::chrono::milliseconds limit);
    ~RequestClock();
    RequestClock(const RequestClock&) = delete;
    RequestClock& operator=(const RequestClock&) = delete;

    // Starts the clock for a request on the connection `fd` (-1 when it has none yet); the
    // request ends with stop(). Every request gets the whole limit.
    void start(int fd);
    void stop();
    // Whether the request running now passed its deadline; once it has stopped, whether it had.
    bool expired() const;
    std::chrono::milliseconds limit() const { return limit_; }

private:
    void watch();

    const std::chrono::milliseconds limit_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    Clock::time_point deadline_;
    int fd_ = -1;           // the connection of the request running, -1 for none
    bool running_ = false;  // a request is on the clock
    bool cut_ = false;      // the watch shut the last request's connection down
    bool late_ = false;     // the last request stopped after its deadline
    bool ending_ = false;
    std::thread watch_;  // started with the first request
};

}  // namespace printer
