#include "printer/print_log.h"

#include <string_view>
#include <utility>

namespace printer {

struct PrintLog::State {
    PrintJob::Destination destination;  // of the last job started, or of the last failure
    std::string cause;                  // why the last failing call failed
    std::string fault;                  // the report layer's message for it, once told
    std::vector<PrintJob::Handover> sent;
    std::vector<std::string> keptBack;  // destinations given a report of empty lines alone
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
        for (const Handover& handed : job_->handedOver())
            state_->sent.push_back(handed);
        if (job_->keptBack() && !failed_) state_->keptBack.push_back(job_->destination().name);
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
            state_->destination = job_->destination();
            throw;
        }
    }

    std::unique_ptr<PrintJob> job_;
    std::shared_ptr<PrintLog::State> state_;
    bool failed_ = false;
    bool closed_ = false;
};

std::string shape(const PrintLog::NameShaper& shown, std::string_view text) {
    return shown ? shown(text) : std::string(text);
}

// A spooler job as lp names it, "office-12"; a device by its path.
std::string requestName(const std::string& destination, int jobId) {
    return jobId > 0 ? destination + "-" + std::to_string(jobId) : destination;
}

}  // namespace

PrintLog::PrintLog(Printer& printer) : printer_(printer), state_(std::make_shared<State>()) {}

std::unique_ptr<PrintJob> PrintLog::startJob(const std::string& title) {
    auto job = printer_.startJob(title);
    state_->destination = job->destination();
    state_->cause.clear();
    return std::make_unique<LoggedJob>(std::move(job), state_);
}

void PrintLog::whileWaiting(std::function<void()> hook) {
    printer_.whileWaiting(std::move(hook));
}

std::string PrintLog::faultLine(const std::string& message, const NameShaper& shown) const {
    const PrintJob::Destination& where = state_->destination;
    state_->fault = message;
    const std::string name = shape(shown, where.name);
    if (!where.known) return "no printer named " + name + "; `lpstat -e` lists them";
    std::string detail = where.job > 0 ? name + "-" + std::to_string(where.job) : name;
    if (!state_->cause.empty())
        detail += (detail.empty() ? "" : ": ") + shape(shown, state_->cause);
    if (detail.empty()) return message;
    return message + " (" + detail + ")";
}

bool PrintLog::faultAfterHandover() const {
    return state_->destination.job > 0;
}

std::vector<std::string> PrintLog::sentLines(const NameShaper& shown) const {
    std::vector<std::string> lines;
    for (const PrintJob::Handover& handed : state_->sent) {
        const std::string where = shape(shown, requestName(handed.destination, handed.jobId));
        lines.push_back((handed.jobId > 0 ? "request id is " : "sent to ") + where);
    }
    return lines;
}

std::vector<std::string> PrintLog::waitingLines(const NameShaper& shown) const {
    std::vector<std::string> lines;
    for (const PrintJob::Handover& handed : state_->sent) {
        if (!handed.waiting) continue;
        lines.push_back(shape(shown, requestName(handed.destination, handed.jobId)) +
                        " has not printed yet; it stays in the queue, and the spooler prints it "
                        "in its turn");
    }
    return lines;
}

std::vector<std::string> PrintLog::keptBackLines(const NameShaper& shown) const {
    std::vector<std::string> lines;
    for (const std::string& destination : state_->keptBack) {
        lines.push_back("nothing sent to " + shape(shown, destination) +
                        ": the report holds nothing but empty lines");
    }
    return lines;
}

std::string PrintLog::note(const NameShaper& shown) const {
    if (!state_->fault.empty()) return faultLine(state_->fault, shown);
    if (!state_->sent.empty()) {
        const PrintJob::Handover& handed = state_->sent.back();
        const std::string where = shape(shown, handed.destination);
        if (handed.jobId <= 0) return "Printed on " + where;
        const std::string job = " (job " + std::to_string(handed.jobId) + ")";
        if (handed.waiting) return "Sent to " + where + job + "; it waits in the queue";
        return "Printed on " + where + job;
    }
    if (!state_->keptBack.empty()) {
        return "Nothing sent to " + shape(shown, state_->keptBack.back()) +
               ": the report holds nothing but empty lines";
    }
    return {};
}

void PrintLog::clear() {
    *state_ = State{};
}

}  // namespace printer
