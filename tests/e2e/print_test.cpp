// Printing from the real program on a pseudo-terminal through a private print spooler: the bytes
// that reach a raw queue, the text and pages of a queue with a driver, and what the user sees
// when the queue is stopped, out of paper or gone.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/program_fixture.h"
#include "crew/save_file.h"
#include "e2e/fixtures.h"
#include "e2e/harness.h"
#include "e2e/main_window.h"
#include "reports/report.h"
#include "support/private_cupsd.h"
#include "text/cp437.h"
#include "text/utf8.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testsupport::PrivateCupsd;

const char* const kSample = "TEASPOON.BSG";
// The whole crew in hospital, names with code page 437 letters: 20 member reports in Print All.
const char* const kAccented = "MARMALAD.BSG";

// What the report layer prints for the sample, worked out in this process on a capturing
// printer: a raw queue must deliver exactly these bytes.
std::string expectedBytes(const fs::path& sample, void (*command)(const reports::ReportInput&),
                          bool pageBreak) {
    apptest::ProgramFixture f;
    f.startUp();
    f.useSaveImage(readFile(sample));
    f.program.frmMainMenu.mnuPageBreak.setChecked(pageBreak);
    f.backend.key(forms::Key::Enter);  // the confirmation
    command(f.program.reportInput());
    return f.printer.bytes();
}

// The same report as a queue with a driver must be handed it: each code page 437 character as
// UTF-8, line ends and form feeds as they are, and nothing after the last form feed but text.
std::string asDriverText(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        if (c == '\r' || c == '\n' || c == '\f') {
            out.push_back(c);
        } else {
            text::appendUtf8(out, text::cp437ToUnicode(static_cast<std::uint8_t>(c)));
        }
    }
    if (const auto formFeed = out.rfind('\f');
        formFeed != std::string::npos &&
        out.find_first_not_of("\r\n", formFeed + 1) == std::string::npos) {
        out.resize(formFeed + 1);
    }
    return out;
}

bool validUtf8(const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const text::Decoded d = text::decodeAt(bytes, at);
        if (!d.valid) return false;
        at += d.size;
    }
    return true;
}

// The three commands as the View menu offers them, and the member reports each prints for the
// accented sample (all ten in hospital).
struct Command {
    std::string item;
    std::string question;
    void (*print)(const reports::ReportInput&);
    int members;
};
const std::vector<Command> kCommands = {
    {"Print Active", "Print Active Crew Members?", reports::printActive, 10},
    {"Print Hospital", "Print Entire Hospital?", reports::printHospital, 10},
    {"Print All", "Print All Crew Members?", reports::printAll, 20},
};

class Printing : public testsupport::PrivateCupsdTest {
protected:
    void SetUp() override {
        PrivateCupsdTest::SetUp();
        if (IsSkipped()) return;
        binary_ = programPath();
        if (!fs::exists(binary_)) GTEST_SKIP() << "the program is not built (" << binary_ << ")";
    }

    // The program in the sample's folder, printing to `queue` of the private scheduler, on a
    // terminal of `rows` rows.
    std::unique_ptr<PtySession> start(const std::string& queue, int rows = 25) {
        PtyOptions options;
        options.rows = rows;
        options.program = binary_;
        options.workingDirectory = dir_.path();
        addEnvironment(options, cupsd().environment(queue));
        return started(std::move(options));
    }

    // The program with no scheduler to reach: the socket it is told of does not exist.
    std::unique_ptr<PtySession> startWithoutSpooler() {
        PtyOptions options;
        options.program = binary_;
        options.workingDirectory = dir_.path();
        options.env = {{"CUPS_SERVER", (dir_.path() / "no-scheduler.sock").string()},
                       {"HOME", dir_.path().string()},
                       {"LPDEST", PrivateCupsd::captureQueue},
                       {"PRINTER", PrivateCupsd::captureQueue}};
        return started(std::move(options));
    }

    std::unique_ptr<PtySession> started(PtyOptions options) {
        auto s = std::make_unique<PtySession>(std::move(options));
        EXPECT_TRUE(s->waitFor([&] { return mainWindowComplete(*s); }, kDefaultTimeout,
                               "the complete main window"));
        return s;
    }

