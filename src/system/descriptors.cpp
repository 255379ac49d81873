/*
 * Tests for a spare descriptor by opening /dev/null; failures other than EMFILE and ENFILE count
 * as 0.
 */
#include "system/descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace sys {

int descriptorShortage() {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return 0;
    }
    return errno == EMFILE || errno == ENFILE ? errno : 0;
}

}  // namespace sys
