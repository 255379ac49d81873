// Printing from the real program on a pseudo-terminal through a private print spooler: the bytes
// that reach the queue, and what the user sees when the queue is stopped, out of paper or gone.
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
#include "print/report.h"
#include "support/private_cupsd.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testsupport::PrivateCupsd;

const char* const kSample = "TEASPOON.BSG";

// What the report layer prints for the sample, worked out in this process on a capturing
// printer: the spooler must deliver exactly these bytes.
std::string expectedPrintAll(const fs::path& sample, bool pageBreak) {
    apptest::ProgramFixture f;
    f.startUp();
    f.useSaveImage(readFile(sample));
    f.program.frmMainMenu.mnuPageBreak.setChecked(pageBreak);
    f.backend.key(forms::Key::Enter);  // the confirmation
    print::PrintAll(f.program);
    return f.printer.bytes();
}

class Printing : public testsupport::PrivateCupsdTest {
protected:
    void SetUp() override {
        PrivateCupsdTest::SetUp();
        if (IsSkipped()) return;
        binary_ = programPath();
        if (!fs::exists(binary_)) GTEST_SKIP() << "the program is not built (" << binary_ << ")";
    }

    // The program in the sample's folder, printing to `queue` of the private scheduler.
    std::unique_ptr<PtySession> start(const std::string& queue) {
        PtyOptions options;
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
    static void openSample(PtySession& s) {
        s.press(Key::F10);
        s.press(Key::Enter);
        ASSERT_TRUE(s.waitForText("Open"));
        s.press(Key::Enter);
        ASSERT_TRUE(s.waitFor([&] { return s.find("File Name").has_value(); }, kDefaultTimeout,
                              "the file dialog"));
        s.type(kSample);
        s.press(Key::Enter);
        ASSERT_TRUE(s.waitForText("BOMBER: Miss Teaspoon"));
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

    std::string binary_;
    SampleDir dir_{"z38-print-", {kSample}};
};

TEST_F(Printing, PrintAllWithPageBreaksReachesTheQueueByteForByte) {
    const std::size_t before = cupsd().captures().size();
    auto s = start(PrivateCupsd::captureQueue);
    openSample(*s);
    chooseFromView(*s, "Page Break");
    chooseFromView(*s, "Print All");
    confirm(*s, "Print All Crew Members?");

    const auto captured = cupsd().waitForCapture(before);
    ASSERT_TRUE(captured.has_value()) << "no job reached the queue\n" << s->dump();
    EXPECT_EQ(*captured, expectedPrintAll(dir_.path() / kSample, true));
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
    // The first job goes out; the printer then runs out of paper and the queue stops.
    chooseFromView(*s, "Print Hospital");
    confirm(*s, "Print Entire Hospital?");
    ASSERT_TRUE(cupsd().waitForStopped(PrivateCupsd::noPaperQueue)) << s->dump();
    EXPECT_FALSE(s->find("Printer Error").has_value()) << s->dump();

    const int jobsBefore = cupsd().jobCount(PrivateCupsd::noPaperQueue);
    chooseFromView(*s, "Print Active");
    confirm(*s, "Print Active Crew Members?");
    expectOneError(*s, "Printer is out of paper!");
    EXPECT_EQ(cupsd().jobCount(PrivateCupsd::noPaperQueue), jobsBefore);
    cupsd().resume(PrivateCupsd::noPaperQueue);
}

TEST_F(Printing, NoSpoolerAtAllShowsNotOnline) {
    if (fs::exists("/dev/lp0")) GTEST_SKIP() << "this machine has a parallel port";
    auto s = startWithoutSpooler();
    openSample(*s);
    chooseFromView(*s, "Print All");
    confirm(*s, "Print All Crew Members?");
    expectOneError(*s, "Printer is not online!");
}

}  // namespace
}  // namespace e2e