    // File, Open, the sample's name typed into the dialog.
    static void openSample(PtySession& s, const std::string& sample = kSample,
                           const std::string& caption = "BOMBER: Miss Teaspoon") {
        s.press(Key::F10);
        s.press(Key::Enter);
        ASSERT_TRUE(s.waitForText("Open"));
        s.press(Key::Enter);
        ASSERT_TRUE(s.waitFor([&] { return s.find("File Name").has_value(); }, kDefaultTimeout,
                              "the file dialog"));
        s.type(sample);
        s.press(Key::Enter);
        ASSERT_TRUE(s.waitForText(caption));
    }

    static void chooseFromView(PtySession& s, const std::string& item) {
        const auto view = s.find("View");
        ASSERT_TRUE(view.has_value()) << s.dump();
        s.click(view->x + 1, view->y);
        ASSERT_TRUE(s.waitForText(item));
        const auto at = s.find(item);
        s.click(at->x + 1, at->y);
    }

    // Confirms the command's question with Enter (OK is the default button).
    static void confirm(PtySession& s, const std::string& question) {
        ASSERT_TRUE(s.waitForText(question));
        EXPECT_TRUE(s.find(" Print ").has_value()) << s.dump();
        s.press(Key::Enter);
    }

    // The one printer error box of a command, closed by OK, and nothing after it.
    static void expectOneError(PtySession& s, const std::string& message) {
        ASSERT_TRUE(s.waitForText(message));
        EXPECT_TRUE(s.find(" Printer Error ").has_value()) << s.dump();
        s.press(Key::Enter);
        ASSERT_TRUE(s.waitFor([&] { return !s.find(message) && !s.find("Printer Error"); },
                              kDefaultTimeout, "the message box gone"));
        // A second box would come at once; give it the time a round trip takes.
        s.pump(std::chrono::milliseconds(300));
        EXPECT_FALSE(s.find("Printer Error").has_value()) << s.dump();
        EXPECT_TRUE(s.find("BOMBER: Miss Teaspoon").has_value()) << s.dump();
    }

    // Each command with Page Break off, then on, from the accented sample to `queue`; `check`
    // gets each job as it came out of the spooler.
    template <class Check>
    void everyCommandTo(const std::string& queue, Check check) {
        std::size_t next = cupsd().captures().size();
        auto s = start(queue);
        openSample(*s, kAccented, "BOMBER: Quiet Marmalade!");
        for (const bool pageBreak : {false, true}) {
            if (pageBreak) chooseFromView(*s, "Page Break");
            for (const Command& command : kCommands) {
                SCOPED_TRACE(command.item + (pageBreak ? " with Page Break" : ""));
                chooseFromView(*s, command.item);
                confirm(*s, command.question);
                const auto job = cupsd().waitForJob(next++, std::chrono::seconds(30));
                ASSERT_TRUE(job.has_value()) << "no job came out of the spooler\n" << s->dump();
                check(command, pageBreak, *job);
            }
        }
        EXPECT_FALSE(s->find("Printer Error").has_value()) << s->dump();
    }

    std::string binary_;
    SampleDir dir_{"z38-print-", {kSample, kAccented}};
};

TEST_F(Printing, RawQueueGetsEveryCommandsCodePageBytesExactly) {
    everyCommandTo(PrivateCupsd::captureQueue,
                   [&](const Command& command, bool pageBreak, const PrivateCupsd::Capture& job) {
                       const std::string expected =
                           expectedBytes(dir_.path() / kAccented, command.print, pageBreak);
                       EXPECT_EQ(job.bytes, expected);
                       if (command.print != reports::printActive) {
                           EXPECT_NE(job.bytes.find("Anselm M\x81hlbauer\r\n"), std::string::npos);
                       }
                       EXPECT_EQ(cupsd().documentFormat(job.job), "text/plain");
                   });
}

