#include "printer/parallel_port.h"

#include <fcntl.h>
#include <linux/lp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <thread>
#include <utility>

#include "printer/driver_text.h"
#include "printer/sigpipe_guard.h"
#include "system/error.h"

namespace printer {

int portStatusError(int status) {
    if ((status & LP_POUTPA) != 0) return sys::err::OutOfPaper;
    if ((status & LP_PSELECD) == 0) return sys::err::DeviceFault;
    if ((status & LP_PERRORP) == 0) return sys::err::DeviceFault;
    return 0;
}

ParallelPort::ParallelPort(std::string devicePath, std::chrono::milliseconds timeout)
    : devicePath_(std::move(devicePath)), timeout_(timeout) {}

ParallelPort::~ParallelPort() {
    close();
}

bool ParallelPort::present() const {
    struct stat info {};
    return ::stat(devicePath_.c_str(), &info) == 0;
}

void ParallelPort::close() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

void ParallelPort::fail(int number) {
    close();
    throw sys::RuntimeError(number);
}

int ParallelPort::errorForErrno(int errnoValue) {
    // The lp driver answers a printer that is off line, in error or out of paper with EIO or
    // ENOSPC; its status byte tells which, so ask it before falling back on the errno.
    if (fd_ >= 0 && hasStatus_) {
        int status = 0;
        if (::ioctl(fd_, LPGETSTATUS, &status) == 0) {
            if (const int number = portStatusError(status); number != 0) return number;
        }
    }
    switch (errnoValue) {
        case ENOSPC:
            return sys::err::OutOfPaper;
        // No such device behind the node, or nobody at the other end: the printer is not on line.
        case ENOENT:
        case ENXIO:
        case ENODEV:
            return sys::err::DeviceFault;
        case EBUSY:
            return sys::err::DeviceUnavailable;
        case EACCES:
        case EPERM:
        case EROFS:
            return sys::err::PermissionDenied;
        case ETIMEDOUT:
            return sys::err::DeviceTimeout;
        default:
            return sys::err::DeviceIoError;
    }
}

void ParallelPort::openIfNeeded() {
    if (fd_ >= 0) return;
    const int fd = ::open(devicePath_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) fail(errorForErrno(errno));
    fd_ = fd;
    hasStatus_ = true;
    // Without LPABORT the driver retries a failing printer for ever instead of reporting it.
    // Devices that are not lp ports refuse it; they have nothing to abort.
    ::ioctl(fd_, LPABORT, 1);
}

void ParallelPort::checkStatus() {
    if (!hasStatus_) return;
    int status = 0;
    if (::ioctl(fd_, LPGETSTATUS, &status) != 0) {
        if (errno == ENOTTY || errno == EINVAL) {
            hasStatus_ = false;
            return;
        }
        fail(errorForErrno(errno));
    }
    if (const int number = portStatusError(status); number != 0) fail(number);
}

void ParallelPort::checkReady() {
    openIfNeeded();
    checkStatus();
}

void ParallelPort::write(std::string_view line) {
    openIfNeeded();
    checkStatus();

    using Clock = std::chrono::steady_clock;
    auto deadline = Clock::now() + timeout_;
    std::size_t sent = 0;
    bool lastWasBlocked = false;
    while (sent < line.size()) {
        ssize_t written;
        int writeErrno;
        {
            const SigpipeGuard guard;
            written = ::write(fd_, line.data() + sent, line.size() - sent);
            writeErrno = errno;
        }
        if (written > 0) {
            sent += static_cast<std::size_t>(written);
            deadline = Clock::now() + timeout_;
            lastWasBlocked = false;
            continue;
        }
        if (written < 0 && writeErrno == EINTR) continue;
        if (written < 0 && writeErrno != EAGAIN && writeErrno != EWOULDBLOCK) {
            fail(errorForErrno(writeErrno));
        }
        const auto now = Clock::now();
        if (now >= deadline) fail(sys::err::DeviceTimeout);
        // The lp driver has no poll support and reports "writable" at once, so a second refusal
        // in a row waits a little instead of spinning.
        if (lastWasBlocked) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        lastWasBlocked = true;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now);
        pollfd waitFor{fd_, POLLOUT, 0};
        const int ready = ::poll(
            &waitFor, 1,
            static_cast<int>(std::max<long long>(1, std::min<long long>(left.count(), 100))));
        if (ready > 0 && (waitFor.revents & (POLLERR | POLLHUP)) != 0 &&
            (waitFor.revents & POLLOUT) == 0) {
            fail(errorForErrno(EPIPE));
        }
    }
}

namespace {
class PortJob : public PrintJob {
public:
    explicit PortJob(std::shared_ptr<ParallelPort> port) : port_(std::move(port)) {}
    void checkReady() override {
        guarded([&] { port_->checkReady(); });
    }
    void writeLine(std::string_view text) override {
        guarded([&] { port_->write(rawLine(text)); });
        wrote_ = true;
    }
    void formFeed() override {
        guarded([&] { port_->write(rawFormFeed); });
        wrote_ = true;
    }
    Destination destination() const override { return {.name = port_->path(), .known = true}; }
    std::vector<Handover> handedOver() const override {
        if (!wrote_) return {};
        return {{.destination = port_->path()}};
    }
    // The port stays open for the rest of the run; a line printer has no job to finish.
    void close() override {}
    bool stalled() const override { return stalled_; }

private:
    // A port that took nothing for the whole timeout would make every further line wait as
    // long again; the rest of the job is refused at once instead.
    template <class Call>
    void guarded(Call call) {
        if (stalled_) throw sys::RuntimeError(sys::err::DeviceTimeout);
        try {
            call();
        } catch (const sys::RuntimeError& e) {
            if (e.number() == sys::err::DeviceTimeout) stalled_ = true;
            throw;
        }
    }

    std::shared_ptr<ParallelPort> port_;
    bool stalled_ = false;
    bool wrote_ = false;  // a line went out
};
}  // namespace

std::unique_ptr<PrintJob> makePortJob(std::shared_ptr<ParallelPort> port) {
    return std::make_unique<PortJob>(std::move(port));
}

ParallelPortPrinter::ParallelPortPrinter(std::string devicePath, std::chrono::milliseconds timeout)
    : port_(std::make_shared<ParallelPort>(std::move(devicePath), timeout)) {}

std::unique_ptr<PrintJob> ParallelPortPrinter::startJob(const std::string& /*title*/) {
    return makePortJob(port_);
}

}  // namespace printer
