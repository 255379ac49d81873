// The state-to-error rules of both printers, and the capture printer the report tests rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "printer/capture_printer.h"
#include "printer/parallel_port.h"
#include "printer/spooler.h"
#include "system/error.h"

namespace {

using namespace std::string_literals;

constexpr int idle = 3;
constexpr int processing = 4;
constexpr int stopped = 5;

TEST(SpoolerState, MapsQueueStateToErrorNumber) {
    struct Case {
        int state;
        bool accepting;
        std::vector<std::string> reasons;
        int expected;
    };
    const std::vector<Case> cases{
        {idle, true, {"none"}, 0},
        {processing, true, {"none"}, 0},
        // Left over from a paper-out that the user has fixed: not an error.
        {idle, true, {"media-empty-error"}, 0},
        {processing, true, {"media-needed-warning"}, 0},
        {stopped, true, {"paused"}, sys::err::DeviceFault},
        {stopped, true, {}, sys::err::DeviceFault},
        {stopped, true, {"media-empty-error"}, sys::err::OutOfPaper},
        {stopped, true, {"other", "media-needed"}, sys::err::OutOfPaper},
        {stopped, false, {"media-empty"}, sys::err::OutOfPaper},
        {idle, false, {"none"}, sys::err::DeviceFault},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sys::spoolerStateError(c.state, c.accepting, c.reasons), c.expected)
            << "state " << c.state << " accepting " << c.accepting << " first reason "
            << (c.reasons.empty() ? "" : c.reasons.front());
    }
}

TEST(PortStatus, MapsStatusByteToErrorNumber) {
    struct Case {
        int status;
        int expected;
    };
    // 0x20 paper out (high), 0x10 selected (high), 0x08 error (low).
    const std::vector<Case> cases{
        {0x18, 0},
        {0xd8, 0},  // busy and acknowledge bits do not matter
        {0x38, sys::err::OutOfPaper},
        {0x30, sys::err::OutOfPaper},
        {0x08, sys::err::DeviceFault},  // not selected: off line
        {0x10, sys::err::DeviceFault},  // error line active
        {0x00, sys::err::DeviceFault},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sys::portStatusError(c.status), c.expected)
            << "status 0x" << std::hex << c.status;
    }
}

TEST(CapturePrinter, KeepsBytesPerJobAndFailsWhereTold) {
    sys::CapturePrinter printer;
    auto first = printer.startJob("one");
    first->writeLine("a\0b"s);
    printer.failAtLine(2, sys::err::OutOfPaper);
    first->writeLine("kept");
    try {
        first->writeLine("lost");
        FAIL() << "the second line from failAtLine should fail";
    } catch (const sys::RuntimeError& e) {
        EXPECT_EQ(e.number(), sys::err::OutOfPaper);
    }
    first->writeLine("after");  // a one-shot failure passes
    first->close();

    auto second = printer.startJob("two");
    printer.failFromLine(2, sys::err::DeviceFault);
    second->checkReady();
    second->writeLine("last");
    EXPECT_THROW(second->checkReady(), sys::RuntimeError);  // off line from now on
    EXPECT_THROW(second->writeLine("x"), sys::RuntimeError);
    EXPECT_THROW(second->writeLine("y"), sys::RuntimeError);

    EXPECT_EQ(printer.bytes(), "a\0b\r\nkept\r\nafter\r\nlast\r\n"s);
    const auto jobs = printer.jobs();
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].title, "one");
    EXPECT_TRUE(jobs[0].closed);
    EXPECT_FALSE(jobs[1].closed);
    EXPECT_EQ(printer.linesWritten(), 4);
}

}  // namespace
