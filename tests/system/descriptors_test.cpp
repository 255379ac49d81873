// Whether the process is out of file descriptors: EMFILE once every one is taken, 0 while one
// can still be had, and the descriptor it opened to tell is given back.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "support/descriptors_taken.h"
#include "system/descriptors.h"

namespace {

int nextFreeDescriptor() {
    const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) ::close(fd);
    return fd;
}

TEST(Descriptors, ShortageIsEmfileOnlyWhenNoneIsLeft) {
    const int before = nextFreeDescriptor();
    EXPECT_EQ(sys::descriptorShortage(), 0);
    EXPECT_EQ(nextFreeDescriptor(), before) << "the descriptor it opened is closed again";
    {
        const testsupport::DescriptorsTaken all;
        EXPECT_EQ(sys::descriptorShortage(), EMFILE);
    }
    {
        const testsupport::DescriptorsTaken allButOne(1);
        EXPECT_EQ(sys::descriptorShortage(), 0);
        EXPECT_EQ(sys::descriptorShortage(), 0) << "and again: nothing was kept open";
    }
}

}  // namespace
