// A printer for tests of the report layer: keeps every byte and fails on request.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "printer/printer.h"

namespace printer {

class CapturePrinter : public Printer {
public:
    struct Job {
        std::string title;
        std::string bytes;  // every line as given, with its CR LF; a form feed as "\f\r\n"
        bool closed = false;
    };

    CapturePrinter();
    std::unique_ptr<PrintJob> startJob(const std::string& title) override;

    // Every byte of every job, in order.
    std::string bytes() const;
    // Jobs started so far, also those that received nothing.
    std::vector<Job> jobs() const;
    // Lines written successfully (form feeds included), over all jobs.
    int linesWritten() const;

    // The k-th writeLine from now (counting from 1, over all jobs) fails once with `number` and
    // sends nothing.
    void failAtLine(int k, int number);
    // Like a printer that goes off line: the k-th writeLine from now and every one after it
    // fail, and so does every checkReady once the failing line is next.
    void failFromLine(int k, int number);
    // Every checkReady fails with `number` (0: no longer).
    void failChecks(int number);

    struct State;

private:
    std::shared_ptr<State> state_;
};

}  // namespace printer
