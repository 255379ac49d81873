#include "printer/print_log.h"

#include <string_view>
#include <utility>

namespace sys {

struct PrintLog::State {
    PrintJob::Destination destination;  // of the last job started
    std::string cause;                  // why the last failing call failed
    std::vector<std::string> sent;
    std::vector<std::string> keptBack;
};

namespace {

// Passes every call on; notes why one failed while the job can still say, and what the job
// handed over once it is closed.
class LoggedJob : public PrintJob {
public:
    LoggedJob(std::unique_ptr<PrintJob> job, std::shared_ptr<PrintLog::State> state)
        : job_(std::move(job)), state_(std::move(state)) {}
    ~LoggedJob() override {
        try {
            LoggedJob::close();  // no virtual dispatch while destroying
        } catch (...) {
            // An error path is already unwinding and has its own message to show.
        }
    }
    LoggedJob(const LoggedJob&) = delete;
    LoggedJob& operator=(const LoggedJob&) = delete;

    void checkReady() override {
        logged([&] { job_->checkReady(); });
    }
    void writeLine(std::string_view text) override {
        logged([&] { job_->writeLine(text); });
    }
    void formFeed() override {
        logged([&] { job_->formFeed(); });
    }
    void close() override {
        if (closed_) return;
        closed_ = true;
        // Also on the way out of a failure whose message is still to be shown: that failure's
        // cause stays unless closing fails too.
        logged([&] { job_->close(); }, /*fresh=*/false);
        for (const Handover& handed : job_->handedOver()) {
            state_->sent.push_back(handed.jobId > 0 ? "request id is " + handed.destination + "-" +
                                                          std::to_string(handed.jobId)
                                                    : "sent to " + handed.destination);
        }
        if (job_->keptBack() && !failed_) {
            state_->keptBack.push_back("nothing sent to " + job_->destination().name +
                                       ": the report holds nothing but empty lines");
        }
    }
    bool stalled() const override { return job_->stalled(); }
    Destination destination() const override { return job_->destination(); }
    std::string cause() const override { return job_->cause(); }
    std::vector<Handover> handedOver() const override { return job_->handedOver(); }
    bool keptBack() const override { return job_->keptBack(); }

private:
    template <class Call>
    void logged(Call call, bool fresh = true) {
        if (fresh) state_->cause.clear();
        try {
            call();
        } catch (...) {
            failed_ = true;
            state_->cause = job_->cause();
            throw;
        }
    }

    std::unique_ptr<PrintJob> job_;
    std::shared_ptr<PrintLog::State> state_;
    bool failed_ = false;
    bool closed_ = false;
};

}  // namespace

PrintLog::PrintLog(Printer& printer) : printer_(printer), state_(std::make_shared<State>()) {}

std::unique_ptr<PrintJob> PrintLog::startJob(const std::string& title) {
    auto job = printer_.startJob(title);
    state_->destination = job->destination();
    state_->cause.clear();
    return std::make_unique<LoggedJob>(std::move(job), state_);
}

std::string PrintLog::faultLine(const std::string& message) const {
    const PrintJob::Destination& where = state_->destination;
    if (!where.known) return "no printer named " + where.name + "; `lpstat -e` lists them";
    std::string detail = where.name;
    if (!state_->cause.empty()) detail += (detail.empty() ? "" : ": ") + state_->cause;
    if (detail.empty()) return message;
    return message + " (" + detail + ")";
}

std::vector<std::string> PrintLog::sentLines() const {
    return state_->sent;
}

std::vector<std::string> PrintLog::keptBackLines() const {
    return state_->keptBack;
}

}  // namespace sys
