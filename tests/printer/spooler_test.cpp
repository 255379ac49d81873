// The machine's printer through a private CUPS scheduler: what reaches the queue, and how each
// queue state reads as an error number.
#include <cups/cups.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "printer/printer.h"
#include "support/descriptors_taken.h"
#include "support/error_of.h"
#include "support/private_cupsd.h"
#include "system/error.h"

namespace {

using namespace std::string_literals;

using namespace std::chrono_literals;
using testsupport::PrivateCupsd;
namespace fs = std::filesystem;

using testsupport::errorOf;

class Spooler : public testsupport::PrivateCupsdTest {
protected:
    // No parallel port, so that every answer comes from the spooler.
    std::unique_ptr<printer::Printer> printerFor(const std::string& queue) {
        cupsd().applyEnvironment(queue);
        return printer::makeSystemPrinter({(cupsd().root() / "no-lp0").string(), 1s});
    }
};

TEST_F(Spooler, BytesReachTheQueueExactlyButForTheTextsControlBytes) {
    auto printer = printerFor(PrivateCupsd::captureQueue);
    const std::size_t before = cupsd().captures().size();
    auto job = printer->startJob("Print All");
    job->checkReady();
    job->writeLine("");
    job->writeLine("       ACTIVE CREW:");
    job->writeLine(
        "NUL\0 and \xff, \x1b"
        "E\r\n\f"s);
    job->formFeed();
    job->close();
    job->close();  // a second close does nothing
    const auto captured = cupsd().waitForCapture(before);
    ASSERT_TRUE(captured.has_value()) << "the job never reached the backend";
    EXPECT_EQ(*captured, "\r\n       ACTIVE CREW:\r\nNUL  and \xff,  E   \r\n\f\r\n"s);

    // The next command is a job of its own.
    auto next = printer->startJob("Print Active");
    next->writeLine("second");
    next.reset();  // an error path: the destructor sends what was written
    EXPECT_EQ(cupsd().waitForCapture(before + 1).value_or("<none>"), "second\r\n");
}

// The scheduler keeps its list of queues for lpd clients in its own folder, never in the
// machine's (/run/cups/printcap).
TEST_F(Spooler, TheSchedulerWritesItsOwnPrintcap) {
    const auto printcap = cupsd().root() / "state/printcap";
    for (int i = 0; i < 100 && !std::filesystem::exists(printcap); ++i)
        std::this_thread::sleep_for(50ms);
    EXPECT_TRUE(std::filesystem::exists(printcap)) << printcap;
}

// With a descriptor for the first connection and none for the next, the job cannot reach the
// scheduler: the report says that descriptors ran out, not that the printer is off line.
TEST_F(Spooler, AJobWithoutADescriptorToSpareSaysSo) {
    auto printer = printerFor(PrivateCupsd::captureQueue);
    // The undefined-behaviour checker reads memory through a descriptor of its own the first
    // time it checks an object of a type: an empty job and an error first, with descriptors to
    // spare.
    printer->startJob("Print All")->close();
    errorOf([] { throw sys::RuntimeError(sys::err::TooManyFiles); });
    const testsupport::DescriptorsTaken taken(1);
    const int error = errorOf([&] {
        auto job = printer->startJob("Print All");
        job->checkReady();
        job->writeLine("x");
        job->close();
    });
    EXPECT_EQ(error, sys::err::TooManyFiles);
}

TEST_F(Spooler, QueueWithADriverGetsUtf8TextAndNoBlankLastSheet) {
    if (!PrivateCupsd::driverAvailable()) {
        GTEST_SKIP() << "no PDF driver or filters (Debian packages cups-filters, poppler-utils)";
    }
    auto printer = printerFor(PrivateCupsd::driverQueue);
    const std::size_t before = cupsd().captures().size();
    auto job = printer->startJob("Print All");
    job->checkReady();
    for (const std::string& line : {""s, "RANK/NAME: Sergeant Anselm M\x81hlbauer"s,
                                    "Hugo Stra\xE1"
                                    "er\0\0"s,
                                    "\f"s, ""s, "second sheet"s, "\f"s, ""s}) {
        if (line == "\f") {
            job->formFeed();
        } else {
            job->writeLine(line);
        }
    }
    job->close();
    const auto captured = cupsd().waitForJob(before, 30s);
    ASSERT_TRUE(captured.has_value()) << "the job never came out of the filters";
    // What the filters were handed: the text in UTF-8, nothing after the last form feed.
    EXPECT_EQ(cupsd().document(captured->job),
              "\r\nRANK/NAME: Sergeant Anselm M\u00fchlbauer\r\nHugo Stra\u00dfer  \r\n\f\r\n\r\n"
              "second sheet\r\n\f");
    EXPECT_EQ(cupsd().documentFormat(captured->job), "text/plain;charset=utf-8");
    // What came out: a PDF of two sheets.
    EXPECT_EQ(cupsd().pdfPages(captured->bytes), 2);
}

TEST_F(Spooler, EmptyJobLeavesNothingInTheQueue) {
    auto printer = printerFor(PrivateCupsd::captureQueue);
    ASSERT_TRUE(cupsd().waitForIdle(PrivateCupsd::captureQueue));
    const int jobsBefore = cupsd().jobCount(PrivateCupsd::captureQueue);
    const std::size_t capturesBefore = cupsd().captures().size();
    auto job = printer->startJob("Print Hospital");
    job->checkReady();
    job->close();
    printer->startJob("dropped on an error path").reset();
    EXPECT_EQ(cupsd().jobCount(PrivateCupsd::captureQueue), jobsBefore);
    EXPECT_EQ(cupsd().captures().size(), capturesBefore);
}

TEST_F(Spooler, JobOfLineEndsAndFormFeedsAloneIsNoSheetOnAQueueWithADriver) {
    if (!PrivateCupsd::driverAvailable()) {
        GTEST_SKIP() << "no PDF driver or filters (Debian packages cups-filters, poppler-utils)";
    }
    auto printer = printerFor(PrivateCupsd::driverQueue);
    ASSERT_TRUE(cupsd().waitForIdle(PrivateCupsd::driverQueue));
    const int jobsBefore = cupsd().jobCount(PrivateCupsd::driverQueue);
    auto job = printer->startJob("Print Hospital");
    job->checkReady();
    job->writeLine("");
    job->formFeed();
    job->writeLine("");
    job->close();
    EXPECT_EQ(cupsd().jobCount(PrivateCupsd::driverQueue), jobsBefore);
}

TEST_F(Spooler, DisabledQueueIsNotOnLine) {
    auto printer = printerFor(PrivateCupsd::disabledQueue);
    auto job = printer->startJob("Print Active");
    EXPECT_EQ(errorOf([&] { job->checkReady(); }), sys::err::DeviceFault);
}

// The printer stops during the job, after the spooler took it: the close that follows the job
// says why in the report's numbers, and the job is cancelled, so that it does not come out when
// someone clears the printer.
TEST_F(Spooler, PrinterThatStopsDuringTheJobFailsItsCloseAndTheJobIsCancelled) {
    struct Case {
        const char* queue;
        int error;
        std::string reason;
    };
    for (const Case& c : {Case{PrivateCupsd::noPaperQueue, sys::err::OutOfPaper, "media-empty"},
                          Case{PrivateCupsd::offlineQueue, sys::err::DeviceFault, "offline"}}) {
        SCOPED_TRACE(c.queue);
        auto printer = printerFor(c.queue);
        auto job = printer->startJob("TEASPOON.BSG: all crew");
        job->checkReady();  // nothing known yet
        job->writeLine("hello");
        EXPECT_EQ(errorOf([&] { job->close(); }), c.error);
        EXPECT_NE(job->cause().find(c.reason), std::string::npos) << job->cause();
        EXPECT_NE(job->cause().find("`cupsenable "s + c.queue + "` starts it"), std::string::npos)
            << job->cause();
        EXPECT_GT(job->destination().job, 0) << "the failed job is named";
        EXPECT_TRUE(job->handedOver().empty());
        EXPECT_EQ(cupsd().activeJobCount(c.queue), 0) << "the failed job is cancelled";

        // The queue stays stopped: the next command is told at once.
        auto next = printer->startJob("second");
        EXPECT_EQ(errorOf([&] { next->checkReady(); }), c.error);
        next.reset();

        // Started again, the reason the backend left behind no longer counts.
        cupsd().resume(c.queue);
        auto after = printer->startJob("third");
        EXPECT_EQ(errorOf([&] { after->checkReady(); }), 0)
            << "reasons: " << ::testing::PrintToString(cupsd().queueReasons(c.queue));
        after.reset();
    }
}

// A printer that takes seconds: the close waits for it, every request of the wait getting the
// whole bound of one request; a job still printing when the follow's bound passes is left to
// the spooler, said, and comes out.
TEST_F(Spooler, SlowPrinterIsWaitedForUntilTheBoundThenLeftToTheSpooler) {
    const std::string queue = PrivateCupsd::slowQueue;
    cupsd().applyEnvironment(queue);
    using Clock = std::chrono::steady_clock;
    struct Case {
        std::chrono::milliseconds bound;
        bool waiting;
    };
    for (const Case& c : {Case{10s, false}, Case{500ms, true}}) {
        SCOPED_TRACE(c.bound.count());
        ASSERT_TRUE(cupsd().waitForIdle(queue));
        const std::size_t before = cupsd().captures().size();
        auto printer =
            printer::makeSystemPrinter({.devicePath = (cupsd().root() / "no-lp0").string(),
                                        .portTimeout = 1s,
                                        .spoolerTimeout = 1s,
                                        .followTimeout = c.bound});
        int waits = 0;
        printer->whileWaiting([&] { ++waits; });
        auto job = printer->startJob("slow");
        job->writeLine("slowly");
        const auto started = Clock::now();
        EXPECT_NO_THROW(job->close());
        const auto took = Clock::now() - started;
        ASSERT_EQ(job->handedOver().size(), 1u);
        EXPECT_EQ(job->handedOver().front().waiting, c.waiting);
        EXPECT_GT(waits, 0) << "the caller's hook runs while the job is followed";
        if (c.waiting) {
            EXPECT_LT(took, 1500ms);
        } else {
            EXPECT_GE(took, 1500ms) << "the close returned before the job was printed";
            EXPECT_EQ(cupsd().captures().size(), before + 1) << "printed when the close returns";
        }
        EXPECT_EQ(cupsd().waitForCapture(before).value_or(""), "slowly\r\n");
    }
}

// Every request gets the whole bound: a scheduler that takes 400 ms over each of four requests,
// longer than the bound in all, is slow, not gone.
TEST_F(Spooler, EveryRequestGetsTheWholeBound) {
    cupsd().applyEnvironment(PrivateCupsd::captureQueue);
    auto printer = printer::makeSystemPrinter({.devicePath = (cupsd().root() / "no-lp0").string(),
                                               .portTimeout = 1s,
                                               .spoolerTimeout = 1s});
    auto job = printer->startJob("a slow scheduler");
    const pid_t pid = cupsd().pid();
    ASSERT_GT(pid, 0);
    for (int request = 0; request < 4; ++request) {
        ASSERT_EQ(::kill(pid, SIGSTOP), 0);
        std::thread thaw([pid] {
            std::this_thread::sleep_for(400ms);
            ::kill(pid, SIGCONT);
        });
        EXPECT_EQ(errorOf([&] { job->checkReady(); }), 0) << "request " << request;
        thaw.join();
    }
}

TEST_F(Spooler, NoDefaultDestinationAndNoPortIsNotOnLine) {
    auto printer = printerFor("");
    auto job = printer->startJob("Print All");
    EXPECT_EQ(errorOf([&] { job->checkReady(); }), sys::err::DeviceFault);
    EXPECT_EQ(errorOf([&] { job->writeLine("x"); }), sys::err::DeviceFault);
}

TEST_F(Spooler, NamedDestinationIsTheOneUsedAndAnUnknownOneIsNeverThePort) {
    // A port that is there and would take the report.
    const auto port = cupsd().root() / "lp0";
    std::ofstream(port).flush();
    struct Case {
        const char* lpdest;   // nullptr: unset
        const char* printer;  // nullptr: unset
        std::string destination;
        bool known;
    };
    const std::vector<Case> cases{
        {"typo", PrivateCupsd::captureQueue, "typo", false},
        {nullptr, "typo", "typo", false},
        {"", "typo", "typo", false},  // empty is unset
        {"", PrivateCupsd::captureQueue, PrivateCupsd::captureQueue, true},
        {PrivateCupsd::captureQueue, "typo", PrivateCupsd::captureQueue, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LPDEST=") + (c.lpdest ? c.lpdest : "(unset)") +
                     " PRINTER=" + (c.printer ? c.printer : "(unset)"));
        cupsd().applyEnvironment("");
        if (c.lpdest) ::setenv("LPDEST", c.lpdest, 1);
        if (c.printer) ::setenv("PRINTER", c.printer, 1);
        printer::unsetEmptyLpdest();
        auto printer = printer::makeSystemPrinter({port.string(), 1s});
        auto job = printer->startJob("Print Active");
        EXPECT_EQ(job->destination().name, c.destination);
        EXPECT_EQ(job->destination().known, c.known);
        if (!c.known) {
            EXPECT_EQ(errorOf([&] { job->checkReady(); }), sys::err::DeviceFault);
            EXPECT_EQ(errorOf([&] { job->writeLine("x"); }), sys::err::DeviceFault);
        }
        job->close();
        EXPECT_EQ(fs::file_size(port), 0u) << "nothing goes to the port";
    }
}

}  // namespace

