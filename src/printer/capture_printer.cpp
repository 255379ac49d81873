/*
 * Records print jobs in memory and throws the errors a test has asked for. The printer and its
 * jobs share one State, so line counts and planned failures run across jobs, and a job still works
 * after its printer is gone.
 */
#include "printer/capture_printer.h"

#include <utility>

#include "system/error.h"

namespace printer {

struct CapturePrinter::State {
    std::vector<Job> jobs;
    // Failed calls count here but not in linesWritten; the planned failures are measured against
    // this number.
    int attempts = 0;  // writeLine calls so far
    int linesWritten = 0;
    int failAt = 0;  // attempt number that fails once, 0 none
    int failAtNumber = 0;
    int failFrom = 0;  // first attempt number of a lasting failure, 0 none
    int failFromNumber = 0;
    int checkNumber = 0;
};

namespace {

class CaptureJob : public PrintJob {
public:
    // Holds an index and not a reference, because starting another job can move the vector's
    // elements.
    CaptureJob(std::shared_ptr<CapturePrinter::State> state, std::size_t index)
        : state_(std::move(state)), index_(index) {}

    void checkReady() override {
        if (state_->checkNumber != 0) throw sys::RuntimeError(state_->checkNumber);
        // The next line would be attempt attempts + 1: with failFrom at 5, the check starts to
        // throw once four attempts are made.
        if (state_->failFrom != 0 && state_->attempts + 1 >= state_->failFrom) {
            throw sys::RuntimeError(state_->failFromNumber);
        }
    }

    void writeLine(std::string_view bytes) override { send(bytes); }
    void formFeed() override { send("\f"); }

    void close() override { state_->jobs[index_].closed = true; }

private:
    void send(std::string_view bytes) {
        // Counted before the tests, so a failed attempt uses up its number and a single failure
        // cannot repeat. Attempts start at 1, so a failAt of 0 never matches.
        const int attempt = ++state_->attempts;
        if (attempt == state_->failAt) throw sys::RuntimeError(state_->failAtNumber);
        if (state_->failFrom != 0 && attempt >= state_->failFrom) {
            throw sys::RuntimeError(state_->failFromNumber);
        }
        std::string& out = state_->jobs[index_].bytes;
        out.append(bytes);
        out.append("\r\n");
        ++state_->linesWritten;
    }

    std::shared_ptr<CapturePrinter::State> state_;
    std::size_t index_;
};

}  // namespace

CapturePrinter::CapturePrinter() : state_(std::make_shared<State>()) {}

std::unique_ptr<PrintJob> CapturePrinter::startJob(const std::string& title) {
    state_->jobs.push_back(Job{title, {}, false});
    return std::make_unique<CaptureJob>(state_, state_->jobs.size() - 1);
}

std::string CapturePrinter::bytes() const {
    std::string all;
    for (const Job& job : state_->jobs)
        all += job.bytes;
    return all;
}

std::vector<CapturePrinter::Job> CapturePrinter::jobs() const {
    return state_->jobs;
}

int CapturePrinter::linesWritten() const {
    return state_->linesWritten;
}

void CapturePrinter::failAtLine(int k, int number) {
    // Turns a relative line into an absolute attempt: after 2 attempts, k = 3 gives 5. A k of 0 or
    // less cancels the planned failure.
    state_->failAt = k > 0 ? state_->attempts + k : 0;
    state_->failAtNumber = number;
}

void CapturePrinter::failFromLine(int k, int number) {
    state_->failFrom = k > 0 ? state_->attempts + k : 0;
    state_->failFromNumber = number;
}

void CapturePrinter::failChecks(int number) {
    state_->checkNumber = number;
}

}  // namespace printer
