// Reports of many save files in one command against the least any program reading them costs:
// `cat` of the same files to /dev/null, in the same run. Writes 10,000 distinct saves (and a
// tenth of them, to show the cost grows with the number of files and no faster) into a folder
// under /tmp, then times, turn about, `cat FILES`, `z38 --report all --format json FILES` and
// `z38 --report all FILES`, every output to /dev/null, and prints the medians, the ratio to cat
// and the time per file. The folder goes at the end.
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

    // The first `count` files.
    std::vector<std::string> files(std::size_t count) const {
        return {files_.begin(), files_.begin() + static_cast<std::ptrdiff_t>(count)};
    }

private:
    std::string root_;
    std::vector<std::string> files_;
};

// One run of a command with its output to /dev/null: the wall time in milliseconds.
double timed(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    std::vector<std::string> copies = argv;
    for (std::string& a : copies)
        args.push_back(a.data());
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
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
    return std::chrono::duration<double, std::milli>(end - start).count();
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
        std::printf("| files | command | median ms | min ms | x cat | us per file |\n");
        std::printf("|---|---|---|---|---|---|\n");
        for (const std::size_t count : {kFiles / 10, kFiles}) {
            const std::vector<std::string> files = folder.files(count);
            struct Command {
                const char* label;
                std::vector<std::string> argv;
                std::vector<double> ms;
            };
            std::vector<Command> commands = {
                {"cat", with({"cat"}, files), {}},
                {"--format json", with({z38, "--report", "all", "--format", "json"}, files), {}},
                {"text", with({z38, "--report", "all"}, files), {}},
            };
            for (Command& c : commands)  // once to warm the page cache
                timed(c.argv);
            for (int run = 0; run < runs; ++run)
                for (Command& c : commands)
                    c.ms.push_back(timed(c.argv));
            const double floor = bench::median(commands.front().ms);
            for (const Command& c : commands) {
                const double median = bench::median(c.ms);
                std::printf("| %zu | %s | %.1f | %.1f | %.1f | %.1f |\n", count, c.label, median,
                            bench::minimum(c.ms), median / floor,
                            1000.0 * median / static_cast<double>(count));
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_many_saves: %s\n", e.what());
        return 1;
    }
    return 0;
}