namespace {

// A scheduler of its own, since this test stops it.
TEST(SpoolerGone, SchedulerStoppingMidJobIsNotOnLine) {
    if (!PrivateCupsd::available()) GTEST_SKIP() << "cupsd is not installed (cups-daemon)";
    auto cupsd = std::make_unique<PrivateCupsd>();
    cupsd->applyEnvironment(PrivateCupsd::captureQueue);
    auto printer = printer::makeSystemPrinter({(cupsd->root() / "no-lp0").string(), 1s});
    auto job = printer->startJob("Print All");
    job->checkReady();
    job->writeLine("first");
    cupsd.reset();
    // The write meets a closed socket: an error number, not a SIGPIPE that ends the program.
    EXPECT_EQ(errorOf([&] { job->writeLine("second"); }), sys::err::DeviceFault);
    EXPECT_EQ(errorOf([&] { job->writeLine("third"); }), sys::err::DeviceFault);
    EXPECT_EQ(errorOf([&] { job->checkReady(); }), sys::err::DeviceFault);
    EXPECT_NO_THROW(job->close());
}

}  // namespace

namespace {

// Lets a stopped scheduler run again however the test ends, so that it can be shut down.
struct Resume {
    pid_t pid;
    ~Resume() { ::kill(pid, SIGCONT); }
};

// A scheduler of its own, since this test freezes it (as a hung or swapped-out one would be):
// the kernel still accepts its connections, and only a bounded wait frees the program.
TEST(SpoolerFrozen, SchedulerThatStopsAnsweringIsADeviceTimeout) {
    if (!PrivateCupsd::available()) GTEST_SKIP() << "cupsd is not installed (cups-daemon)";
    auto cupsd = std::make_unique<PrivateCupsd>();
    cupsd->applyEnvironment(PrivateCupsd::captureQueue);
    auto printer = printer::makeSystemPrinter({.devicePath = (cupsd->root() / "no-lp0").string(),
                                               .portTimeout = 1s,
                                               .spoolerTimeout = 1s});
    auto job = printer->startJob("Print All");
    job->checkReady();
    job->writeLine("first");
    const pid_t pid = cupsd->pid();
    ASSERT_GT(pid, 0) << "the private scheduler is not running";
    const std::size_t capturesBefore = cupsd->captures().size();
    auto resume = std::make_unique<Resume>(Resume{pid});
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);

