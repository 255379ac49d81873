// Permission checks as an ordinary user. Tests run as root in CI, and root passes every
// permission check, so the checks that need an ordinary user run in a child process that has
// become user nobody.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>

namespace testsupport {

inline constexpr uid_t kNobody = 65534;

// Runs `checks` as an ordinary user and says whether they all held: in a child process that has
// become nobody when this process is root, else right here. GoogleTest expectations inside
// `checks` report as usual (the child's on its own output); any failure makes the result false.
inline bool passesAsOrdinaryUser(const std::function<void()>& checks) {
    if (::geteuid() != 0) {
        const bool before = testing::Test::HasFailure();
        checks();
        return before == testing::Test::HasFailure();
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) ::_exit(2);
        checks();
        std::fflush(nullptr);
        ::_exit(testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace testsupport
