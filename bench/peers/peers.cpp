// The program side by side with the terminal programs a user would otherwise reach for, in one
// run: first complete screen (time and bytes), peak memory, processor time and wake-ups while
// idle, the cost of one keystroke in a list, and the file dialog on 100,000 files. Every figure
// is read through libvterm on an 80x25 pseudo-terminal; see docs/benchmarks.md.
//
//   bench_peers [--z38 PATH] [--floor PATH] [--data DIR] [--runs N] [--idle SECONDS]
//               [--out FILE]
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/harness.h"
#include "e2e/main_window.h"
#include "peers/proc_sample.h"
#include "peers/screen_probe.h"
#include "peers/supervisor.h"
#include "peers/test_data.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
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

struct Program {
    std::string label;
    std::string path;
    std::vector<std::string> args;
    std::vector<std::pair<std::string, std::string>> env = {};
};

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    std::size_t mid = values.size() / 2;
    return values.size() % 2 == 1 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double minimum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double maximum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double since(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

std::string fixed(double value, int decimals = 2) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::vector<std::string> menuArgs(const std::string& box) {
    // The same list for both menu programs: forty entries in a ten-row list, so Down both moves
    // the highlight and scrolls, as in the file dialog.
    std::vector<std::string> args{"--title", "Crew", box, "Choose a member", "20", "60", "10"};
    for (int i = 1; i <= 40; ++i) {
        args.push_back(std::to_string(i));
        args.push_back("Crew member " + std::to_string(i));
    }
    return args;
}

struct PaintFigures {
    std::vector<double> ms;
    std::vector<double> bytes;
    std::vector<double> peakKiB;
    std::size_t askedCells = 0;
    std::string note;
};

struct IdleFigures {
    bench::ProcSample cost;
    std::size_t bytes = 0;
    bool measured = false;
};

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
    void say(const std::string& text) const { std::fprintf(stderr, "bench: %s\n", text.c_str()); }

    bench::Supervisor& supervisor_;
    Config config_;
    bench::TestData data_;
    std::vector<Program> programs_;
    std::map<std::string, PaintFigures> paint_;
    std::map<std::string, IdleFigures> idle_;
    std::map<std::string, KeyFigures> keys_;
    std::map<std::string, BigFigures> big_;
    std::optional<double> z38BigPeakKiB_;
};

e2e::PtyOptions Bench::options(const Program& program, const fs::path& directory) const {
    e2e::PtyOptions o;
    o.program = program.path;
    o.args = program.args;
    o.workingDirectory = directory;
    // A private home: no one's dialogrc or mc settings colour the figures.
    o.env = {{"HOME", data_.home().string()}, {"DISPLAY", ""}};
    o.env.insert(o.env.end(), program.env.begin(), program.env.end());
    return o;
}

std::optional<bench::RestingScreen> Bench::learnResting(
    const Program& program, const fs::path& directory,
    const std::function<bool(e2e::PtySession&)>& prepare, milliseconds quiet, IdleFigures* idle) {
    std::optional<bench::RestingScreen> resting;
    for (int start = 0; start < 2; ++start) {
        auto session = this->start(program, directory);
        if (!prepare(*session)) return std::nullopt;
        if (!bench::settle(*session, quiet, milliseconds{30000})) {
            say(program.label + ": the screen never came to rest\n" + session->dump());
            return std::nullopt;
        }
        if (!resting) {
            resting.emplace(bench::snapshot(*session));
        } else {
            resting->merge(bench::snapshot(*session));
        }
        if (idle != nullptr && start == 0) {
            auto before = bench::sampleProcess(session->pid());
            std::size_t bytesBefore = session->bytesWritten();
            const auto end = Clock::now() + std::chrono::seconds(config_.idleSeconds);
            while (Clock::now() < end)
                session->pump(std::chrono::duration_cast<milliseconds>(end - Clock::now()));
            auto after = bench::sampleProcess(session->pid());
            if (before && after) {
                idle->cost = bench::spent(*before, *after);
                idle->bytes = session->bytesWritten() - bytesBefore;
                idle->measured = true;
            }
        }
    }
    return resting;
}

