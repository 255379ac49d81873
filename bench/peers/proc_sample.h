// What the kernel says a running process has used: memory, processor time and how often it was
// woken, read from /proc without disturbing it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace bench {

struct ProcSample {
    std::uint64_t cpuNanoseconds = 0;  // run time of all its threads, from schedstat
    std::uint64_t cpuTicks = 0;        // utime + stime, in clock ticks
    std::uint64_t voluntarySwitches = 0;
    std::uint64_t involuntarySwitches = 0;
    std::uint64_t peakResidentKiB = 0;  // VmHWM
    std::uint64_t residentKiB = 0;      // VmRSS
};

// Nothing when the process is gone or /proc cannot be read.
std::optional<ProcSample> sampleProcess(pid_t pid);

// The cost of a span of time: after minus before (peak memory is the later one's).
ProcSample spent(const ProcSample& before, const ProcSample& after);

}  // namespace bench
