// The parallel-port printer against a FIFO standing in for /dev/lp0 (a FIFO answers no lp status
// request, so it is written without status checks, like an adapter that has none).
#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "printer/parallel_port.h"
#include "printer/print_log.h"
#include "printer/printer.h"
#include "support/error_of.h"
#include "system/error.h"

namespace {

using namespace std::string_literals;

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using testsupport::errorOf;

class FifoPort : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = "/tmp/z38port.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        fifo_ = dir_ / "lp0";
        ASSERT_EQ(::mkfifo(fifo_.c_str(), 0600), 0);
    }
    void TearDown() override {
        closeReader();
        fs::remove_all(dir_);
    }
    void openReader() {
        reader_ = ::open(fifo_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader_, 0);
    }
    void closeReader() {
        if (reader_ >= 0) ::close(reader_);
        reader_ = -1;
    }
    std::string drain() {
        std::string got;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(reader_, buffer, sizeof buffer)) > 0)
            got.append(buffer, static_cast<std::size_t>(n));
        return got;
    }

    fs::path dir_;
    fs::path fifo_;
    int reader_ = -1;
};

TEST_F(FifoPort, SendsLinesWithCrLfAndNoControlByteOfTheirText) {
    openReader();
    printer::ParallelPortPrinter printer(fifo_.string(), 1s);
    auto job = printer.startJob("report");
    job->checkReady();
    job->writeLine("         RANK/NAME: x");
    job->writeLine(
        "\0\xff\x7f\x1b"
        "E\f"s);
    job->formFeed();
    job->writeLine("");
    job->close();
    EXPECT_EQ(drain(), "         RANK/NAME: x\r\n \xff  E \r\n\f\r\n\r\n"s);
    // Kept open for the next command.
    EXPECT_TRUE(printer.port().isOpen());
    printer.startJob("again")->writeLine("2");
    EXPECT_EQ(drain(), "2\r\n");
}

TEST_F(FifoPort, ReaderGoneIsAnErrorAndTheNextPrintReopens) {
    openReader();
    printer::ParallelPort port(fifo_.string(), 1s);
    port.write("first\r\n");
    closeReader();
    // The write meets a closed pipe: an error number, not a SIGPIPE that ends the program.
    EXPECT_EQ(errorOf([&] { port.write("second\r\n"); }), sys::err::DeviceIoError);
    EXPECT_FALSE(port.isOpen());
    // Nobody at the other end any more: not on line.
    EXPECT_EQ(errorOf([&] { port.checkReady(); }), sys::err::DeviceFault);
    openReader();
    port.write("third\r\n");
    EXPECT_EQ(drain(), "third\r\n");
}

TEST_F(FifoPort, BlockedWriteTimesOut) {
    openReader();
    printer::ParallelPort port(fifo_.string(), 200ms);
    // Fill the pipe with a line that cannot fit; the reader never reads.
    const std::string huge(256 * 1024, 'x');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(errorOf([&] { port.write(huge); }), sys::err::DeviceTimeout);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
    EXPECT_FALSE(port.isOpen());
}

TEST_F(FifoPort, ASlowButMovingPrinterNeverTimesOut) {
    openReader();
    ASSERT_GT(::fcntl(reader_, F_SETPIPE_SZ, 4096), 0);
    printer::ParallelPort port(fifo_.string(), 300ms);
    // The printer takes a page every 30 ms: the line needs far longer than the wait limit, which
    // counts from the last page taken.
    const std::string line(128 * 1024, 'x');
    std::string got;
    std::atomic<bool> done{false};
    std::thread printer([&] {
        char page[4096];
        while (!done) {
            std::this_thread::sleep_for(30ms);
            const ssize_t n = ::read(reader_, page, sizeof page);
            if (n > 0) got.append(page, static_cast<std::size_t>(n));
        }
    });
    const int error = errorOf([&] { port.write(line + "\r\n"); });
    done = true;
    printer.join();
    got += drain();
    EXPECT_EQ(error, 0);
    EXPECT_EQ(got.size(), line.size() + 2);
}

TEST_F(FifoPort, JobThatTimedOutAsksThePortNothingMore) {
    openReader();
    printer::ParallelPortPrinter printer(fifo_.string(), 200ms);
    auto job = printer.startJob("Print All");
    EXPECT_EQ(errorOf([&] { job->writeLine(std::string(256 * 1024, 'x')); }),
              sys::err::DeviceTimeout);
    EXPECT_TRUE(job->stalled());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(errorOf([&] { job->checkReady(); }), sys::err::DeviceTimeout);
    EXPECT_EQ(errorOf([&] { job->writeLine("next member"); }), sys::err::DeviceTimeout);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 100ms);
    drain();
    EXPECT_FALSE(printer.port().isOpen()) << "the stalled job must not have reopened the port";

    // The next command tries the port again.
    auto next = printer.startJob("Print Active");
    EXPECT_FALSE(next->stalled());
    next->writeLine("after");
    EXPECT_EQ(drain(), "after\r\n");
}

