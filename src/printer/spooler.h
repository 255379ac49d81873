// The system's print spooler (CUPS) as the printer: one spooler job per print command, in the
// form its destination reads (driver_text.h).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "printer/printer.h"

namespace printer {

struct CupsApi;

// The error number a queue's state stands for, 0 when it can print. `printerState` is the IPP
// printer-state (3 idle, 4 processing, 5 stopped). A reason left over on a queue that runs again
// is stale and ignored.
int spoolerStateError(int printerState, bool acceptingJobs,
                      const std::vector<std::string>& reasons);

// The destination this run names, as lp reads the environment: LPDEST, else PRINTER (but the
// old default name "lp", which login scripts set and libcups reads as no name at all); an empty
// variable names none. libcups itself takes an empty LPDEST for the name of a destination, so the
// program removes one at start (unsetEmptyLpdest).
std::optional<std::string> namedDestination();

// How a spooler job waits on the spooler.
struct SpoolerJobOptions {
    // The bound of one request (below).
    std::chrono::milliseconds timeout = std::chrono::seconds(10);
    // Whether close() follows the job to its end, and for how long at most.
    bool follow = true;
    std::chrono::milliseconds followTimeout = std::chrono::seconds(30);
    // Run between two looks at a job being followed; may throw to end the wait.
    std::function<void()> whileWaiting;
};

// A job on the named destination, else the spooler's default one for this user; nullptr when no
// scheduler answers, or none is named and the scheduler has no default, with `whyNone` saying
// which. A named destination the scheduler does not know yields a job that fails with 25 and
// names it as unknown. The spooler job itself is created on the first line, so a command that
// prints nothing leaves no trace in the queue. A scheduler that accepts the connection but does
// not answer a request within `options.timeout` yields a job that fails with 24. Once closed, the
// job is followed to its end when `options.follow` says so: a printer that stops it, a spooler
// that holds or aborts it fail the close, and the job is cancelled. The job calls `cups` and
// reads `options` for its whole life: both must outlive it.
std::unique_ptr<PrintJob> openSpoolerJob(const CupsApi& cups, const std::string& title,
                                         const SpoolerJobOptions& options, std::string& whyNone);

// How long a connection to the scheduler may take before it is given up.
inline constexpr std::chrono::milliseconds spoolerConnectTimeout = std::chrono::seconds(5);

}  // namespace printer