    // libcups alone would wait a minute; the bound is well above the request timeout.
    using Clock = std::chrono::steady_clock;
    auto started = Clock::now();
    EXPECT_EQ(errorOf([&] { job->checkReady(); }), sys::err::DeviceTimeout);
    EXPECT_LT(Clock::now() - started, 5s);
    EXPECT_EQ(job->cause(), "the print spooler at " + cupsd->socketPath() + " does not answer");
    // Once given up, the rest of the command fails at once instead of waiting again.
    started = Clock::now();
    EXPECT_EQ(errorOf([&] { job->writeLine("second"); }), sys::err::DeviceTimeout);
    EXPECT_NO_THROW(job->close());
    job.reset();
    EXPECT_LT(Clock::now() - started, 1s);

    // A command started while it is frozen is told the same, and names the queue it meant.
    started = Clock::now();
    auto frozen = printer->startJob("Print Active");
    EXPECT_EQ(errorOf([&] { frozen->checkReady(); }), sys::err::DeviceTimeout);
    EXPECT_EQ(frozen->destination().name, PrivateCupsd::captureQueue);
    EXPECT_TRUE(frozen->destination().known) << "a frozen scheduler is no missing queue";
    EXPECT_EQ(frozen->cause(), "the print spooler at " + cupsd->socketPath() + " does not answer");
    frozen.reset();
    EXPECT_LT(Clock::now() - started, 5s);

