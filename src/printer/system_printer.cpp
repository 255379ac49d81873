#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "printer/cups_library.h"
#include "printer/failed_job.h"
#include "printer/parallel_port.h"
#include "printer/printer.h"
#include "printer/spooler.h"
#include "system/descriptors.h"
#include "system/error.h"

namespace printer {

namespace {

// What a machine without the spooler's client library lacks, and how it gets it.
constexpr const char* libraryMissing = "the print spooler's library is missing; install libcups2";

class SystemPrinter : public Printer {
public:
    explicit SystemPrinter(SystemPrinterOptions options)
        : cups_(std::move(options.spoolerLibrary)),
          port_(std::make_shared<ParallelPort>(std::move(options.devicePath), options.portTimeout)),
          spooler_{.timeout = options.spoolerTimeout,
                   .follow = options.followJobs,
                   .followTimeout = options.followTimeout,
                   .whileWaiting = {}} {}

    // Chosen afresh for every command, so a spooler started or a queue made default while the
    // program runs is used from the next command on.
    std::unique_ptr<PrintJob> startJob(const std::string& title) override {
        std::string noSpooler = libraryMissing;
        if (const CupsApi* cups = cups_.api()) {
            if (auto job = openSpoolerJob(*cups, title, spooler_, noSpooler)) return job;
        }
        // Without a descriptor to spare the scheduler looks absent and the port cannot be
        // opened: say so, rather than "not online", and never send to the port instead.
        if (sys::descriptorShortage() != 0)
            return std::make_unique<FailedJob>(sys::err::TooManyFiles);
        // A destination the user named is the one meant, as lp reads it: never the port.
        if (const std::optional<std::string> named = namedDestination()) {
            return std::make_unique<FailedJob>(sys::err::DeviceFault,
                                               PrintJob::Destination{.name = *named}, noSpooler);
        }
        if (port_->isOpen() || port_->present()) return makePortJob(port_);
        // No printer at all: the report layer's traps show "Printer is not online!".
        return std::make_unique<FailedJob>(
            sys::err::DeviceFault, PrintJob::Destination{},
            "no parallel port at " + port_->path() + ", and " + noSpooler);
    }

    void whileWaiting(std::function<void()> hook) override {
        spooler_.whileWaiting = std::move(hook);
    }

private:
    CupsLibrary cups_;  // loaded by the first job, not at start-up
    std::shared_ptr<ParallelPort> port_;
    SpoolerJobOptions spooler_;  // read by every spooler job for its whole life
};

}  // namespace

void unsetEmptyLpdest() {
    if (const char* lpdest = std::getenv("LPDEST"); lpdest != nullptr && *lpdest == '\0') {
        ::unsetenv("LPDEST");
    }
}

std::unique_ptr<Printer> makeSystemPrinter(SystemPrinterOptions options) {
    return std::make_unique<SystemPrinter>(std::move(options));
}

}  // namespace printer
