// The peer benchmark's parts: what it runs, the figures it gathers, and the run itself;
// peers.cpp measures, report.cpp writes the tables.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/harness.h"
#include "figures.h"
#include "peers/proc_sample.h"
#include "peers/screen_probe.h"
#include "peers/supervisor.h"
#include "peers/test_data.h"

namespace bench {

namespace fs = std::filesystem;
using e2e::Key;
using std::chrono::milliseconds;

struct Config {
    std::string z38 = Z38_DEFAULT_BINARY;
    std::string floor = Z38_FLOOR_BINARY;
    fs::path data = Z38_BENCH_DATA;
    int runs = 20;
    int idleSeconds = 5;
    int listKeys = 30;
    std::string out;
};

// A braced list may stop after args, which leaves env empty.
struct Program {
    std::string label;
    std::string path;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env = {};
};

// Keeps fractions of a millisecond, so 1500 microseconds give 1.5; the result is negative when
// `to` is the earlier point.
inline double since(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// fixed(3.14159) gives "3.14". Text longer than 63 characters would be cut to fit the buffer.
inline std::string fixed(double value, int decimals = 2) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// Bytes are held as double so that a median over an even number of runs keeps its half: 3 and 4
// give 3.5, where an integer type would give 3.
struct PaintFigures {
    std::vector<double> ms;
    std::vector<double> bytes;
    std::vector<double> peakKiB;
    std::size_t askedCells = 0;
    std::string note;
};

// `measured` tells a real reading of zero bytes from a figure that was not taken.
struct IdleFigures {
    bench::ProcSample cost;
    std::size_t bytes = 0;
    bool measured = false;
};

// The totals and ratios are worked out from `keys` at each call, so nothing has to be kept in step
// when a key is added. With no keys the lists are empty and the numbers 0.
struct KeyFigures {
    std::vector<bench::KeyCost> keys;
    std::uint64_t cpuNanoseconds = 0;  // the program's processor time over all the keys
    std::string note;
    std::vector<double> complete() const {
        std::vector<double> v;
        for (const auto& k : keys)
            v.push_back(k.completeMs);
        return v;
    }
    std::vector<double> firstByte() const {
        std::vector<double> v;
        for (const auto& k : keys)
            v.push_back(k.firstByteMs);
        return v;
    }
    std::size_t bytes() const {
        std::size_t n = 0;
        for (const auto& k : keys)
            n += k.bytes;
        return n;
    }
    std::size_t cellBytes() const {
        std::size_t n = 0;
        for (const auto& k : keys)
            n += k.cellBytes;
        return n;
    }
    std::size_t leastBytes() const {
        std::size_t n = 0;
        for (const auto& k : keys)
            n += k.leastBytes;
        return n;
    }
    // The largest ratio of any single key, not the ratio of the totals: keys of 30 bytes against
    // 10 and 10 against 10 give 3, where the totals would give 2. Keys whose least is 0 are passed
    // over to avoid dividing by zero, and 0 comes back if none is left.
    double worstLeastRatio() const {
        double worst = 0;
        for (const auto& k : keys) {
            if (k.leastBytes > 0) {
                worst = std::max(worst,
                                 static_cast<double>(k.bytes) / static_cast<double>(k.leastBytes));
            }
        }
        return worst;
    }
    std::size_t cells() const {
        std::size_t n = 0;
        for (const auto& k : keys)
            n += k.cells;
        return n;
    }
    // Same method as worstLeastRatio(), measured against cellBytes. A key with cellBytes of 0 has
    // no ratio here, yet its bytes still count in bytes().
    double worstByteRatio() const {
        double worst = 0;
        for (const auto& k : keys) {
            if (k.cellBytes > 0) {
                worst = std::max(worst,
                                 static_cast<double>(k.bytes) / static_cast<double>(k.cellBytes));
            }
        }
        return worst;
    }
};

struct BigFigures {
    std::vector<double> ms;
    std::string what;
    std::string note;
};

class Bench {
public:
    // `config` is moved from here, so data_ must read its path from config_ and not from the
    // parameter. That works because members are built in the order they are declared, config_
    // before data_.
    Bench(bench::Supervisor& supervisor, Config config)
        : supervisor_(supervisor), config_(std::move(config)), data_(config_.data) {}

    void run();
    std::string report() const;

private:
    e2e::PtyOptions options(const Program& program, const fs::path& directory) const;
    bench::Supervisor::Session start(const Program& program, const fs::path& directory) {
        return supervisor_.start(options(program, directory));
    }
    // The screen a program comes to rest on after `prepare` (nothing: its first screen), as
    // two starts agree on it.
    std::optional<bench::RestingScreen> learnResting(
        const Program& program, const fs::path& directory,
        const std::function<bool(e2e::PtySession&)>& prepare, milliseconds quiet,
        IdleFigures* idle);
    void firstPaint(const Program& program);
    bool openFileDialog(e2e::PtySession& session, std::string_view firstName);
    void tabToFileList(e2e::PtySession& session);
    void z38ListKeys();
    void menuKeys(const Program& program);
    KeyFigures upAndDown(e2e::PtySession& session);
    KeyFigures pressAll(e2e::PtySession& session, const std::vector<Key>& keys);
    void bigDirectory();
    void z38BigDirectory();
    void peerBigDirectory(const Program& program);
    // Goes to stderr, so these messages stay out of anything sent to standard output.
    void say(const std::string& text) const { std::fprintf(stderr, "bench: %s\n", text.c_str()); }

    // Held by reference and not owned: the supervisor must outlive this object.
    bench::Supervisor& supervisor_;
    Config config_;
    // Must stay declared after config_, whose path it is built from.
    bench::TestData data_;
    std::vector<Program> programs_;
    // Iterating over this map or the ones below goes in key order, not in the order of programs_.
    std::map<std::string, PaintFigures> paint_;
    std::map<std::string, IdleFigures> idle_;
    std::map<std::string, KeyFigures> keys_;
    std::map<std::string, BigFigures> big_;
    // Empty until a value is stored, so an absent peak is not mistaken for 0.
    std::optional<double> z38BigPeakKiB_;
};

}  // namespace bench
