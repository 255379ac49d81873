// The print commands on a parallel port that stops taking data: a FIFO stands in for /dev/lp0
// (written without status checks, like an adapter that has none), shrunk to one page and never
// read, so the port takes the first few reports and then nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <string>

#include "app/program.h"
#include "app/scratch_dir.h"
#include "crew/record_builder.h"
#include "forms/headless.h"
#include "printer/parallel_port.h"
#include "reports/report.h"
#include "text/cp437.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using forms::Key;

constexpr auto kPortTimeout = 300ms;

crew::CrewTable crewOfTen() {
    std::array<crew::CrewRecord, 20> e;
    for (int k = 1; k <= 20; ++k)
        e[static_cast<std::size_t>(k - 1)] =
            crewtest::RecordBuilder().name("Man " + std::to_string(k)).missions(k);
    return crew::CrewTable(e);
}

struct StalledPort : ::testing::Test {
    apptest::ScratchDir dir{"z38stall."};
    std::string fifo = dir.file("lp0");
    int reader = -1;
    forms::HeadlessBackend backend;
    printer::ParallelPortPrinter printer{fifo, kPortTimeout};
    app::Program program{backend, printer, dir.path()};

    void SetUp() override {
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
        // One page: the first five or so member reports fit, the rest waits for a reader.
        ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
        ASSERT_TRUE(program.LoadDialogs());
        program.crewTable = crewOfTen();
        program.frmMainMenu.setCaption("BOMBER: " + text::fromCp437("Stuck"));
        program.frmMainMenu.mnuView.setEnabled(true);
    }
    void TearDown() override {
        if (reader >= 0) ::close(reader);
    }

    std::string drain() const {
        std::string got;
        char buffer[4096];
        ssize_t n;
        while ((n = ::read(reader, buffer, sizeof buffer)) > 0)
            got.append(buffer, static_cast<std::size_t>(n));
        return got;
    }

    // Confirms the question, then expects exactly `count` printer error boxes with `text`; a
    // further box would wait on an empty script and fail the test.
    void answer(const std::string& question, int count, const std::string& text) {
        backend
            .then([this, question] {
                EXPECT_TRUE(forms::findText(backend.screen(), question)) << question;
            })
            .key(Key::Enter);
        for (int i = 0; i < count; ++i) {
            backend
                .then([this, text, i] {
                    EXPECT_TRUE(forms::findText(backend.screen(), text)) << "box " << i + 1 << "\n"
                                                                         << backend.screen().text();
                })
                .key(Key::Enter);
        }
    }
};

TEST_F(StalledPort, PrintAllWaitsOnceAndShowsOneMessage) {
    answer("Print All Crew Members?", 1, "Cannot print. Error= 24");
    const auto started = Clock::now();
    reports::printAll(program.reportInput());
    const auto took = Clock::now() - started;
    EXPECT_TRUE(backend.scriptEmpty());
    // One wait for the port, not one per member report and one more for the command's lines.
    EXPECT_LT(took, 3 * kPortTimeout);
    const std::string sent = drain();
    EXPECT_GT(sent.size(), 2000u) << "the port took nothing before it stalled";
    EXPECT_TRUE(sent.starts_with("\r\n       ACTIVE CREW:\r\n"));

    // The next command asks the port again, and a port that takes data again prints it whole.
    ASSERT_GT(::fcntl(reader, F_SETPIPE_SZ, 65536), 0);
    answer("Print Active Crew Members?", 0, "");
    reports::printActive(program.reportInput());
    EXPECT_TRUE(backend.scriptEmpty());
    const std::string again = drain();
    int reports = 0;
    for (auto at = again.find("POSITION: "); at != std::string::npos;
         at = again.find("POSITION: ", at + 1))
        ++reports;
    EXPECT_EQ(reports, 10);
}

TEST_F(StalledPort, StallOnACommandsOwnLineEndsItWithOneMessage) {
    // Fill the page from outside, so that the command's first line already finds no room.
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    const std::string filler(4096, 'x');
    while (::write(writer, filler.data(), filler.size()) > 0) {
    }
    ::close(writer);
    answer("Print Entire Hospital?", 1, "Cannot print. Error= 24");
    reports::printHospital(program.reportInput());
    EXPECT_TRUE(backend.scriptEmpty());
    EXPECT_EQ(drain(), filler);
}

}  // namespace
