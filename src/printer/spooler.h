// The system's print spooler (CUPS) as the printer: one spooler job per print command, in the
// form its destination reads (driver_text.h).
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "printer/printer.h"

namespace sys {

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

// A job on the named destination, else the spooler's default one for this user; nullptr when no
// scheduler answers, or none is named and the scheduler has no default, with `whyNone` saying
// which. A named destination the scheduler does not know yields a job that fails with 25 and
// names it as unknown. The spooler job itself is created on the first line, so a command that
// prints nothing leaves no trace in the queue. A scheduler that accepts the connection but does
// not answer a request within `timeout` yields a job that fails with 24. The job calls `cups` for
// its whole life: the library must stay loaded until the job is gone.
std::unique_ptr<PrintJob> openSpoolerJob(const CupsApi& cups, const std::string& title,
                                         std::chrono::milliseconds timeout, std::string& whyNone);

// How long a connection to the scheduler may take before it is given up.
inline constexpr std::chrono::milliseconds spoolerConnectTimeout = std::chrono::seconds(5);

}  // namespace sys