void Bench::firstPaint(const Program& program) {
    say("first screen of " + program.label);
    PaintFigures figures;
    IdleFigures idle;
    auto resting = learnResting(
        program, data_.empty(), [](e2e::PtySession&) { return true; }, milliseconds{400}, &idle);
    idle_[program.label] = idle;
    if (!resting) {
        figures.note = "no resting screen";
        paint_[program.label] = figures;
        return;
    }
    figures.askedCells = resting->askedCells();
    for (int run = 0; run < config_.runs; ++run) {
        auto session = start(program, data_.empty());
        auto done = bench::readUntil(
            *session, [&] { return resting->matches(*session); }, milliseconds{10000});
        if (!done) {
            figures.note = "run " + std::to_string(run + 1) + " never showed the whole screen";
            break;
        }
        figures.ms.push_back(since(session->startedAt(), *done));
        figures.bytes.push_back(static_cast<double>(session->bytesWritten()));
        if (program.label == "z38" && !e2e::mainWindowComplete(*session)) {
            figures.note = "matched before the main window was complete";
        }
        if (auto sample = bench::sampleProcess(session->pid())) {
            figures.peakKiB.push_back(static_cast<double>(sample->peakResidentKiB));
        }
    }
    paint_[program.label] = figures;
}

bool Bench::openFileDialog(e2e::PtySession& session, std::string_view firstName) {
    if (!session.waitFor([&] { return e2e::mainWindowComplete(session); })) return false;
    session.press(Key::F10);
    session.press(Key::Enter);
    if (!session.waitFor([&] { return session.find("Delete") && session.find("Exit"); })) {
        return false;
    }
    bench::settle(session, milliseconds{50}, milliseconds{2000});
    session.press(Key::Enter);
    return session.waitFor([&] { return session.find(firstName).has_value(); }, milliseconds{30000},
                           "the file list")
               ? true
               : false;
}

void Bench::tabToFileList(e2e::PtySession& session) {
    // The dialog opens with the focus in the file name; OK and Cancel come before the list.
    for (int i = 0; i < 3; ++i) {
        session.press(Key::Tab);
        bench::settle(session, milliseconds{30}, milliseconds{2000});
    }
}

void Bench::z38ListKeys() {
    say("z38: Down in the file list of " + std::to_string(bench::TestData::kSomeFiles) + " files");
    KeyFigures figures;
    const Program z38{"z38", config_.z38, {}};
    auto session = start(z38, data_.some());
    if (!openFileDialog(*session, bench::TestData::fileName(0))) {
        figures.note = "the file dialog did not list the directory's files";
        say(figures.note + "\n" + session->dump());
        keys_["z38 file list"] = figures;
        return;
    }
    bench::settle(*session, milliseconds{100}, milliseconds{5000});
    tabToFileList(*session);
    figures =
        pressAll(*session, std::vector<Key>(static_cast<std::size_t>(config_.listKeys), Key::Down));
    if (!figures.note.empty()) say(figures.note + "\n" + session->dump());
    keys_["z38 file list"] = figures;
}

void Bench::menuKeys(const Program& program) {
    say(program.label + ": Down in a menu of 40 entries");
    KeyFigures figures;
    auto session = start(program, data_.empty());
    bench::settle(*session, milliseconds{400}, milliseconds{10000});
    figures =
        pressAll(*session, std::vector<Key>(static_cast<std::size_t>(config_.listKeys), Key::Down));
    keys_[program.label] = figures;
}

