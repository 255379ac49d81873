// What a command line or a screen tells about its print jobs: a printer that passes every job on
// and keeps where each went, why one failed, and what was sent, in the lines a user reads.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "printer/printer.h"

namespace printer {

class PrintLog : public Printer {
public:
    explicit PrintLog(Printer& printer);
    std::unique_ptr<PrintJob> startJob(const std::string& title) override;
    void whileWaiting(std::function<void()> hook) override;

    // Gives a name or a text from outside (a destination from the environment, the spooler's
    // reasons and address) as a line may hold it.
    using NameShaper = std::function<std::string(std::string_view)>;

    // The report layer's message for a printer failure as one line that also says where the
    // report was going and why it could not go: "Printer is not online! (office: stopped,
    // Paused; `cupsenable office` starts it)". A job the printer failed after the spooler took
    // it is named as lp names it ("office-12"). The message is kept for note().
    std::string faultLine(const std::string& message, const NameShaper& shown = {}) const;
    // Whether the last failure was of a job the spooler had taken.
    bool faultAfterHandover() const;
    // For standard output, a line per job handed over, as lp says it: "request id is office-12"
    // for a spooler job, "sent to /dev/lp0" for the port.
    std::vector<std::string> sentLines(const NameShaper& shown = {}) const;
    // A line per spooler job still queued or printing when following it ended, left to the
    // spooler: not a fault, but no print either yet.
    std::vector<std::string> waitingLines(const NameShaper& shown = {}) const;
    // For standard error, a line per job that was given lines and sent none (a queue with a
    // driver given nothing but line ends), so that a silent success is not taken for a print.
    std::vector<std::string> keptBackLines(const NameShaper& shown = {}) const;
    // What the jobs since the last clear() came to, in a line for the row below the screen:
    // "Printed on PDF (job 12)", or the failure's line; "" when no job went anywhere.
    std::string note(const NameShaper& shown = {}) const;
    // Forgets the jobs and the failure, for the next command.
    void clear();

    struct State;

private:
    Printer& printer_;
    std::shared_ptr<State> state_;
};

}  // namespace printer
