#include "printer/spooler_states.h"

#include <cups/ipp.h>

#include "printer/spooler.h"
#include "system/error.h"

namespace printer {

namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The reasons as a list in the spooler's words, "none" (the keyword for no reason) left out.
std::string reasonList(const std::vector<std::string>& reasons) {
    std::string list;
    for (const std::string& reason : reasons) {
        if (reason == "none" || reason.empty()) continue;
        list += (list.empty() ? "" : ", ") + reason;
    }
    return list;
}

void append(std::string& text, std::string_view separator, const std::string& more) {
    if (more.empty()) return;
    if (!text.empty()) text += separator;
    text += more;
}

}  // namespace

int spoolerStateError(int printerState, bool acceptingJobs,
                      const std::vector<std::string>& reasons) {
    if (printerState == IPP_PSTATE_STOPPED) {
        for (const std::string& reason : reasons) {
            if (startsWith(reason, "media-empty") || startsWith(reason, "media-needed")) {
                return sys::err::OutOfPaper;
            }
        }
        return sys::err::DeviceFault;
    }
    if (!acceptingJobs) return sys::err::DeviceFault;
    return 0;
}

std::string stateCause(const QueueState& queue, std::string_view name) {
    const bool stopped = queue.state == IPP_PSTATE_STOPPED;
    std::string cause = stopped ? "stopped" : "";
    if (!queue.accepting) append(cause, ", ", "not accepting jobs");
    append(cause, ", ", queue.message.empty() ? reasonList(queue.reasons) : queue.message);
    std::string remedy;
    if (stopped) remedy = "`cupsenable " + std::string(name) + "`";
    if (!queue.accepting) append(remedy, " and ", "`cupsaccept " + std::string(name) + "`");
    if (!remedy.empty()) append(cause, "; ", remedy + " starts it");
    return cause;
}

JobVerdict judgeJob(const JobState& job, const QueueState& queue, std::string_view queueName) {
    if (job.state == IPP_JSTATE_COMPLETED)
        return {.end = JobVerdict::End::Completed, .error = 0, .cause = {}};
    if (queue.state == IPP_PSTATE_STOPPED || job.state == IPP_JSTATE_STOPPED) {
        QueueState stopped = queue;
        stopped.state = IPP_PSTATE_STOPPED;
        return {.end = JobVerdict::End::Failed,
                .error = spoolerStateError(stopped.state, true, stopped.reasons),
                .cause = stateCause(stopped, queueName)};
    }
    const char* what = nullptr;
    switch (job.state) {
        case IPP_JSTATE_HELD:
            what = "held by the spooler";
            break;
        case IPP_JSTATE_CANCELED:
            what = "cancelled";
            break;
        case IPP_JSTATE_ABORTED:
            what = "aborted by the spooler";
            break;
        default:
            return {};
    }
    std::string cause = what;
    append(cause, ": ", reasonList(job.reasons));
    return {.end = JobVerdict::End::Failed, .error = sys::err::DeviceIoError, .cause = cause};
}

}  // namespace printer
