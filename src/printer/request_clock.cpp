#include "printer/request_clock.h"

#include <sys/socket.h>

namespace printer {

RequestClock::RequestClock(std::chrono::milliseconds limit)
    : limit_(limit), deadline_(Clock::now() + limit) {}

RequestClock::~RequestClock() {
    {
        const std::lock_guard lock(mutex_);
        ending_ = true;
    }
    changed_.notify_all();
    if (watch_.joinable()) watch_.join();
}

void RequestClock::start(int fd) {
    {
        const std::lock_guard lock(mutex_);
        deadline_ = Clock::now() + limit_;
        fd_ = fd;
        running_ = true;
        cut_ = false;
        late_ = false;
        if (!watch_.joinable()) watch_ = std::thread([this] { watch(); });
    }
    changed_.notify_all();
}

void RequestClock::stop() {
    {
        const std::lock_guard lock(mutex_);
        if (running_) late_ = Clock::now() >= deadline_;
        running_ = false;
        fd_ = -1;
    }
    changed_.notify_all();
}

bool RequestClock::expired() const {
    const std::lock_guard lock(mutex_);
    if (running_) return Clock::now() >= deadline_;
    return cut_ || late_;
}

void RequestClock::watch() {
    std::unique_lock lock(mutex_);
    while (!ending_) {
        if (!running_) {
            changed_.wait(lock);
            continue;
        }
        if (Clock::now() < deadline_) {
            changed_.wait_until(lock, deadline_);
            continue;
        }
        // The deadline passed with the request still running: whatever libcups waits for on
        // the connection ends now, and the request fails as timed out. The descriptor stays
        // open (its owner closes it), so no other file can take its number meanwhile.
        if (fd_ >= 0) ::shutdown(fd_, SHUT_RDWR);
        cut_ = true;
        running_ = false;
    }
}

}  // namespace printer
