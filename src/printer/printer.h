// How a report reaches paper: the line-device interface the report layer writes through, and the
// machine's printer behind it.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace printer {

// One print command's output. Lines go out as they are written; the job is closed when the
// command ends (close(), or the destructor on an error path). A job that holds nothing is
// cancelled rather than sent empty. What was sent stays printed: nothing is rolled back.
// Every failure is a sys::RuntimeError: 25 printer not online, 27 out of paper, or a standard
// number (24 device timeout, 57 device I/O error, 70 permission denied, ...).
class PrintJob {
public:
    virtual ~PrintJob() = default;
    // Throws when the printer cannot print now; the report layer calls it before a command's
    // first line and before each member report, because a stopped spooler queue accepts lines
    // silently and only its state tells.
    virtual void checkReady() = 0;
    // Sends one line of code page 437 text, then CR LF. The text comes from the save file, so no
    // byte of it acts on the printer: a control byte (below 0x20, and 0x7F) goes to a printer
    // that takes bytes as they are as a blank, and to a queue with a driver as the symbol the
    // screen shows.
    virtual void writeLine(std::string_view text) = 0;
    // Sends the report's own page break: a form feed, then CR LF.
    virtual void formFeed() = 0;
    // Finishes the job; throws when the job could not be handed over. Idempotent.
    virtual void close() = 0;
    // True once the printer stopped taking data during this job (a write or request that made
    // no progress for the whole wait, error 24): from then on every call fails at once with 24
    // and asks the printer nothing, so a command waits once, not once per member. The next job
    // asks the printer afresh.
    virtual bool stalled() const { return false; }
    // Where the job goes, for a message that names it: the spooler's destination, the port's
    // device, or "" when there is no printer at all. `known` is false for a destination the
    // user named (PRINTER, LPDEST) that the spooler does not have.
    // `job` names the spooler's job that the printer failed after the spooler took it.
    struct Destination {
        std::string name;
        bool known = true;
        int job = 0;
    };
    virtual Destination destination() const { return {}; }
    // Why the last call failed, in words a command line adds to the report's message (the queue
    // stopped and the spooler's reason, no spooler answering at its address, ...); "" when the
    // error number says all there is.
    virtual std::string cause() const { return {}; }
    // What the job handed over: one entry per spooler job it completed, or for a device, one
    // (without a job id) once a line went out. A spooler job is followed until it has printed;
    // `waiting` when the bound passed with it still queued or printing, left to the spooler.
    struct Handover {
        std::string destination;
        int jobId = 0;  // the spooler's, 0 for a device
        bool waiting = false;
    };
    virtual std::vector<Handover> handedOver() const { return {}; }
    // True when the job was given lines and sent none, as a queue with a driver does with a
    // report of nothing but line ends (a blank sheet is all it would make of it).
    virtual bool keptBack() const { return false; }
};

class Printer {
public:
    virtual ~Printer() = default;
    // Never throws: a printer that cannot be reached yields a job whose checkReady and writeLine
    // report the failure, so the report layer's traps see it where they expect printer errors.
    // A job must not outlive the printer that started it.
    virtual std::unique_ptr<PrintJob> startJob(const std::string& title) = 0;
    // Runs `hook` now and then while a job is followed to its end, so that the caller's screen
    // and keys stay alive; the hook may throw to end the wait.
    virtual void whileWaiting(std::function<void()> hook) { static_cast<void>(hook); }
};

// How long a job the spooler took is followed at most before it is left to the spooler.
inline constexpr std::chrono::milliseconds kJobFollowBound = std::chrono::seconds(30);

struct SystemPrinterOptions {
    std::string devicePath = "/dev/lp0";
    std::chrono::milliseconds portTimeout = std::chrono::seconds(30);
    // The spooler's client library, loaded at the first print; when it cannot be loaded the
    // machine is taken to have no spooler.
    std::string spoolerLibrary = "libcups.so.2";
    // How long one spooler request may take before it is given up (error 24), whether the
    // scheduler is silent or answers a byte at a time: libcups alone waits a minute for each
    // byte, with the whole program frozen behind it.
    std::chrono::milliseconds spoolerTimeout = std::chrono::seconds(10);
    // Whether a spooler job is followed until it has printed, and for how long at most: long
    // enough for a printer that takes a job in seconds, short enough that nobody waits long on
    // one that never prints. A job still queued then is left to the spooler.
    bool followJobs = true;
    std::chrono::milliseconds followTimeout = kJobFollowBound;
};

// The machine's printer, chosen again at each startJob: the spooler's default destination (the
// user's own: lpoptions -d, LPDEST, PRINTER; one spooler job per command, plain text: the exact
// bytes for a raw queue, UTF-8 for a queue with a driver), else the parallel port when its
// device exists (the exact bytes), else no printer (every job fails with 25). A destination named
// in LPDEST or PRINTER is the only one meant: when the spooler cannot be reached the job fails
// with 25, never going to the port instead, as lp refuses.
std::unique_ptr<Printer> makeSystemPrinter(SystemPrinterOptions options = {});

// For the program's start-up code, before any printer is made: an empty LPDEST is as unset, but
// the spooler's client library would take it for the name of a destination that does not exist.
void unsetEmptyLpdest();

// For the program's start-up code: a printer (or spooler) that goes away mid-write must surface
// as an error number, not kill the program. The printer classes also hold SIGPIPE back around
// their own writes, so they are safe without it; this covers everything else in the process.
void ignoreSigpipe();

}  // namespace printer
