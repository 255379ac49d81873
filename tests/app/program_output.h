// What a program writes on standard output and the status it ends with, run with its arguments
// as given (no shell reads them) and nothing on its standard input.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace apptest {

// The path of the program under test: Z38_BINARY, else this build's.
inline std::string programPath() {
    const char* given = std::getenv("Z38_BINARY");
    return given != nullptr && *given != '\0' ? given : Z38_BINARY_DEFAULT;
}

struct Ran {
    int status = -1;  // the exit status; -1 when it was not started or did not exit
    std::string out;
};

// `argv[0]` is found on PATH.
inline Ran run(std::vector<std::string> argv) {
    Ran ran;
    int ends[2];
    if (::pipe(ends) != 0) return ran;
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
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) > 0;)
        ran.out.append(buffer, static_cast<std::size_t>(n));
    ::close(ends[0]);
    int status = 0;
    if (spawned == 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        ran.status = WEXITSTATUS(status);
    return ran;
}

// What `argv` writes on standard output; empty when it cannot be started.
inline std::string outputOf(std::vector<std::string> argv) {
    return run(std::move(argv)).out;
}

}  // namespace apptest