void Bench::z38BigDirectory() {
    const Program z38{"z38", config_.z38, {}};
    const std::string first = bench::TestData::bigName(0);
    say("z38: starting in " + std::to_string(bench::TestData::kBigFiles) + " files");
    {
        BigFigures start;
        start.what = "start to main window, in the big directory";
        for (int run = 0; run < 3; ++run) {
            auto session = this->start(z38, data_.big());
            auto done = bench::readUntil(
                *session, [&] { return e2e::mainWindowComplete(*session); }, milliseconds{60000});
            if (!done) {
                start.note = "no main window";
                break;
            }
            start.ms.push_back(since(session->startedAt(), *done));
        }
        big_["z38 start"] = start;
    }

    say("z38: File, Open on " + std::to_string(bench::TestData::kBigFiles) + " files");
    BigFigures open;
    open.what = "Enter on File, Open to the list shown";
    // Everything up to the drop-down with Open highlighted; the figure starts at the Enter.
    auto toDropDown = [&](e2e::PtySession& session) {
        if (!session.waitFor([&] { return e2e::mainWindowComplete(session); },
                             milliseconds{60000})) {
            return false;
        }
        session.press(Key::F10);
        session.press(Key::Enter);
        if (!session.waitFor([&] { return session.find("Delete") && session.find("Exit"); })) {
            return false;
        }
        return bench::settle(session, milliseconds{50}, milliseconds{5000});
    };
    auto resting = learnResting(
        z38, data_.big(),
        [&](e2e::PtySession& session) {
            if (!toDropDown(session)) return false;
            session.press(Key::Enter);
            return session
                .waitFor([&] { return session.find(first).has_value(); }, milliseconds{60000})
                .
                operator bool();
        },
        milliseconds{500}, nullptr);
    if (!resting) {
        open.note = "the file dialog did not list the directory's files";
        big_["z38 open"] = open;
        return;
    }
    for (int run = 0; run < 3; ++run) {
        auto session = start(z38, data_.big());
        if (!toDropDown(*session)) break;
        const auto sent = Clock::now();
        session->press(Key::Enter);
        auto done = bench::readUntil(
            *session, [&] { return resting->matches(*session); }, milliseconds{60000});
        if (!done) {
            open.note = "run " + std::to_string(run + 1) + " never showed the list";
            break;
        }
        open.ms.push_back(since(sent, *done));
        if (auto sample = bench::sampleProcess(session->pid())) {
            z38BigPeakKiB_ = static_cast<double>(sample->peakResidentKiB);
        }
        if (run == 0) {
            bench::settle(*session, milliseconds{100}, milliseconds{5000});
            tabToFileList(*session);
            keys_["z38 big list"] = upAndDown(*session);
        }
    }
    big_["z38 open"] = open;

    say("z38: up and down in the file list of " + std::to_string(bench::TestData::kTenFiles) +
        " files");
    auto session = start(z38, data_.ten());
    KeyFigures ten;
    if (openFileDialog(*session, bench::TestData::fileName(0))) {
        bench::settle(*session, milliseconds{100}, milliseconds{5000});
        tabToFileList(*session);
        ten = upAndDown(*session);
    }
    keys_["z38 ten list"] = ten;
}

KeyFigures Bench::upAndDown(e2e::PtySession& session) {
    // The highlight goes down the visible rows and back, so that the ten-file list and the
    // 100,000-file one make exactly the same moves and neither scrolls: only their size differs.
    constexpr int kRows = 9;
    constexpr int kCycles = 3;
    std::vector<Key> keys(kRows, Key::Down);
    for (int cycle = 0; cycle < kCycles; ++cycle) {
        keys.insert(keys.end(), kRows - 1, Key::Up);
        keys.insert(keys.end(), kRows - 1, Key::Down);
    }
    return pressAll(session, keys);
}

KeyFigures Bench::pressAll(e2e::PtySession& session, const std::vector<Key>& keys) {
    KeyFigures figures;
    const auto before = bench::sampleProcess(session.pid());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        auto cost = bench::pressAndMeasure(session, keys[i]);
        if (!cost.changed) {
            figures.note =
                "key " + std::to_string(i + 1) + " (" + e2e::keyName(keys[i]) + ") changed nothing";
            break;
        }
        figures.keys.push_back(cost);
    }
    const auto after = bench::sampleProcess(session.pid());
    if (before && after) figures.cpuNanoseconds = bench::spent(*before, *after).cpuNanoseconds;
    return figures;
}

