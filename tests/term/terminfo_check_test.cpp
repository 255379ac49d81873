// The terminal's entry looked up before curses starts, with and without a file descriptor to
// spare for reading the database.
#include "term/terminfo_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "support/descriptors_taken.h"

namespace {

TEST(TerminfoLookUp, AKnownTerminalWithoutADescriptorToSpareIsNotCalledUnknown) {
    {
        const testsupport::DescriptorsTaken taken;
        EXPECT_EQ(terminfo::lookUp("xterm-256color", STDERR_FILENO),
                  terminfo::Lookup::OutOfFileDescriptors);
    }
    EXPECT_EQ(terminfo::lookUp("xterm-256color", STDERR_FILENO), terminfo::Lookup::Usable);
    EXPECT_EQ(terminfo::lookUp("no-such-terminal-z38", STDERR_FILENO), terminfo::Lookup::Unknown);
}

}  // namespace
