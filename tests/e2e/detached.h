// The program started as a shell starts a command without a terminal: /dev/null as its input,
// pipes as its standard and error output, in a folder of the test's, away from every print
// spooler the machine has.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

struct Detached {
    std::optional<int> status;  // the exit status, 128 + N for signal N; nothing when killed
    std::string out;
    std::string err;
};

// Where the program's standard output goes.
// Closed: no standard output at all, as the shell's >&- leaves it.
enum class Output { Pipe, ClosedPipe, Full, Closed };

// Runs the program in `dir` with `env` ("NAME=value", later ones winning) over the test's own
// environment, less its spooler choices: the spooler is an address in `dir` where nothing
// answers unless `env` names another. Bounded: a program still running after the timeout is
// killed and reported as a test failure.
Detached runDetached(const std::filesystem::path& dir, const std::vector<std::string>& args,
                     const std::vector<std::string>& env = {}, Output output = Output::Pipe);

}  // namespace e2e