TEST_F(Printing, DriverQueueGetsEveryCommandAsUtf8TextOnOneSheetPerMember) {
    if (!PrivateCupsd::driverAvailable()) {
        GTEST_SKIP() << "no PDF driver or filters (Debian packages cups-filters, poppler-utils)";
    }
    everyCommandTo(PrivateCupsd::driverQueue, [&](const Command& command, bool pageBreak,
                                                  const PrivateCupsd::Capture& job) {
        const std::string handed = cupsd().document(job.job);
        EXPECT_TRUE(validUtf8(handed));
        EXPECT_EQ(handed,
                  asDriverText(expectedBytes(dir_.path() / kAccented, command.print, pageBreak)));
        EXPECT_NE(handed.find("ASSIGNED BOMBER: Quiet Marmalade!\r\n"), std::string::npos);
        // Print Active shows the stand-ins; the wounded themselves have the accented names.
        if (command.print != reports::printActive) {
            for (const char* name : {"RANK/NAME: Rank 10 Anselm M\u00fchlbauer\r\n",
                                     "Hugo Stra\u00dfer\r\n", "Dar\u00f1o Pe\u00f1a\r\n"}) {
                EXPECT_NE(handed.find(name), std::string::npos) << name;
            }
        }
        EXPECT_EQ(cupsd().documentFormat(job.job), "text/plain;charset=utf-8");
        const int pages = cupsd().pdfPages(job.bytes);
        if (pageBreak) {
            EXPECT_EQ(pages, command.members) << "one sheet per member, no blank one";
        } else {
            EXPECT_GE(pages, 1);
        }
    });
}

TEST_F(Printing, PrintAllWithPageBreaksReachesTheQueueByteForByte) {
    const std::size_t before = cupsd().captures().size();
    auto s = start(PrivateCupsd::captureQueue);
    openSample(*s);
    chooseFromView(*s, "Page Break");
    chooseFromView(*s, "Print All");
    confirm(*s, "Print All Crew Members?");

    const auto captured = cupsd().waitForCapture(before);
    ASSERT_TRUE(captured.has_value()) << "no job reached the queue\n" << s->dump();
    EXPECT_EQ(*captured, expectedBytes(dir_.path() / kSample, reports::printAll, true));
    // A few lines as the paper shows them, so the comparison above is not with itself alone.
    const std::string t(9, ' ');
    for (const std::string& line : std::vector<std::string>{
             "\r\n       ACTIVE CREW:\r\n", "\r\n       HOSPITAL ROSTER:\r\n",
             "\r\n" + t + "ASSIGNED BOMBER: Miss Teaspoon\r\n",
             "\r\n" + t + "         STATUS: Wounded -  3 more missions.\r\n", "\r\n\f\r\n"}) {
        EXPECT_NE(captured->find(line), std::string::npos) << line;
    }
    EXPECT_TRUE(captured->ends_with("\f\r\n\r\n"));
    EXPECT_EQ(cupsd().captures().size(), before + 1) << "one command, one job";
    EXPECT_FALSE(s->find("Printer Error").has_value()) << s->dump();
}

TEST_F(Printing, StoppedQueueShowsNotOnlineOnceAndSendsNothing) {
    const int jobsBefore = cupsd().jobCount(PrivateCupsd::disabledQueue);
    auto s = start(PrivateCupsd::disabledQueue);
    openSample(*s);
    chooseFromView(*s, "Print Active");
    confirm(*s, "Print Active Crew Members?");
    expectOneError(*s, "Printer is not online!");
    EXPECT_EQ(cupsd().jobCount(PrivateCupsd::disabledQueue), jobsBefore);
}

TEST_F(Printing, QueueOutOfPaperShowsItsOwnMessage) {
    auto s = start(PrivateCupsd::noPaperQueue);
    openSample(*s);
    // The first job goes out; the printer then runs out of paper during it and the queue
    // stops: the command is told, once, and the job is cancelled.
    chooseFromView(*s, "Print Hospital");
    confirm(*s, "Print Entire Hospital?");
    expectOneError(*s, "Printer is out of paper!");
    EXPECT_EQ(cupsd().activeJobCount(PrivateCupsd::noPaperQueue), 0);

    const int jobsBefore = cupsd().jobCount(PrivateCupsd::noPaperQueue);
    chooseFromView(*s, "Print Active");
    confirm(*s, "Print Active Crew Members?");
    expectOneError(*s, "Printer is out of paper!");
    EXPECT_EQ(cupsd().jobCount(PrivateCupsd::noPaperQueue), jobsBefore);
    cupsd().resume(PrivateCupsd::noPaperQueue);
}

