/*
 * Forks the program under test with its three standard streams redirected, then gathers its output
 * and exit status in the parent. Everything the child needs is built before the fork, so the child
 * only rewires descriptors, changes folder, sets its environment and execs. The parent drains both
 * pipes together, since a child blocked on a full one would never finish the other, and only then
 * reaps it. One deadline bounds both the reading and the waiting.
 */
#include "e2e/detached.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <string_view>
#include <system_error>
#include <thread>

#include "e2e/fixtures.h"
#include "e2e/harness.h"

extern char** environ;

namespace e2e {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// The default spooler goes in first and the caller's entries last, so a CUPS_SERVER in env
// replaces the one under dir when the child applies them in order.
std::vector<std::string> environmentFor(const fs::path& dir, const std::vector<std::string>& env) {
    std::vector<std::string> assignments = {"CUPS_SERVER=" + (dir / "no-scheduler").string()};
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry = *e;
        if (!entry.starts_with("CUPS_SERVER=") && !entry.starts_with("LPDEST=") &&
            !entry.starts_with("PRINTER=")) {
            assignments.emplace_back(entry);
        }
    }
    assignments.insert(assignments.end(), env.begin(), env.end());
    return assignments;
}

}  // namespace

Detached runDetached(const fs::path& dir, const std::vector<std::string>& args,
                     const std::vector<std::string>& env, Output output) {
    int outPipe[2];
    int errPipe[2];
    // Close-on-exec leaves the program only the dup2 copies on 0, 1 and 2; an inherited read end
    // would keep ClosedPipe from looking closed.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "pipe2");
    }
    // Made absolute because the child changes folder before execv.
    const std::string program = fs::absolute(programPath()).string();
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<std::string> assignments = environmentFor(dir, env);
    // These point into the strings above, so words and assignments must not change from here on.
    std::vector<char*> argv;
    std::vector<char*> envp;
    for (std::string& word : words)
        argv.push_back(word.data());
    for (std::string& assignment : assignments)
        envp.push_back(assignment.data());
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (pid == 0) {
        const int in = open("/dev/null", O_RDONLY);
        // Every write to /dev/full fails with ENOSPC.
        const int out = output == Output::Full ? open("/dev/full", O_WRONLY) : outPipe[1];
        if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(126);
        dup2(in, STDIN_FILENO);
        dup2(out, STDOUT_FILENO);
        dup2(errPipe[1], STDERR_FILENO);
        if (output == Output::Closed) close(STDOUT_FILENO);
        // Later assignments win, as for the shell's NAME=value before a command.
        clearenv();
        for (char** e = envp.data(); *e != nullptr; ++e)
            putenv(*e);
        execv(program.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held a write end, read would never report end of file.
    close(outPipe[1]);
    close(errPipe[1]);
    if (output == Output::ClosedPipe) {
        close(outPipe[0]);
        outPipe[0] = -1;
    }
    Detached result;
    const auto deadline = std::chrono::steady_clock::now() + kDefaultTimeout * timeoutScale();
    // poll skips negative descriptors, so -1 marks a stream as finished.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    while ((fds[0].fd >= 0 || fds[1].fd >= 0) && std::chrono::steady_clock::now() < deadline) {
        // The 100 ms limit lets the loop recheck the deadline when the child is silent.
        if (poll(fds, 2, 100) <= 0) continue;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
            char buffer[65536];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (i == 0 ? result.out : result.err).append(buffer, static_cast<size_t>(n));
            } else {
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(pid, &status, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(5ms);
    }
    if (ended != pid) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        ADD_FAILURE() << "the program did not end";
        return result;
    }
    // An exit status of 3 stays 3; death by SIGABRT (6) gives 134.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

}  // namespace e2e
