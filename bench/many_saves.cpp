// Reports of many save files in one command against the least any program reporting on them
// costs: a floor program (bench/report_floor.c) that opens, reads and closes each file and
// writes as many bytes as the report, in the same run. Writes 10,000 distinct saves (and a
// tenth of them, to show the cost grows with the number of files and no faster) into a folder
// under /tmp, then times, turn about, each form of `z38 --report all` (text, JSON, CSV) and the
// floor with that form's bytes, every output to /dev/null, and prints the medians, the ratio to
// the floor, the time per file and the peak memory. The folder goes at the end.
//
//   bench_many_saves [Z38] [RUNS]     defaults: the build's z38, 5 runs
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "figures.h"

namespace {

namespace fs = std::filesystem;

// A folder of `count` distinct saves: the sample TEASPOON.BSG with every crew byte (scores,
// names, medals, ranks, missions, wounds) and the bomber's name drawn afresh for each file.
class SaveFolder {
public:
    explicit SaveFolder(std::size_t count) {
        std::string pattern = "/tmp/z38-bench-saves-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        root_ = pattern;
        std::ifstream in(fs::path(Z38_SOURCE_DIR) / "samples/TEASPOON.BSG", std::ios::binary);
        const std::string base((std::istreambuf_iterator<char>(in)), {});
        if (base.size() != 1214) throw std::runtime_error("samples/TEASPOON.BSG is missing");
        unsigned state = 1;
        const auto next = [&] {
            state = state * 1103515245U + 12345U;
            return static_cast<char>((state >> 16) & 0xFF);
        };
        for (std::size_t i = 0; i < count; ++i) {
            std::string image = base;
            for (std::size_t at = 16; at < image.size(); ++at)
                image[at] = next();
            // Ranks mostly within the table, names mostly letters: the saves a game writes.
            for (std::size_t entry = 0; entry < 20; ++entry) {
                const std::size_t slot = 298 + 46 * entry;
                image[slot + 37] =
                    static_cast<char>(static_cast<unsigned char>(image[slot + 37]) % 10);
                for (std::size_t k = 0; k < 22 && slot + 9 + k < image.size(); ++k)
                    image[slot + 9 + k] = static_cast<char>(
                        'a' + static_cast<unsigned char>(image[slot + 9 + k]) % 26);
            }
            char name[32];
            std::snprintf(name, sizeof name, "/S%05zu.BSG", i);
            files_.push_back(root_ + name);
            std::ofstream(files_.back(), std::ios::binary) << image;
        }
    }
    ~SaveFolder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    SaveFolder(const SaveFolder&) = delete;
    SaveFolder& operator=(const SaveFolder&) = delete;

    // A file name in the folder for a command's output.
    std::string scratch() const { return root_ + "/out"; }

    // The first `count` files.
    std::vector<std::string> files(std::size_t count) const {
        return {files_.begin(), files_.begin() + static_cast<std::ptrdiff_t>(count)};
    }

private:
    std::string root_;
    std::vector<std::string> files_;
};

struct Timed {
    double ms = 0;
};

// One run of a command with its output to `out`: the wall time in milliseconds.
Timed timed(const std::vector<std::string>& argv, const char* out = "/dev/null") {
    std::vector<char*> args;
    std::vector<std::string> copies = argv;
    for (std::string& a : copies)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("cannot start " + argv[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(argv[0] + " " + argv[1] + " failed");
    return {std::chrono::duration<double, std::milli>(end - start).count()};
}

// The command's peak memory in KiB, as /usr/bin/time -f %M tells it. (A child's own figure from
// wait4 would count the benchmark's pages it had before exec.)
long peakKiB(const std::vector<std::string>& argv, const std::string& scratch) {
    std::vector<std::string> measured = {"/usr/bin/time", "-f", "%M", "-o", scratch};
    measured.insert(measured.end(), argv.begin(), argv.end());
    timed(measured);
    std::ifstream in(scratch);
    long kib = 0;
    in >> kib;
    fs::remove(scratch);
    return kib;
}

// How many bytes the command writes.
std::size_t bytesOf(const std::vector<std::string>& argv, const std::string& scratch) {
    timed(argv, scratch.c_str());
    const std::size_t size = fs::file_size(scratch);
    fs::remove(scratch);
    return size;
}

std::vector<std::string> with(std::vector<std::string> command,
                              const std::vector<std::string>& files) {
    command.insert(command.end(), files.begin(), files.end());
    return command;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string z38 = argc > 1 ? argv[1] : Z38_DEFAULT_BINARY;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    constexpr std::size_t kFiles = 10000;
    try {
        const SaveFolder folder(kFiles);
        std::printf(
            "| files | form | floor ms | z38 ms | x floor | us per file | z38 peak KiB |\n");
        std::printf("|---|---|---|---|---|---|---|\n");
        for (const std::size_t count : {kFiles / 10, kFiles}) {
            const std::vector<std::string> files = folder.files(count);
            struct Command {
                const char* label;
                std::vector<std::string> argv;
                std::vector<std::string> floor;
                std::vector<Timed> z38;
                std::vector<Timed> floorRuns;
            };
            std::vector<Command> commands;
            for (const char* form : {"text", "json", "csv"}) {
                std::vector<std::string> command =
                    with({z38, "--report", "all", "--format", form}, files);
                const std::size_t bytes = bytesOf(command, folder.scratch());
                commands.push_back({form,
                                    command,
                                    with({Z38_FLOOR_BINARY, std::to_string(bytes)}, files),
                                    {},
                                    {}});
            }
            for (Command& c : commands) {  // once to warm the page cache
                timed(c.argv);
                timed(c.floor);
            }
            for (int run = 0; run < runs; ++run)
                for (Command& c : commands) {
                    c.floorRuns.push_back(timed(c.floor));
                    c.z38.push_back(timed(c.argv));
                }
            for (const Command& c : commands) {
                std::vector<double> ms;
                std::vector<double> floorMs;
                for (const Timed& t : c.z38)
                    ms.push_back(t.ms);
                for (const Timed& t : c.floorRuns)
                    floorMs.push_back(t.ms);
                const double median = bench::median(ms);
                const double floor = bench::median(floorMs);
                std::printf("| %zu | %s | %.1f | %.1f | %.2f | %.1f | %ld |\n", count, c.label,
                            floor, median, median / floor,
                            1000.0 * median / static_cast<double>(count),
                            peakKiB(c.argv, folder.scratch()));
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_many_saves: %s\n", e.what());
        return 1;
    }
    return 0;
}
