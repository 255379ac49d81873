#include "peers/proc_sample.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace bench {

namespace {

// "Name:\t  1234 kB" lines of a status file.
std::optional<std::uint64_t> statusField(const std::filesystem::path& status,
                                         const std::string& name) {
    std::ifstream in(status);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.starts_with(name + ":")) continue;
        std::istringstream value(line.substr(name.size() + 1));
        std::uint64_t number = 0;
        if (value >> number) return number;
    }
    return std::nullopt;
}

// Fields 14 and 15 of stat; the command name in field 2 may hold blanks and parentheses, so
// counting starts after its last ")".
std::optional<std::uint64_t> cpuTicksOf(const std::filesystem::path& stat) {
    std::ifstream in(stat);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 1));
    std::string field;
    std::uint64_t utime = 0;
    std::uint64_t stime = 0;
    for (int number = 3; fields >> field; ++number) {
        if (number == 14) utime = std::stoull(field);
        if (number == 15) {
            stime = std::stoull(field);
            return utime + stime;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<ProcSample> sampleProcess(pid_t pid) {
    namespace fs = std::filesystem;
    const fs::path root = fs::path("/proc") / std::to_string(pid);
    ProcSample sample;
    try {
        auto ticks = cpuTicksOf(root / "stat");
        auto peak = statusField(root / "status", "VmHWM");
        auto resident = statusField(root / "status", "VmRSS");
        if (!ticks || !peak || !resident) return std::nullopt;
        sample.cpuTicks = *ticks;
        sample.peakResidentKiB = *peak;
        sample.residentKiB = *resident;
        // Switches are counted per thread: a helper thread that wakes counts as much as the
        // main one.
        for (const auto& task : fs::directory_iterator(root / "task")) {
            sample.voluntarySwitches +=
                statusField(task.path() / "status", "voluntary_ctxt_switches").value_or(0);
            sample.involuntarySwitches +=
                statusField(task.path() / "status", "nonvoluntary_ctxt_switches").value_or(0);
            std::ifstream schedstat(task.path() / "schedstat");
            std::uint64_t runNanoseconds = 0;
            if (schedstat >> runNanoseconds) sample.cpuNanoseconds += runNanoseconds;
        }
    } catch (const std::exception&) {
        return std::nullopt;  // the process ended while being read
    }
    return sample;
}

ProcSample spent(const ProcSample& before, const ProcSample& after) {
    // A thread that ends in between takes its counts with it; that is no negative cost.
    auto minus = [](std::uint64_t a, std::uint64_t b) { return a > b ? a - b : 0; };
    ProcSample d;
    d.cpuNanoseconds = minus(after.cpuNanoseconds, before.cpuNanoseconds);
    d.cpuTicks = minus(after.cpuTicks, before.cpuTicks);
    d.voluntarySwitches = minus(after.voluntarySwitches, before.voluntarySwitches);
    d.involuntarySwitches = minus(after.involuntarySwitches, before.involuntarySwitches);
    d.peakResidentKiB = after.peakResidentKiB;
    d.residentKiB = after.residentKiB;
    return d;
}

}  // namespace bench