    // Running again, it takes the next command.
    resume.reset();
    auto after = printer->startJob("Print All");
    after->writeLine("after");
    after->close();
    // The job cut off by the freeze may or may not reach the backend when the scheduler thaws;
    // the new one does, whole.
    bool found = false;
    for (std::size_t index = capturesBefore; !found && index < capturesBefore + 2; ++index) {
        found = cupsd->waitForCapture(index).value_or("") == "after\r\n";
    }
    EXPECT_TRUE(found) << ::testing::PrintToString(cupsd->captures());
}

// A scheduler that answers a byte now and then, never finishing: every byte is progress to
// libcups, which would wait for the next one for ever.
class TricklingScheduler {
public:
    // One byte every `every` to each client.
    TricklingScheduler(const fs::path& socket, std::chrono::milliseconds every) : every_(every) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const std::string path = socket.string();
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        if (::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 8) != 0) {
            throw std::runtime_error("cannot listen on " + path);
        }
        thread_ = std::thread([this] { serve(); });
    }
    ~TricklingScheduler() {
        done_ = true;
        thread_.join();
        ::close(listener_);
    }
    TricklingScheduler(const TricklingScheduler&) = delete;
    TricklingScheduler& operator=(const TricklingScheduler&) = delete;

private:
    void serve() {
        std::vector<int> clients;
        const std::string answer = "HTTP/1.1 200 OK\r\n";
        std::size_t sent = 0;
        // Long enough to tell a bounded wait from an unbounded one, short enough that a program
        // which waits for ever fails the test rather than hanging it.
        const auto end = std::chrono::steady_clock::now() + 8s;
        while (!done_ && std::chrono::steady_clock::now() < end) {
            pollfd incoming{listener_, POLLIN, 0};
            if (::poll(&incoming, 1, static_cast<int>(every_.count())) > 0) {
                const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) clients.push_back(client);
            }
            // One byte of an answer that never ends: the status line, then header after header.
            const char next = sent < answer.size() ? answer[sent] : "X-Wait: 1\r\n"[sent % 11];
            ++sent;
            for (const int client : clients)
                (void)::send(client, &next, 1, MSG_NOSIGNAL);
        }
        for (const int client : clients)
            ::close(client);
    }

    std::chrono::milliseconds every_;
    int listener_ = -1;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// At 5, 50 and 500 bytes a second: a slice of waiting that brings nothing comes only at the
