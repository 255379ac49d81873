// The state-to-error rules of both printers, the text a queue with a driver gets, and the capture
// printer the report tests rely on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "printer/capture_printer.h"
#include "printer/driver_text.h"
#include "printer/parallel_port.h"
#include "printer/print_log.h"
#include "printer/spooler.h"
#include "printer/spooler_states.h"
#include "printer/text_printer.h"
#include "system/error.h"
#include "text/cp437.h"
#include "text/utf8.h"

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
        EXPECT_EQ(printer::spoolerStateError(c.state, c.accepting, c.reasons), c.expected)
            << "state " << c.state << " accepting " << c.accepting << " first reason "
            << (c.reasons.empty() ? "" : c.reasons.front());
    }
}

// Why a queue cannot print, in the line a user reads: the spooler's message, else its reasons
// ("none" is no reason), and the command that starts it again.
TEST(SpoolerState, CauseSaysWhyAndHowTheQueueIsStartedAgain) {
    struct Case {
        printer::QueueState queue;
        std::string cause;
    };
    const std::vector<Case> cases{
        {{stopped, true, {"none"}, ""}, "stopped; `cupsenable office` starts it"},
        {{stopped, true, {"paused"}, "Paused"}, "stopped, Paused; `cupsenable office` starts it"},
        {{stopped, true, {"media-empty-error", "none"}, ""},
         "stopped, media-empty-error; `cupsenable office` starts it"},
        {{idle, false, {"none"}, "Toner"},
         "not accepting jobs, Toner; `cupsaccept office` starts it"},
        {{stopped, false, {}, ""},
         "stopped, not accepting jobs; `cupsenable office` and `cupsaccept office` starts it"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(printer::stateCause(c.queue, "office"), c.cause);
}

// What a job the spooler took has come to.
TEST(SpoolerState, JudgesAJobByItsStateAndItsQueue) {
    using End = printer::JobVerdict::End;
    struct Case {
        int job;
        int queue;
        std::vector<std::string> reasons;
        End end;
        int error;
    };
    const std::vector<Case> cases{
        {3, idle, {"none"}, End::Running, 0},                     // pending
        {5, processing, {"none"}, End::Running, 0},               // printing
        {5, processing, {"media-empty-error"}, End::Running, 0},  // a stale reason
        {9, stopped, {"paused"}, End::Completed, 0},              // printed before the stop
        {5, stopped, {"media-empty-error"}, End::Failed, sys::err::OutOfPaper},
        {3, stopped, {"media-needed"}, End::Failed, sys::err::OutOfPaper},
        {5, stopped, {"media-jam-error"}, End::Failed, sys::err::DeviceFault},
        {5, stopped, {"offline-report"}, End::Failed, sys::err::DeviceFault},
        {6, processing, {"paused"}, End::Failed, sys::err::DeviceFault},
        {4, idle, {"none"}, End::Failed, sys::err::DeviceIoError},  // held
        {7, idle, {"none"}, End::Failed, sys::err::DeviceIoError},  // cancelled
        {8, idle, {"none"}, End::Failed, sys::err::DeviceIoError},  // aborted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("job " + std::to_string(c.job) + " queue " + std::to_string(c.queue) + " " +
                     c.reasons.front());
        const printer::JobVerdict verdict =
            printer::judgeJob({c.job, {}}, {c.queue, true, c.reasons, ""}, "office");
        EXPECT_EQ(verdict.end, c.end);
        EXPECT_EQ(verdict.error, c.error);
    }
}

// A printer whose every job hands over what the test says, for the lines a log makes of it.
class HandingPrinter : public printer::Printer {
public:
    std::vector<printer::PrintJob::Handover> handed;
    bool keptBack = false;

    std::unique_ptr<printer::PrintJob> startJob(const std::string& /*title*/) override {
        return std::make_unique<Job>(*this);
    }

private:
    struct Job : printer::PrintJob {
        explicit Job(const HandingPrinter& from) : printer(from) {}
        void checkReady() override {}
        void writeLine(std::string_view /*text*/) override {}
        void formFeed() override {}
        void close() override {}
        Destination destination() const override { return {.name = "off\x1bice"}; }
        std::vector<Handover> handedOver() const override { return printer.handed; }
        bool keptBack() const override { return printer.keptBack; }
        const HandingPrinter& printer;
    };
};

// What a user reads of where each job went: on standard output as lp says it, on standard error
// a job left to the spooler or a report not sent, and the note below the screen; the spooler's
// names as the shaper gives them.
TEST(PrintLog, SaysWhereEachJobWentInTheLinesAUserReads) {
    const printer::PrintLog::NameShaper shown = [](std::string_view text) {
        std::string out(text);
        if (const auto at = out.find('\x1b'); at != std::string::npos) out.replace(at, 1, "\\e");
        return out;
    };
    const std::string queue = "off\x1bice";
    struct Case {
        std::vector<printer::PrintJob::Handover> handed;
        bool keptBack;
        std::vector<std::string> sent;
        std::vector<std::string> waiting;
        std::vector<std::string> notSent;
        std::string note;
    };
    const std::vector<Case> cases{
        {{{queue, 12, false}},
         false,
         {"request id is off\\eice-12"},
         {},
         {},
         "Printed on off\\eice (job 12)"},
        {{{queue, 12, true}},
         false,
         {"request id is off\\eice-12"},
         {"off\\eice-12 has not printed yet; it stays in the queue, and the spooler prints it in "
          "its turn"},
         {},
         "Sent to off\\eice (job 12); it waits in the queue"},
        {{{"/dev/lp0", 0, false}}, false, {"sent to /dev/lp0"}, {}, {}, "Printed on /dev/lp0"},
        {{},
         true,
         {},
         {},
         {"nothing sent to off\\eice: the report holds nothing but empty lines"},
         "Nothing sent to off\\eice: the report holds nothing but empty lines"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.note);
        HandingPrinter printer;
        printer.handed = c.handed;
        printer.keptBack = c.keptBack;
        printer::PrintLog log(printer);
        log.startJob("report")->close();
        EXPECT_EQ(log.sentLines(shown), c.sent);
        EXPECT_EQ(log.waitingLines(shown), c.waiting);
        EXPECT_EQ(log.keptBackLines(shown), c.notSent);
        EXPECT_EQ(log.note(shown), c.note);
        log.clear();
        EXPECT_EQ(log.note(shown), "");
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
        EXPECT_EQ(printer::portStatusError(c.status), c.expected)
            << "status 0x" << std::hex << c.status;
    }
}

TEST(DriverText, OnlyTheSchedulersRawLabelMeansBytesPassUnchanged) {
    EXPECT_TRUE(printer::passesBytesUnchanged("Local Raw Printer"));
    for (const char* other : {"Generic PDF Printer", "HP LaserJet 4000 Series, driverless",
                              "Local Printer Class", "Remote Printer", "", "local raw printer"}) {
        EXPECT_FALSE(printer::passesBytesUnchanged(other)) << other;
    }
    EXPECT_FALSE(printer::passesBytesUnchanged(nullptr));
}

TEST(DriverText, LinesReadAsOnTheScreenAndNoSaveByteActsOnTheLinePrinter) {
    struct Case {
        std::string cp437;
        std::string utf8;  // for a queue with a driver, without the line end
        std::string raw;   // for a line printer, without the CR LF
    };
    const std::vector<Case> cases{
        {"", "", ""},
        {"         RANK/NAME: Sergeant Anselm M\x81hlbauer",
         "         RANK/NAME: Sergeant Anselm M\u00fchlbauer",
         "         RANK/NAME: Sergeant Anselm M\x81hlbauer"},
        {"Hugo Stra\xE1"
         "er",
         "Hugo Stra\u00dfer",
         "Hugo Stra\xE1"
         "er"},
        {"Cl\x82ment Dar\xA4o \x8E\x8F\x90", "Cl\u00e9ment Dar\u00f1o \u00c4\u00c5\u00c9",
         "Cl\x82ment Dar\xA4o \x8E\x8F\x90"},
        // NUL is a blank, as on the screen.
        {"Bo\0\0Ball"s, "Bo  Ball", "Bo  Ball"},
        // A name's control bytes and DEL are their symbols in text and blanks on a line
        // printer: never a line end, a page or an escape sequence.
        {"a\rb\nc\fd", "a\u266ab\u25d9c\u2640d", "a b c d"},
        {"\x1b(s3B\x1b&l0O", "\u2190(s3B\u2190&l0O", " (s3B &l0O"},
        {"\x01\x07\x09\x1b\x1f\x7f", "\u263a\u2022\u25cb\u2190\u25bc\u2302", "      "},
        {"\xb3\xc4\xdb\xff", "\u2502\u2500\u2588\u00a0", "\xb3\xc4\xdb\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.cp437));
        EXPECT_EQ(printer::textLine(c.cp437), c.utf8 + "\r\n");
        EXPECT_EQ(printer::textLine(c.cp437, "\n"), c.utf8 + "\n");
        EXPECT_EQ(printer::rawLine(c.cp437), c.raw + "\r\n");
    }
}

// Printable ASCII is copied in runs and every other byte looked up: each byte value, at every
// place of lines long and short, reads as it does alone.
TEST(DriverText, EveryByteReadsTheSameAtEveryPlaceOfALine) {
    const auto alone = [](unsigned char byte) {
        std::string utf8;
        text::appendUtf8(utf8, byte == 0 ? U' ' : text::cp437ToUnicode(byte));
        return utf8;
    };
    for (int value = 0; value < 256; ++value) {
        const auto byte = static_cast<unsigned char>(value);
        for (const std::size_t length : {1U, 7U, 8U, 9U, 15U, 16U, 17U, 23U}) {
            for (std::size_t at = 0; at < length; ++at) {
                std::string cp437(length, 'x');
                cp437[at] = static_cast<char>(byte);
                const std::string expected =
                    std::string(at, 'x') + alone(byte) + std::string(length - at - 1, 'x');
                ASSERT_EQ(printer::textLine(cp437, "\n"), expected + "\n")
                    << "byte " << value << " at " << at << " of " << length;
            }
        }
    }
}

TEST(TextPrinter, PrintsOntoTheEndOfThePaperItIsGiven) {
    for (const auto form :
         {printer::TextPrinter::Form::Utf8, printer::TextPrinter::Form::LinePrinter}) {
        std::string paper = "before|";
        {
            printer::TextPrinter printer(form, paper);
            const std::unique_ptr<printer::PrintJob> job = printer.startJob("title");
            job->writeLine("M\x81ller\x07");
            job->formFeed();
            job->close();
            EXPECT_EQ(&printer.text(), &paper);
        }
        EXPECT_EQ(paper, form == printer::TextPrinter::Form::Utf8 ? "before|M\u00fcller\u2022\n\f\n"
                                                                  : "before|M\x81ller \r\n\f\r\n");
    }
}

TEST(DriverText, LineEndsAndFormFeedsAreSentOnlyAheadOfText) {
    printer::DriverText text;
    std::string sent;
    auto line = [&](std::string_view l) { sent += text.line(l); };
    auto formFeed = [&] { sent += text.formFeed(); };
    line("");
    EXPECT_EQ(sent, "") << "held until text follows";
    line("one");
    formFeed();
    EXPECT_EQ(sent, "\r\none\r\n\f");
    line("");
    line("");
    EXPECT_EQ(sent, "\r\none\r\n\f") << "held while only line ends follow";
    line("two");
    EXPECT_EQ(sent, "\r\none\r\n\f\r\n\r\n\r\ntwo\r\n") << "sent whole once text follows";
    formFeed();
    line("");
    EXPECT_EQ(sent, "\r\none\r\n\f\r\n\r\n\r\ntwo\r\n\f");
    EXPECT_EQ(text.finish(), "") << "nothing after the last form feed";
    line("three");
    line("");
    EXPECT_EQ(text.finish(), "\r\n") << "a page that does not end keeps its line ends";

    // A job that starts again holds nothing from before; one of line ends and form feeds alone
    // (an empty hospital, page breaks on) sends nothing at all.
    text.reset();
    sent.clear();
    line("");
    formFeed();
    line("");
    EXPECT_EQ(sent, "");
    EXPECT_EQ(text.finish(), "");
    line("");
    formFeed();
    line(" ");
    EXPECT_EQ(sent, "\r\n\f\r\n \r\n") << "a blank is text";
}

TEST(CapturePrinter, KeepsBytesPerJobAndFailsWhereTold) {
    printer::CapturePrinter printer;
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
