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
#include "peers/bench.h"

namespace bench {
namespace {

// The argument after the title, box, picks the widget, so one list serves both programs. Each
// entry adds a tag and a text, "1" and "Crew member 1" for the first; with the seven fixed
// arguments that makes 87.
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

}  // namespace

e2e::PtyOptions Bench::options(const Program& program, const fs::path& directory) const {
    e2e::PtyOptions o;
    o.program = program.path;
    o.args = program.args;
    o.workingDirectory = directory;
    // A private home: no one's dialogrc or mc settings colour the figures.
    o.env = {{"HOME", data_.home().string()}, {"DISPLAY", ""}};
    // The program's own variables join HOME and DISPLAY here, which is how LD_PRELOAD reaches the
    // floor rows that carry it.
    o.env.insert(o.env.end(), program.env.begin(), program.env.end());
    return o;
}

// Brings the program to rest in two separate starts and keeps the cells on which both agree: the
// first snapshot seeds the screen, the second drops whatever differs, a clock for instance. The
// caller's prepare takes a fresh session to the wanted screen; if it returns false, or the screen
// does not settle within 30 seconds, the result is nothing. A null idle skips the idle
// measurement.
std::optional<bench::RestingScreen> Bench::learnResting(
    const Program& program, const fs::path& directory,
    const std::function<bool(e2e::PtySession&)>& prepare, milliseconds quiet, IdleFigures* idle) {
    std::optional<bench::RestingScreen> resting;
    for (int start = 0; start < 2; ++start) {
        // The loop variable hides the member function of the same name, hence this->.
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
        // Sampling begins once the screen has settled, so start-up costs stay out of the idle
        // figures. The first start alone is measured, which spares a second wait of idleSeconds.
        if (idle != nullptr && start == 0) {
            auto before = bench::sampleProcess(session->pid());
            std::size_t bytesBefore = session->bytesWritten();
            const auto end = Clock::now() + std::chrono::seconds(config_.idleSeconds);
            // Output can end a pump early; asking again for the time that is left keeps the span
            // at its full length.
            while (Clock::now() < end)
                session->pump(std::chrono::duration_cast<milliseconds>(end - Clock::now()));
            auto after = bench::sampleProcess(session->pid());
            // A difference needs both samples. Unless measured is set, the report prints dashes in
            // the idle columns.
            if (before && after) {
                idle->cost = bench::spent(*before, *after);
                idle->bytes = session->bytesWritten() - bytesBefore;
                idle->measured = true;
            }
        }
    }
    return resting;
}

// Learns the finished screen, then times config_.runs new starts against it. A failed run ends the
// series, but the figures of the runs before it are kept beside the note. Everything is filed
// under the program's label, the key by which report() finds it.
void Bench::firstPaint(const Program& program) {
    say("first screen of " + program.label);
    PaintFigures figures;
    IdleFigures idle;
    auto resting = learnResting(
        program, data_.empty(), [](e2e::PtySession&) { return true; }, milliseconds{400}, &idle);
    // Stored before the check below, so idle figures from the first start survive when the second
    // one fails to settle.
    idle_[program.label] = idle;
    if (!resting) {
        figures.note = "no resting screen";
        paint_[program.label] = figures;
        return;
    }
    // Cells that differed between the two learning starts are not in this count, and a run need
    // not match them.
    figures.askedCells = resting->askedCells();
    for (int run = 0; run < config_.runs; ++run) {
        auto session = start(program, data_.empty());
        auto done = bench::readUntil(
            *session, [&] { return resting->matches(*session); }, milliseconds{10000});
        if (!done) {
            figures.note = "run " + std::to_string(run + 1) + " never showed the whole screen";
            break;
        }
        // Time runs from the start of the session, so whatever the program does before its first
        // output counts too.
        figures.ms.push_back(since(session->startedAt(), *done));
        figures.bytes.push_back(static_cast<double>(session->bytesWritten()));
        // A cross-check for z38 alone: the learned screen is tested against what a main window
        // must show. A mismatch adds a note and the figures stay.
        if (program.label == "z38" && !e2e::mainWindowComplete(*session)) {
            figures.note = "matched before the main window was complete";
        }
        // Read straight after the match, while the program is still there, so the peak covers the
        // way to the first screen and little beyond it.
        if (auto sample = bench::sampleProcess(session->pid())) {
            figures.peakKiB.push_back(static_cast<double>(sample->peakResidentKiB));
        }
    }
    paint_[program.label] = figures;
}

// Takes the way a user would: F10, Enter to drop the File menu, Enter on its highlighted entry.
// Success means that firstName can be read on the screen, so the caller has to pass a name from
// the visible top of the list.
bool Bench::openFileDialog(e2e::PtySession& session, std::string_view firstName) {
    if (!session.waitFor([&] { return e2e::mainWindowComplete(session); })) return false;
    session.press(Key::F10);
    session.press(Key::Enter);
    if (!session.waitFor([&] { return session.find("Delete") && session.find("Exit"); })) {
        return false;
    }
    // Both words can be on screen before the drop-down is fully drawn; 50 ms of quiet let it
    // finish before the next key.
    bench::settle(session, milliseconds{50}, milliseconds{2000});
    session.press(Key::Enter);
    // The result of waitFor is not a plain bool, so the conditional makes it one.
    return session.waitFor([&] { return session.find(firstName).has_value(); }, milliseconds{30000},
                           "the file list")
               ? true
               : false;
}

// Needs a freshly opened dialog. The Tabs are counted, not checked against the screen, so a change
// in the order of the dialog's controls needs a change here.
void Bench::tabToFileList(e2e::PtySession& session) {
    // The dialog opens with the focus in the file name; OK and Cancel come before the list.
    for (int i = 0; i < 3; ++i) {
        session.press(Key::Tab);
        bench::settle(session, milliseconds{30}, milliseconds{2000});
    }
}

// Files its result under "z38 file list", the name from which report() takes the keystroke
// targets. If the dialog does not open, an entry with a note and no keys is stored, so the table
// still has a row for it.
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
    // Lets the dialog finish drawing, so that its output is not charged to the keys that follow.
    bench::settle(*session, milliseconds{100}, milliseconds{5000});
    tabToFileList(*session);
    figures =
        pressAll(*session, std::vector<Key>(static_cast<std::size_t>(config_.listKeys), Key::Down));
    if (!figures.note.empty()) say(figures.note + "\n" + session->dump());
    keys_["z38 file list"] = figures;
}