// slowest, so only a bound of the whole request holds the others.
TEST(SpoolerTrickling, SchedulerThatAnswersAByteAtATimeIsGivenUpAsSoonAsASilentOne) {
    for (const auto every : {200ms, 20ms, 2ms}) {
        SCOPED_TRACE(std::to_string(every.count()) + " ms a byte");
        std::string pattern = "/tmp/z38trickle.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        const fs::path dir = pattern;
        {
            const TricklingScheduler scheduler(dir / "cups.sock", every);
            ::setenv("CUPS_SERVER", (dir / "cups.sock").c_str(), 1);
            ::setenv("HOME", dir.c_str(), 1);
            ::setenv("LPDEST", PrivateCupsd::captureQueue, 1);
            ::unsetenv("PRINTER");
            cupsSetServer(nullptr);
            auto printer = printer::makeSystemPrinter(
                {.devicePath = (dir / "no-lp0").string(), .portTimeout = 1s, .spoolerTimeout = 1s});
            using Clock = std::chrono::steady_clock;
            const auto started = Clock::now();
            auto job = printer->startJob("Print All");
            EXPECT_EQ(errorOf([&] { job->checkReady(); }), sys::err::DeviceTimeout);
            EXPECT_LT(Clock::now() - started, 4s);
            // A scheduler that does not answer is never taken for one without the queue.
            EXPECT_EQ(job->destination().name, PrivateCupsd::captureQueue);
            EXPECT_TRUE(job->destination().known);
            job.reset();
            EXPECT_LT(Clock::now() - started, 4s);
        }
        fs::remove_all(dir);
    }
}

}  // namespace
