// A private CUPS scheduler for tests: its own configuration, spool, queues and backends, all in
// one temporary folder, reachable only through its unix socket. Nothing of the machine's own
// printing system is read or touched.
//
//   PrivateCupsd cupsd;                         // started and answering, or throws
//   cupsd.applyEnvironment(PrivateCupsd::captureQueue);   // in-process clients
//   ... print ...
//   auto bytes = cupsd.waitForCapture(0);       // the first job's bytes, as the printer got them
//
// Tests that spawn the program pass environment(queue) to the child instead.
//
// Running as root: cupsd runs a backend as root only when it is mode 0700 (else as User lp), so
// the fixture writes its backends 0700 and owned by the caller. The filters of the driver queue
// run as User lp, so the folder lets others pass through it (the scheduler keeps its own files
// from them). As another user cupsd keeps that user, and backends and filters run as it.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class PrivateCupsd {
public:
    // A queue whose backend stores each job's bytes for waitForCapture.
    static constexpr const char* captureQueue = "capture";
    // The capture backend, but the queue is disabled (stopped, reason "paused").
    static constexpr const char* disabledQueue = "disabled";
    // The capture backend, but the queue rejects jobs (reason "Toner being replaced").
    static constexpr const char* rejectingQueue = "rejecting";
    // Its backend reports media-empty and stops the queue on the first job; jobs then wait.
    static constexpr const char* noPaperQueue = "nopaper";
    // Its backend reports the printer offline and stops the queue on every job.
    static constexpr const char* offlineQueue = "offline";
    // The capture backend after two seconds of printing.
    static constexpr const char* slowQueue = "slow";
    // A queue with a driver, as desktops have: the generic PDF printer of cups-filters. Its jobs
    // run through the system's filters (texttopdf for text) and the capture backend stores the
    // PDF the printer would get. Made only when driverAvailable().
    static constexpr const char* driverQueue = "desktop";

    // Whether cupsd and its admin tools are installed; when not, tests should skip.
    static bool available();
    // Whether the driver queue's driver and filters are installed (cups-filters), and pdfinfo
    // (poppler-utils) to count its pages.
    static bool driverAvailable();

    // Starts the scheduler, waits until it answers and creates the queues. Throws
    // std::runtime_error with the scheduler's log when that fails.
    PrivateCupsd();
    // Stops the scheduler (and its backends) and removes the folder.
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string socketPath() const;

    // CUPS_SERVER=<socket>, HOME=<own folder> (so ~/.cups/lpoptions is the test's own) and, for a
    // non-empty queue, LPDEST=<queue> and PRINTER=<queue>. With an empty queue the client has no
    // default destination; a spawner should then drop the two names it inherited (see
    // clientVariables()).
    std::vector<std::string> environment(const std::string& queue) const;
    // The variables environment() decides.
    static std::vector<std::string> clientVariables();
    // The same for this process (setenv, unsetenv), and libcups told to read them again.
    void applyEnvironment(const std::string& queue) const;

    // The scheduler's process, for tests that freeze or kill it.
    pid_t pid() const { return pid_; }

    // Runs an admin tool (lpadmin, cupsenable, cupsdisable, cancel, ...) against this scheduler;
    // "-h <socket>" is put first. Throws std::runtime_error with its output when it fails.
    void runTool(const std::string& tool, const std::vector<std::string>& args) const;
    // Cancels the queue's jobs and starts it again, as a user does after putting in paper.
    void resume(const std::string& queue) const;

    // Jobs of the queue in any state (pending, held, completed, cancelled...).
    int jobCount(const std::string& queue) const;
    // Jobs of the queue not yet finished.
    int activeJobCount(const std::string& queue) const;
    // IPP printer-state of the queue (3 idle, 4 processing, 5 stopped), 0 when unknown.
    int queueState(const std::string& queue) const;
    // printer-state-reasons of the queue.
    std::vector<std::string> queueReasons(const std::string& queue) const;

    // Waits until the queue has no unfinished job; false on timeout.
    bool waitForIdle(const std::string& queue,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // Waits until the queue is stopped; false on timeout.
    bool waitForStopped(const std::string& queue,
                        std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    // Bytes of every job the capture backend finished, in job order (of any capturing queue).
    std::vector<std::string> captures() const;
    // The bytes of capture number `index` (0 = first job captured since start), once its
    // backend has finished; nullopt on timeout.
    std::optional<std::string> waitForCapture(
        std::size_t index, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

    struct Capture {
        int job = 0;        // the spooler's job id
        std::string bytes;  // what the printer got
    };
    // Capture number `index` with its job id; nullopt on timeout.
    std::optional<Capture> waitForJob(
        std::size_t index, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;
    // The job's document as the client sent it and the first filter read it (job files are
    // kept); empty when there is none.
    std::string document(int job) const;
    // The document-format the client gave the job, parameters included.
    std::string documentFormat(int job) const;
    // The job's title (job-name), as lpstat and a PDF queue's file name show it.
    std::string jobName(int job) const;
    // The number of pages of a PDF, as pdfinfo counts them; -1 when it reads none.
    int pdfPages(const std::string& pdf) const;

private:
    void writeFiles();
    void start();
    void stop() noexcept;
    std::string logText() const;

    std::filesystem::path root_;
    pid_t pid_ = -1;
};

// A GoogleTest base for suites that share one scheduler: started before the suite's first test,
// stopped after its last. Skips (with the reason) when cupsd is not installed; fails when it is
// installed but does not start.
class PrivateCupsdTest : public ::testing::Test {
public:
    static void SetUpTestSuite();
    static void TearDownTestSuite();

protected:
    void SetUp() override;
    static PrivateCupsd& cupsd();

private:
    struct Shared;
    static Shared& shared();
};

}  // namespace testsupport
