// Every file descriptor the process may still open but `spare`, taken for the life of the object
// under a limit lowered for the while, so that an open beyond them fails with EMFILE as it does
// in a process that has run out.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

namespace testsupport {

class DescriptorsTaken {
public:
    explicit DescriptorsTaken(int spare = 0) {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        low.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 256);
        setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            taken_.push_back(fd);
        for (; spare > 0 && !taken_.empty(); --spare) {
            close(taken_.back());
            taken_.pop_back();
        }
    }
    ~DescriptorsTaken() {
        for (const int fd : taken_)
            close(fd);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }
    DescriptorsTaken(const DescriptorsTaken&) = delete;
    DescriptorsTaken& operator=(const DescriptorsTaken&) = delete;

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

}  // namespace testsupport