// No screen is learned here: 400 ms without output count as the menu being up. A press that
// changes nothing ends the series early and leaves a note in the figures.
void Bench::menuKeys(const Program& program) {
    say(program.label + ": Down in a menu of 40 entries");
    KeyFigures figures;
    auto session = start(program, data_.empty());
    bench::settle(*session, milliseconds{400}, milliseconds{10000});
    figures =
        pressAll(*session, std::vector<Key>(static_cast<std::size_t>(config_.listKeys), Key::Down));
    keys_[program.label] = figures;
}

// Takes the start in the big directory, then File, Open on it, then the same key moves in the big
// list and in a list of ten files. If the list screen cannot be learned the method returns early;
// neither key series is then recorded, and the report leaves out their comparison.
void Bench::z38BigDirectory() {
    const Program z38{"z38", config_.z38, {}};
    const std::string first = bench::TestData::bigName(0);
    say("z38: starting in " + std::to_string(bench::TestData::kBigFiles) + " files");
    {
        BigFigures start;
        start.what = "start to main window, in the big directory";
        for (int run = 0; run < 3; ++run) {
            auto session = this->start(z38, data_.big());
            // No learned screen is needed here, since mainWindowComplete tells directly when the
            // goal is reached.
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
        // The outcome counts here, unlike in openFileDialog: if the drop-down were still drawing,
        // its output would run into the time of the Enter.
        return bench::settle(session, milliseconds{50}, milliseconds{5000});
    };
    // Finding the first name only shows that the list has begun to appear; the 500 ms of quiet in
    // learnResting then wait for the rest of the screen.
    auto resting = learnResting(
        z38, data_.big(),
        [&](e2e::PtySession& session) {
            if (!toDropDown(session)) return false;
            session.press(Key::Enter);
            // The other return of this lambda is a bool, and a deduced return type must be the
            // same in every return, hence the explicit conversion.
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
        // The clock is read just before the key goes out, so neither the program's start nor the
        // way through the menu is in this figure.
        const auto sent = Clock::now();
        session->press(Key::Enter);
        auto done = bench::readUntil(
            *session, [&] { return resting->matches(*session); }, milliseconds{60000});
        if (!done) {
            open.note = "run " + std::to_string(run + 1) + " never showed the list";
            break;
        }
        open.ms.push_back(since(sent, *done));
        // Each run overwrites the value, so the report shows the peak of the last run that could
        // be sampled, not a median.
        if (auto sample = bench::sampleProcess(session->pid())) {
            z38BigPeakKiB_ = static_cast<double>(sample->peakResidentKiB);
        }
        // The moves come after this run's time and peak have been taken, so they add to neither.
        if (run == 0) {
            bench::settle(*session, milliseconds{100}, milliseconds{5000});
            tabToFileList(*session);
            keys_["z38 big list"] = upAndDown(*session);
        }
    }
    big_["z38 open"] = open;

    say("z38: up and down in the file list of " + std::to_string(bench::TestData::kTenFiles) +
        " files");
    // The counterpart of "z38 big list", with the same moves in a fresh session. If the dialog
    // does not open, the entry stays without keys and the report skips the comparison.
    auto session = start(z38, data_.ten());
    KeyFigures ten;
    if (openFileDialog(*session, bench::TestData::fileName(0))) {
        bench::settle(*session, milliseconds{100}, milliseconds{5000});
        tabToFileList(*session);
        ten = upAndDown(*session);
    }
    keys_["z38 ten list"] = ten;
}

// Nine Downs, then three cycles of eight Ups and eight Downs: 9 + 3 x 16 = 57 presses. Each cycle
// ends on the row where it began, so more cycles would not leave the visible rows either.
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

// Measures each key to the end of its answer before the next one is sent. A key that changes no
// cell stops the series and is not recorded; the note gives its number, counted from 1. Processor
// time is sampled around the whole series, not for each key.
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

// The peers show the list as their first screen, so prepare has nothing to press and 500 ms of
// quiet mark the list as complete. Three further starts are then timed from launch to a match.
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
    // The slash at the end makes dialog list what is in the directory instead of taking the last
    // part as a name to look up in its parent. The label is also the key of a target in report(),
    // so the two must change together.
    peerBigDirectory({"dialog --fselect",
                      "/usr/bin/dialog",
                      {"--fselect", data_.big().string() + "/", "20", "70"}});
    // mc lists the directory it is started in, so it needs no path. Without a subshell (-u) and
    // X11 (-X), neither adds to its start.
    peerBigDirectory({"mc", "/usr/bin/mc", {"-u", "-X"}});
}

// The directories are made before the first session, because the sessions start inside them.
// Labels serve as keys: report() looks up "z38", "floor" and both menu names by their text, and a
// renamed one would lose its target lines.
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
    // The suffix picks dialog and whiptail, the programs started with the forty entries of
    // menuArgs.
    for (const auto& program : programs_) {
        if (program.label.ends_with("--menu")) menuKeys(program);
    }
    bigDirectory();
}

}  // namespace bench

