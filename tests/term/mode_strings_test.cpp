#include "term/mode_strings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "term/signals.h"

namespace {

// The reset a crash writes, byte for byte, and as the C string a signal handler passes on.
TEST(ModeStrings, CrashResetUndoesEveryModeInOrder) {
    const std::string expected = "\x1b[?1006l\x1b[?1000l\x1b[?1049l\x1b[?25h\x1b[0m\r\n";
    EXPECT_EQ(std::string(term::kCrashReset.c_str(), term::kCrashReset.size()), expected);
    EXPECT_EQ(std::strlen(term::SignalHandlers::crashReset()), expected.size());
    EXPECT_EQ(term::SignalHandlers::crashReset(), expected);
}

}  // namespace
