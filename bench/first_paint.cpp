// How long the program takes from being started to its first complete screen, and how many
// bytes it sends to get there, on an 80x25 pseudo-terminal read back through libvterm.
//
//   bench_first_paint [program] [runs]     (program defaults to $Z38_BINARY, then the build's)
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/main_window.h"
#include "figures.h"

namespace {

using bench::median;
using bench::minimum;

// Each run starts a fresh process in its own session, and the first run that fails returns 1 at
// once, so figures are printed only when all runs succeeded.
int benchmark(const std::string& program, int runs) {
    std::vector<double> times;
    std::vector<std::size_t> bytes;
    const auto directory = std::filesystem::temp_directory_path();
    for (int i = 0; i < runs; ++i) {
        e2e::PtyOptions options;
        options.program = program;
        options.workingDirectory = directory;
        e2e::PtySession session(options);
        auto painted = session.waitFor([&] { return e2e::mainWindowComplete(session); });
        // Taken before the result is checked, so reporting a failure is not part of the time. It
        // counts from the session's own start mark, so process startup is included.
        auto elapsed = std::chrono::steady_clock::now() - session.startedAt();
        if (!painted) {
            std::fprintf(stderr, "run %d: %s\n", i + 1, painted.message());
            return 1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(elapsed).count());
        // Read before SIGTERM goes out, so whatever the program writes while ending is not
        // counted.
        bytes.push_back(session.bytesWritten());
        session.signal(SIGTERM);
        // The program must turn SIGTERM into exit status 0; any other status discards the runs
        // already gathered.
        if (session.waitExit() != 0) {
            std::fprintf(stderr, "run %d: did not end cleanly on SIGTERM\n%s", i + 1,
                         session.dump().c_str());
            return 1;
        }
    }
    std::printf("first complete screen of %s, %d runs on an 80x25 pty\n", program.c_str(), runs);
    std::printf("  time : median %8.2f ms   min %8.2f ms\n", median(times), minimum(times));
    // The byte figures stay integers, so an even number of runs averages the middle two rounding
    // down: 1001 and 1002 give 1001.
    std::printf("  bytes: median %8zu      min %8zu\n", median(bytes), minimum(bytes));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string program = Z38_DEFAULT_BINARY;
    if (const char* fromEnv = std::getenv("Z38_BINARY")) program = fromEnv;
    if (argc > 1) program = argv[1];
    // atoi yields 0 for text that is no number, so "abc" ends in the usage message and status 2.
    int runs = argc > 2 ? std::atoi(argv[2]) : 30;
    if (runs < 1) {
        std::fprintf(stderr, "usage: %s [program] [runs >= 1]\n", argv[0]);
        return 2;
    }
    try {
        return benchmark(program, runs);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