namespace {

using bench::Config;

// Returns 2 for main to pass on, which sets wrong arguments apart from the 1 of a failed run.
int usage(const char* argv0) {
    std::fprintf(stderr,
                 "usage: %s [--z38 PATH] [--floor PATH] [--data DIR] [--runs N] [--idle SECONDS] "
                 "[--out FILE]\n",
                 argv0);
    return 2;
}

}  // namespace

// A missed target does not change the exit status; it shows in the table only.
int main(int argc, char** argv) {
    Config config;
    // Read before the options, so that --z38 wins over the environment.
    if (const char* fromEnv = std::getenv("Z38_BINARY")) config.z38 = fromEnv;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Every option takes a value, so one that stands last ends here, as does a lone --help.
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
    // atoi gives 0 for text that is no number, so "--runs abc" is turned away here just like
    // "--runs 0".
    if (config.runs < 1 || config.idleSeconds < 1) return usage(argv[0]);
    try {
        // Declared first so that it outlives the Bench that is given it.
        bench::Supervisor supervisor;
        bench::Bench peers(supervisor, config);
        peers.run();
        const std::string table = peers.report();
        std::fputs(table.c_str(), stdout);
        if (!config.out.empty()) {
            std::ofstream file(config.out);
            file << table;
            // A file that could not be opened fails this test as well. The table has gone to
            // standard output before, so the figures are not lost with it.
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
