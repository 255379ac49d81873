// What a program writes on standard output, run with its arguments as given (no shell reads
// them) and nothing on its standard input.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace apptest {

// The path of the program under test: Z38_BINARY, else this build's.
inline std::string programPath() {
    const char* given = std::getenv("Z38_BINARY");
    return given != nullptr && *given != '\0' ? given : Z38_BINARY_DEFAULT;
}

// `argv[0]` is found on PATH; the result is empty when it cannot be started.
inline std::string outputOf(std::vector<std::string> argv) {
    int ends[2];
    if (::pipe(ends) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (std::string& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        out.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    int status = 0;
    if (spawned == 0) ::waitpid(pid, &status, 0);
    return out;
}

}  // namespace apptest