TEST_F(FifoPort, MissingDeviceIsNotOnLineAndIsNeverCreated) {
    const fs::path missing = dir_ / "lp9";
    printer::ParallelPort port(missing.string(), 1s);
    EXPECT_FALSE(port.present());
    EXPECT_EQ(errorOf([&] { port.checkReady(); }), sys::err::DeviceFault);
    EXPECT_EQ(errorOf([&] { port.write("x\r\n"); }), sys::err::DeviceFault);
    EXPECT_FALSE(fs::exists(missing));
}

// With no scheduler at all the machine's printer falls back to the port, and without a port
// there is no printer.
class NoScheduler : public FifoPort {
protected:
    void SetUp() override {
        FifoPort::SetUp();
        ::setenv("CUPS_SERVER", (dir_ / "no-cupsd.sock").c_str(), 1);
        ::setenv("HOME", dir_.c_str(), 1);
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
        cupsSetServer(nullptr);
    }
};

TEST_F(NoScheduler, NoPortMeansNotOnLine) {
    auto printer = printer::makeSystemPrinter({(dir_ / "lp9").string(), 1s});
    auto job = printer->startJob("report");
    EXPECT_EQ(errorOf([&] { job->checkReady(); }), sys::err::DeviceFault);
    EXPECT_EQ(errorOf([&] { job->writeLine("x"); }), sys::err::DeviceFault);
    EXPECT_EQ(job->cause(), "no parallel port at " + (dir_ / "lp9").string() +
                                ", and no print spooler answers at " +
                                (dir_ / "no-cupsd.sock").string());
    EXPECT_NO_THROW(job->close());
}

TEST_F(NoScheduler, UsesThePortWhenItExists) {
    openReader();
    auto printer = printer::makeSystemPrinter({fifo_.string(), 1s});
    auto job = printer->startJob("report");
    job->checkReady();
    job->writeLine("via port");
    job->close();
    EXPECT_EQ(drain(), "via port\r\n");
    ASSERT_EQ(job->handedOver().size(), 1u);
    EXPECT_EQ(job->handedOver().front().destination, fifo_.string());
}

// What a command line says of a report on the port, as lp would: "sent to" the device, and
// only once a line really went out to it.
TEST_F(NoScheduler, TheCommandLineSaysSentToThePortOnlyForALineThatWentOut) {
    openReader();
    struct Case {
        std::string device;
        std::vector<std::string> said;
    };
    for (const Case& c : {Case{fifo_.string(), {"sent to " + fifo_.string()}},
                          Case{"/dev/full", {}}}) {  // every write fails with ENOSPC
        SCOPED_TRACE(c.device);
        auto printer = printer::makeSystemPrinter({c.device, 1s});
        printer::PrintLog log(*printer);
        const int error = errorOf([&] {
            auto job = log.startJob("report");
            job->checkReady();
            job->writeLine("via port");
            job->close();
        });
        EXPECT_EQ(error, c.said.empty() ? sys::err::OutOfPaper : 0);  // ENOSPC, as lp gives it
        EXPECT_EQ(log.sentLines(), c.said);
    }
    EXPECT_EQ(drain(), "via port\r\n");
}

// A destination named in LPDEST or PRINTER is the only one meant, as lp reads them: with no
// spooler to reach it the report is not printed at all, rather than on the port. PRINTER=lp is
// the old default name that login scripts set, and names none.
TEST_F(NoScheduler, ANamedDestinationIsNeverThePort) {
    struct Case {
        const char* lpdest;   // nullptr: unset
        const char* printer;  // nullptr: unset
        bool toPort;
    };
    const std::vector<Case> cases{
        {"office", nullptr, false}, {nullptr, "office", false}, {"lp", nullptr, false},
        {"office", "lp", false},    {nullptr, "lp", true},      {nullptr, nullptr, true},
    };
    openReader();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LPDEST=") + (c.lpdest ? c.lpdest : "(unset)") +
                     " PRINTER=" + (c.printer ? c.printer : "(unset)"));
        if (c.lpdest) ::setenv("LPDEST", c.lpdest, 1);
        if (c.printer) ::setenv("PRINTER", c.printer, 1);
        auto printer = printer::makeSystemPrinter({fifo_.string(), 1s});
        auto job = printer->startJob("report");
        const int error = errorOf([&] {
            job->checkReady();
            job->writeLine("x");
            job->close();
        });
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
        if (c.toPort) {
            EXPECT_EQ(error, 0);
            EXPECT_EQ(drain(), "x\r\n");
        } else {
            EXPECT_EQ(error, sys::err::DeviceFault);
            EXPECT_EQ(job->destination().name, c.lpdest ? c.lpdest : c.printer);
            EXPECT_EQ(job->cause(),
                      "no print spooler answers at " + (dir_ / "no-cupsd.sock").string());
            EXPECT_EQ(drain(), "") << "nothing goes to the port";
        }
    }
}

}  // namespace
