// The parallel printer device (/dev/lp0 by default), written as a raw line device.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "printer/printer.h"

namespace printer {

// The error number an lp status byte stands for, 0 when the printer can print. Paper out is
// active high, selected is active high, error is active low.
int portStatusError(int status);

// Opened on the first print and kept open, so a run holds the device the way a program on the
// original machine did; closed after any error so that the next print opens it afresh (the user
// may have switched the printer on meanwhile). Opened non-blocking because the driver otherwise
// blocks for ever on paper-out; a write that makes no progress for `timeout` is error 24.
// A device that does not answer the lp status request (a FIFO or a pty in tests, a USB-parallel
// adapter) is written without status checks.
class ParallelPort {
public:
    explicit ParallelPort(std::string devicePath = "/dev/lp0",
                          std::chrono::milliseconds timeout = std::chrono::seconds(30));
    ~ParallelPort();
    ParallelPort(const ParallelPort&) = delete;
    ParallelPort& operator=(const ParallelPort&) = delete;

    // Whether the device node exists; it is never created.
    bool present() const;
    // Opens the device when needed and reads its status; throws sys::RuntimeError.
    void checkReady();
    // One write(2) of bytes that hold their own line end, continued on short writes; throws
    // sys::RuntimeError.
    void write(std::string_view line);
    const std::string& path() const { return devicePath_; }
    bool isOpen() const { return fd_ >= 0; }
    void close() noexcept;

private:
    void openIfNeeded();
    void checkStatus();
    [[noreturn]] void fail(int number);
    int errorForErrno(int errnoValue);

    std::string devicePath_;
    std::chrono::milliseconds timeout_;
    int fd_ = -1;
    bool hasStatus_ = true;
};

// The parallel port alone as a printer: its jobs write straight to the device and leave it open.
class ParallelPortPrinter : public Printer {
public:
    explicit ParallelPortPrinter(std::string devicePath = "/dev/lp0",
                                 std::chrono::milliseconds timeout = std::chrono::seconds(30));
    std::unique_ptr<PrintJob> startJob(const std::string& title) override;
    ParallelPort& port() { return *port_; }

private:
    std::shared_ptr<ParallelPort> port_;
};

// A job on a port that a printer object owns; shared so that a job cannot dangle.
std::unique_ptr<PrintJob> makePortJob(std::shared_ptr<ParallelPort> port);

}  // namespace printer