void Bench::peerBigDirectory(const Program& program) {
    say(program.label + " on " + std::to_string(bench::TestData::kBigFiles) + " files");
    BigFigures figures;
    figures.what = "start to the list shown";
    auto resting = learnResting(
        program, data_.big(), [](e2e::PtySession&) { return true; }, milliseconds{500}, nullptr);
    if (!resting) {
        figures.note = "no resting screen";
        big_[program.label] = figures;
        return;
    }
    for (int run = 0; run < 3; ++run) {
        auto session = start(program, data_.big());
        auto done = bench::readUntil(
            *session, [&] { return resting->matches(*session); }, milliseconds{60000});
        if (!done) {
            figures.note = "run " + std::to_string(run + 1) + " never showed the list";
            break;
        }
        figures.ms.push_back(since(session->startedAt(), *done));
    }
    big_[program.label] = figures;
}

void Bench::bigDirectory() {
    z38BigDirectory();
    peerBigDirectory({"dialog --fselect",
                      "/usr/bin/dialog",
                      {"--fselect", data_.big().string() + "/", "20", "70"}});
    peerBigDirectory({"mc", "/usr/bin/mc", {"-u", "-X"}});
}

void Bench::run() {
    programs_ = {
        {"floor", config_.floor, {}},
        // The floor made to load the libraries the program links beyond curses: what is left
        // between the last of these rows and the program's is the program's own.
        {"floor + libstdc++", config_.floor, {}, {{"LD_PRELOAD", "libstdc++.so.6"}}},
        {"floor + libcups + libstdc++",
         config_.floor,
         {},
         {{"LD_PRELOAD", "libcups.so.2 libstdc++.so.6"}}},
        {"z38", config_.z38, {}},
        {"dialog --menu", "/usr/bin/dialog", menuArgs("--menu")},
        {"whiptail --menu", "/usr/bin/whiptail", menuArgs("--menu")},
        {"mc", "/usr/bin/mc", {"-u", "-X"}},
    };
    say("making the directories in " + data_.root().string());
    data_.make();
    for (const auto& program : programs_)
        firstPaint(program);
    z38ListKeys();
    for (const auto& program : programs_) {
        if (program.label.ends_with("--menu")) menuKeys(program);
    }
    bigDirectory();
}

// ---- the report --------------------------------------------------------------------------

std::string verdict(bool met) {
    return met ? "met" : "**not met**";
}