// The row below the screen, where a terminal has one, says where a print went or why it could
// not go, until the next key; at 80 x 25 nothing changes. Each job's title names the save file
// and the report.
TEST_F(Printing, WhereAPrintWentIsNotedBelowTheScreenUntilTheNextKey) {
    {
        const std::size_t before = cupsd().captures().size();
        auto s = start(PrivateCupsd::captureQueue, 26);
        openSample(*s);
        chooseFromView(*s, "Print All");
        confirm(*s, "Print All Crew Members?");
        const auto job = cupsd().waitForJob(before);
        ASSERT_TRUE(job.has_value()) << s->dump();
        const std::string note = "Printed on capture (job " + std::to_string(job->job) + ")";
        ASSERT_TRUE(s->waitFor([&] { return s->rowText(25).find(note) != std::string::npos; },
                               kDefaultTimeout, note))
            << s->dump();
        EXPECT_EQ(cupsd().jobName(job->job), "TEASPOON.BSG: all crew");
        s->type("x");  // a key that does nothing here
        ASSERT_TRUE(s->waitForText("Ctrl+G/F1 keys")) << s->dump();
        EXPECT_FALSE(s->find("Printed on").has_value()) << s->dump();
        closeIfRunning(s.get());
    }
    {
        auto s = start(PrivateCupsd::noPaperQueue, 26);
        openSample(*s);
        chooseFromView(*s, "Print Active");
        confirm(*s, "Print Active Crew Members?");
        ASSERT_TRUE(s->waitForAll({" Printer Error ", "Printer is out of paper!"}));
        s->press(Key::Enter);
        ASSERT_TRUE(s->waitFor([&] { return !s->find("Printer Error"); }, kDefaultTimeout,
                               "the message box gone"));
        const std::string row = s->rowText(25);
        EXPECT_NE(row.find("Printer is out of paper! (nopaper-"), std::string::npos) << s->dump();
        EXPECT_NE(row.find("media-empty"), std::string::npos) << s->dump();
        cupsd().resume(PrivateCupsd::noPaperQueue);
        closeIfRunning(s.get());
    }
    {
        // At 80 x 25 the screen after a print is the screen before it.
        auto s = start(PrivateCupsd::captureQueue);
        openSample(*s);
        const std::string before = s->screenText();
        const std::size_t captured = cupsd().captures().size();
        chooseFromView(*s, "Print Active");
        confirm(*s, "Print Active Crew Members?");
        ASSERT_TRUE(cupsd().waitForCapture(captured).has_value());
        ASSERT_TRUE(s->waitFor([&] { return !s->find("Print Active Crew Members?"); }));
        s->pump(std::chrono::milliseconds(300));
        EXPECT_EQ(s->screenText(), before);
        closeIfRunning(s.get());
    }
}

// While the program waits for a printer to finish, the screen is drawn, a resize redraws it and
// Ctrl+C ends the program, the terminal put back.
TEST_F(Printing, WaitingForTheJobTheScreenLivesAndCtrlCQuits) {
    auto s = start(PrivateCupsd::slowQueue);
    openSample(*s);
    chooseFromView(*s, "Print Active");
    confirm(*s, "Print Active Crew Members?");
    ASSERT_TRUE(s->waitFor([&] { return !s->find("Print Active Crew Members?"); }, kDefaultTimeout,
                           "the question gone while the job prints"));
    const auto caption = s->find("BOMBER: Miss Teaspoon");
    ASSERT_TRUE(caption.has_value()) << s->dump();
    s->resize(100, 30);  // ten more columns on either side
    ASSERT_TRUE(s->waitFor(
        [&] {
            const auto moved = s->find("BOMBER: Miss Teaspoon");
            return moved.has_value() && moved->x == caption->x + 10;
        },
        kDefaultTimeout, "the screen in the middle of the larger terminal"))
        << s->dump();
    EXPECT_EQ(cupsd().activeJobCount(PrivateCupsd::slowQueue), 1) << "redrawn while it prints";
    const auto started = std::chrono::steady_clock::now();
    s->send("\x03");
    EXPECT_EQ(s->waitExit(), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
    cupsd().waitForIdle(PrivateCupsd::slowQueue);
}

// The destination named is the one meant: a parallel port, if the machine has one, is not.
TEST_F(Printing, NoSpoolerAtAllShowsNotOnline) {
    auto s = startWithoutSpooler();
    openSample(*s);
    chooseFromView(*s, "Print All");
    confirm(*s, "Print All Crew Members?");
    expectOneError(*s, "Printer is not online!");
}

}  // namespace
}  // namespace e2e
