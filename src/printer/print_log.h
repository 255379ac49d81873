// What a command line tells about its print jobs: a printer that passes every job on and keeps
// where each went, why one failed, and what was sent, in the lines a shell user reads.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "printer/printer.h"

namespace sys {

class PrintLog : public Printer {
public:
    explicit PrintLog(Printer& printer);
    std::unique_ptr<PrintJob> startJob(const std::string& title) override;

    // The report layer's message for a printer failure as one line that also says where the
    // report was going and why it could not go: "Printer is not online! (office: stopped:
    // paused)".
    std::string faultLine(const std::string& message) const;
    // For standard output, a line per job handed over, as lp says it: "request id is office-12"
    // for a spooler job, "sent to /dev/lp0" for the port.
    std::vector<std::string> sentLines() const;
    // For standard error, a line per job that was given lines and sent none (a queue with a
    // driver given nothing but line ends), so that a silent success is not taken for a print.
    std::vector<std::string> keptBackLines() const;

    struct State;

private:
    Printer& printer_;
    std::shared_ptr<State> state_;
};

}  // namespace sys