std::string Bench::report() const {
    std::ostringstream out;
    out << "### First complete screen, memory, idle\n\n"
        << "| program | first screen median ms | min ms | bytes | peak memory KiB (VmHWM) | "
           "idle CPU ms in "
        << config_.idleSeconds << " s | idle wake-ups | idle bytes |\n"
        << "|---|---|---|---|---|---|---|---|\n";
    for (const auto& program : programs_) {
        const auto p = paint_.find(program.label);
        const auto i = idle_.find(program.label);
        out << "| " << program.label << " | ";
        if (p != paint_.end() && !p->second.ms.empty()) {
            out << fixed(median(p->second.ms)) << " | " << fixed(minimum(p->second.ms)) << " | "
                << fixed(median(p->second.bytes), 0) << " | "
                << fixed(median(p->second.peakKiB), 0);
        } else {
            out << "- | - | - | -";
        }
        out << " | ";
        if (i != idle_.end() && i->second.measured) {
            const auto& c = i->second.cost;
            out << fixed(static_cast<double>(c.cpuNanoseconds) / 1e6, 3) << " | "
                << c.voluntarySwitches + c.involuntarySwitches << " | " << i->second.bytes;
        } else {
            out << "- | - | -";
        }
        out << " |";
        if (p != paint_.end() && !p->second.note.empty()) out << " " << p->second.note;
        out << "\n";
    }

    out << "\n### One keystroke (Down) in a list\n\n"
        << "| list | keys | median ms to last byte | max ms | median ms to first byte | "
           "program's CPU ms per key | "
           "bytes per key | cells changed per key | bytes / glyph bytes of the changed cells | "
           "bytes / least encoding of the change |\n"
        << "|---|---|---|---|---|---|---|---|---|---|\n";
    for (const auto& [label, k] : keys_) {
        out << "| " << label << " | " << k.keys.size() << " | ";
        if (k.keys.empty()) {
            out << "- | - | - | - | - | - | - | - | " << k.note << "\n";
            continue;
        }
        const double n = static_cast<double>(k.keys.size());
        out << fixed(median(k.complete()), 3) << " | " << fixed(maximum(k.complete()), 3) << " | "
            << fixed(median(k.firstByte()), 3) << " | "
            << fixed(static_cast<double>(k.cpuNanoseconds) / 1e6 / n, 3) << " | "
            << fixed(static_cast<double>(k.bytes()) / n, 1) << " | "
            << fixed(static_cast<double>(k.cells()) / n, 1) << " | "
            << fixed(static_cast<double>(k.bytes()) /
                     static_cast<double>(std::max<std::size_t>(k.cellBytes(), 1)))
            << " (worst key " << fixed(k.worstByteRatio()) << ") | "
            << fixed(static_cast<double>(k.bytes()) /
                     static_cast<double>(std::max<std::size_t>(k.leastBytes(), 1)))
            << " (worst key " << fixed(k.worstLeastRatio()) << ") |";
        if (!k.note.empty()) out << " " << k.note;
        out << "\n";
    }

    out << "\n### " << bench::TestData::kBigFiles << " files\n\n"
        << "| program | what | runs | median ms | min ms |\n|---|---|---|---|---|\n";
    for (const auto& [label, b] : big_) {
        out << "| " << label << " | " << b.what << " | " << b.ms.size() << " | ";
        if (b.ms.empty()) {
            out << "- | - | " << b.note << "\n";
        } else {
            out << fixed(median(b.ms), 1) << " | " << fixed(minimum(b.ms), 1) << " |"
                << (b.note.empty() ? "" : " " + b.note) << "\n";
        }
    }
    if (z38BigPeakKiB_) {
        out << "\nz38 peak memory with the big directory listed: " << fixed(*z38BigPeakKiB_, 0)
            << " KiB\n";
    }

    // Targets, each a ratio of this run's medians.
    out << "\n### Targets\n\n| target | figure | |\n|---|---|---|\n";
    auto paintMedian = [&](const std::string& label) -> std::optional<double> {
        auto p = paint_.find(label);
        if (p == paint_.end() || p->second.ms.empty()) return std::nullopt;
        return median(p->second.ms);
    };
    auto peak = [&](const std::string& label) -> std::optional<double> {
        auto p = paint_.find(label);
        if (p == paint_.end() || p->second.peakKiB.empty()) return std::nullopt;
        return median(p->second.peakKiB);
    };
    auto z = paintMedian("z38");
    if (auto f = paintMedian("floor"); z && f) {
        out << "| first screen within 1.5x the floor | " << fixed(*z / *f) << "x | "
            << verdict(*z <= 1.5 * *f) << " |\n";
    }
    for (const char* peer : {"dialog --menu", "whiptail --menu"}) {
        if (auto d = paintMedian(peer); z && d) {
            out << "| first screen faster than " << peer << " | " << fixed(*z / *d) << "x | "
                << verdict(*z < *d) << " |\n";
        }
    }
    if (auto zm = peak("z38"), fm = peak("floor"); zm && fm) {
        out << "| peak memory within the floor + 2 MiB | floor + " << fixed((*zm - *fm) / 1024)
            << " MiB | " << verdict(*zm <= *fm + 2048) << " |\n";
    }
    if (auto i = idle_.find("z38"); i != idle_.end() && i->second.measured) {
        const auto& c = i->second.cost;
        const auto wakeups = c.voluntarySwitches + c.involuntarySwitches;
        out << "| no CPU and no wake-ups while idle | " << c.cpuNanoseconds << " ns, " << wakeups
            << " wake-ups | " << verdict(c.cpuNanoseconds == 0 && wakeups == 0) << " |\n";
    }
    if (auto k = keys_.find("z38 file list"); k != keys_.end() && !k->second.keys.empty()) {
        const double ms = median(k->second.complete());
        out << "| a list keystroke under 1 ms | " << fixed(ms, 3) << " ms | " << verdict(ms < 1)
            << " |\n";
        const double ratio = static_cast<double>(k->second.bytes()) /
                             static_cast<double>(std::max<std::size_t>(k->second.cellBytes(), 1));
        out << "| no more than twice the bytes of the cells it changes: their glyphs | "
            << fixed(ratio) << "x (worst key " << fixed(k->second.worstByteRatio()) << "x) | "
            << verdict(ratio <= 2 && k->second.worstByteRatio() <= 2) << " |\n";
        // The same target with each run of changed cells given its cursor position and colours:
        // what any terminal program must send for them.
        const double least = static_cast<double>(k->second.bytes()) /
                             static_cast<double>(std::max<std::size_t>(k->second.leastBytes(), 1));
        out << "| the same, against the least encoding of the change | " << fixed(least)
            << "x (worst key " << fixed(k->second.worstLeastRatio()) << "x) | "
            << verdict(least <= 2 && k->second.worstLeastRatio() <= 2) << " |\n";
    }
    auto bigMedian = [&](const std::string& label) -> std::optional<double> {
        auto b = big_.find(label);
        if (b == big_.end() || b->second.ms.empty()) return std::nullopt;
        return median(b->second.ms);
    };
    if (auto zo = bigMedian("z38 open"), d = bigMedian("dialog --fselect"); zo && d) {
        out << "| 100,000 files shown in a quarter of dialog --fselect's time | " << fixed(*zo / *d)
            << "x | " << verdict(*zo <= 0.25 * *d) << " |\n";
    }
    auto big = keys_.find("z38 big list");
    auto ten = keys_.find("z38 ten list");
    if (big != keys_.end() && ten != keys_.end() && !big->second.keys.empty() &&
        !ten->second.keys.empty()) {
        // The same moves in both: the first Downs, within the visible rows.
        KeyFigures same;
        same.keys.assign(
            big->second.keys.begin(),
            big->second.keys.begin() +
                static_cast<long>(std::min(big->second.keys.size(), ten->second.keys.size())));
        const double timeRatio = median(same.complete()) / median(ten->second.complete());
        const double byteRatio =
            static_cast<double>(same.bytes()) /
            static_cast<double>(std::max<std::size_t>(ten->second.bytes(), 1)) *
            static_cast<double>(ten->second.keys.size()) / static_cast<double>(same.keys.size());
        out << "| moving in 100,000 files as cheaply as in 10 (within 1.5x) | " << fixed(timeRatio)
            << "x the time, " << fixed(byteRatio) << "x the bytes | "
            << verdict(timeRatio <= 1.5 && byteRatio <= 1.1) << " |\n";
    }
    return out.str();
}

