// What the print spooler's states and reasons mean for a report: a queue that cannot print now,
// and a job it took that the printer then completed, stopped, held or aborted.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace printer {

// A queue at one look: its IPP printer-state (3 idle, 4 processing, 5 stopped), whether it
// accepts jobs, its printer-state-reasons and printer-state-message.
struct QueueState {
    int state = 3;
    bool accepting = true;
    std::vector<std::string> reasons;
    std::string message;
};

// Why the queue `name` cannot print now, as the spooler puts it (its own message when it has
// one, else its reasons) and how it is started again: "stopped, Paused; `cupsenable office`
// starts it". The words are the spooler's as they came; whoever shows them escapes them.
std::string stateCause(const QueueState& queue, std::string_view name);

// A job the spooler took, at one look: its IPP job-state (3 pending, 4 held, 5 processing,
// 6 stopped, 7 cancelled, 8 aborted, 9 completed) and job-state-reasons.
struct JobState {
    int state = 3;
    std::vector<std::string> reasons;
};

// What a job has come to. A job still pending or printing on a queue that runs is Running; the
// printer stopping it is "not online" (25) or "out of paper" (27) by the queue's reasons; a job
// the spooler held, aborted or that was cancelled is a device I/O error (57).
struct JobVerdict {
    enum class End { Running, Completed, Failed };
    End end = End::Running;
    int error = 0;
    std::string cause;
};
JobVerdict judgeJob(const JobState& job, const QueueState& queue, std::string_view queueName);

}  // namespace printer
