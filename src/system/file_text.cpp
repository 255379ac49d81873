/*
 * Reads a whole file in blocks of 4096 bytes until read gives 0, so it needs no size beforehand:
 * files under /proc report a size of 0.
 */
#include "system/file_text.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace sys {

std::optional<std::string> readFileText(const std::string& path) {
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::nullopt;
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0) {
            text.append(buffer, static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else {
            ::close(fd);
            // Text read before a failure is dropped: all or nothing.
            if (n < 0) return std::nullopt;
            return text;
        }
    }
}

}  // namespace sys