int usage(const char* argv0) {
    std::fprintf(stderr,
                 "usage: %s [--z38 PATH] [--floor PATH] [--data DIR] [--runs N] [--idle SECONDS] "
                 "[--out FILE]\n",
                 argv0);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Config config;
    if (const char* fromEnv = std::getenv("Z38_BINARY")) config.z38 = fromEnv;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (i + 1 >= argc) return usage(argv[0]);
        const std::string value = argv[++i];
        if (arg == "--z38") {
            config.z38 = value;
        } else if (arg == "--floor") {
            config.floor = value;
        } else if (arg == "--data") {
            config.data = value;
        } else if (arg == "--runs") {
            config.runs = std::atoi(value.c_str());
        } else if (arg == "--idle") {
            config.idleSeconds = std::atoi(value.c_str());
        } else if (arg == "--out") {
            config.out = value;
        } else {
            return usage(argv[0]);
        }
    }
    if (config.runs < 1 || config.idleSeconds < 1) return usage(argv[0]);
    try {
        bench::Supervisor supervisor;
        Bench bench(supervisor, config);
        bench.run();
        const std::string table = bench.report();
        std::fputs(table.c_str(), stdout);
        if (!config.out.empty()) {
            std::ofstream file(config.out);
            file << table;
            if (!file) {
                std::fprintf(stderr, "bench: cannot write %s\n", config.out.c_str());
                return 1;
            }
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench: %s\n", e.what());
        return 1;
    }
}
