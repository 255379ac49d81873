// What input that comes in one go costs the program on an 80x25 pseudo-terminal: a paste of
// 40,000 characters into the file dialog's File Name box, and 1 MB of random bytes sent to the
// same dialog. The random bytes are every value but three: ESC, which could reach the menus and
// through them File, Delete, and Ctrl+C and Ctrl+Z, which end and stop the program. The figure
// is the program's processor time from the first byte sent to the moment it has taken all of
// them and gone quiet (its run time from /proc/<pid>/schedstat), and the wall time until then.
//
//   bench_paste [program] [runs]     (program defaults to $Z38_BINARY, then the build's)
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_tree.h"
#include "e2e/harness.h"
#include "e2e/main_window.h"
#include "figures.h"

namespace {

using namespace std::chrono_literals;

std::uint64_t runNanoseconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    std::uint64_t ns = 0;
    if (!(in >> ns)) throw std::runtime_error("the program has gone");
    return ns;
}

struct Cost {
    double cpuMs;
    double wallMs;
};

// Sends `input` to the open file dialog and waits until the program has used it all: nothing
// written and no processor time spent for 300 ms.
Cost feed(e2e::PtySession& s, const std::string& input) {
    const std::uint64_t before = runNanoseconds(s.pid());
    const auto sent = std::chrono::steady_clock::now();
    s.send(input);
    std::uint64_t last = runNanoseconds(s.pid());
    auto quietSince = std::chrono::steady_clock::now();
    auto done = quietSince;
    for (;;) {
        const bool wrote = s.pump(20ms);
        const std::uint64_t now = runNanoseconds(s.pid());
        const auto t = std::chrono::steady_clock::now();
        if (wrote || now != last) {
            last = now;
            quietSince = t;
            done = t;
        } else if (t - quietSince > 300ms) {
            break;
        }
        if (t - sent > 120s) throw std::runtime_error("the program did not come to rest");
    }
    return {static_cast<double>(last - before) / 1e6,
            std::chrono::duration<double, std::milli>(done - sent).count()};
}

std::string pasteText(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += static_cast<char>('a' + i % 26);
    return text;
}

std::string randomBytes(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes;
    bytes.reserve(n);
    while (bytes.size() < n) {
        const int b = byte(random);
        if (b == 0x1b || b == 0x03 || b == 0x1a) continue;
        bytes += static_cast<char>(b);
    }
    return bytes;
}

std::optional<Cost> oneRun(const std::string& program, const std::string& input) {
    // An empty folder of its own, so nothing the input does (File Name, Enter) finds a file.
    const BenchTree folder("z38-paste-", 0);
    e2e::PtyOptions options;
    options.program = program;
    options.workingDirectory = folder.root();
    e2e::PtySession s(options);
    if (!s.waitFor([&] { return e2e::mainWindowComplete(s); })) return std::nullopt;
    s.press(e2e::Key::F10);
    s.press(e2e::Key::Enter);
    if (!s.waitForText("Open")) return std::nullopt;
    s.press(e2e::Key::Enter);
    if (!s.waitForAll({"File Name", "Cancel"})) return std::nullopt;
    s.settle(200ms);
    const Cost cost = feed(s, input);
    if (!s.running()) {
        std::fprintf(stderr, "the program ended during the input\n%s", s.dump().c_str());
        return std::nullopt;
    }
    s.signal(SIGTERM);
    if (s.waitExit() != 0) {
        std::fprintf(stderr, "did not end cleanly on SIGTERM\n%s", s.dump().c_str());
        return std::nullopt;
    }
    return cost;
}

int measure(const std::string& program, const char* what, int runs,
            const std::function<std::string(int)>& input) {
    std::vector<double> cpu;
    std::vector<double> wall;
    for (int i = 0; i < runs; ++i) {
        const auto cost = oneRun(program, input(i));
        if (!cost) return 1;
        cpu.push_back(cost->cpuMs);
        wall.push_back(cost->wallMs);
    }
    std::printf("%-36s CPU median %9.1f ms (min %9.1f, max %9.1f)   wall median %9.1f ms\n", what,
                bench::median(cpu), bench::minimum(cpu), bench::maximum(cpu), bench::median(wall));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string program = Z38_DEFAULT_BINARY;
    if (const char* fromEnv = std::getenv("Z38_BINARY")) program = fromEnv;
    if (argc > 1) program = argv[1];
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    if (runs < 1) {
        std::fprintf(stderr, "usage: %s [program] [runs >= 1]\n", argv[0]);
        return 2;
    }
    try {
        std::printf("%s, %d runs each, on an 80x25 pty, in the file dialog\n", program.c_str(),
                    runs);
        const std::string paste = pasteText(40000);
        if (measure(program, "paste of 40,000 characters", runs, [&](int) { return paste; }) != 0)
            return 1;
        return measure(program, "1 MB of random bytes (seeds 1..runs)", runs,
                       [](int i) { return randomBytes(1 << 20, static_cast<unsigned>(i + 1)); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
