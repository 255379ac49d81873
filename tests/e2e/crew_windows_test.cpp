// The crew windows of the real program on a pseudo-terminal, with a sample save file: a crew
// position from the View menu and its report on the printer, the hospital list and a wounded
// man opened from it, and the About window closed every way it can be.
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "app/program_fixture.h"
#include "crew/save_file.h"
#include "e2e/fixtures.h"
#include "e2e/harness.h"
#include "e2e/main_window.h"
#include "reports/report.h"
#include "support/private_cupsd.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;
using testsupport::PrivateCupsd;

// Miss Teaspoon: the Pilot Mort Gallimore lies in hospital (3 missions left) and flies as Ulric
// Penhallow's crew slot; the Ball Turret and Tail Gunners are in hospital too.
const char* const kSample = "TEASPOON.BSG";

// The member report the program must send for the sample, made in this process on a capturing
// printer.
std::string expectedMemberReport(const fs::path& sample, int position, int viewMode) {
    apptest::ProgramFixture f;
    f.startUp();
    f.useSaveImage(readFile(sample));
    reports::PrintMember(f.program.reportInput(), position, viewMode);
    return f.printer.bytes();
}

std::unique_ptr<PtySession> started(PtyOptions options) {
    auto s = std::make_unique<PtySession>(std::move(options));
    EXPECT_TRUE(s->waitFor([&] { return mainWindowComplete(*s); }, kDefaultTimeout,
                           "the complete main window"));
    return s;
}

// File, Open, the sample's name typed into the dialog.
void openSample(PtySession& s) {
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

// Clicks each text in turn once it is on the screen: a menu path, or a button.
void clickThrough(PtySession& s, std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
        ASSERT_TRUE(s.waitForText(text));
        const auto at = s.find(text);
        s.click(at->x + 1, at->y);
    }
}

// The last row of the crew status window that is drawn: the bottom of its buttons.
const char* const kCrewStatBottom = "└───────────┘    ╚";

// Waits until every text is on the screen at once: a window is drawn in more than one write.
testing::AssertionResult waitForAll(PtySession& s, std::initializer_list<const char*> texts) {
    return s.waitFor(
        [&] {
            for (const char* text : texts)
                if (!s.find(text)) return false;
            return true;
        },
        kDefaultTimeout, "the whole window");
}

class CrewWindows : public testsupport::PrivateCupsdTest {
protected:
    void SetUp() override {
        PrivateCupsdTest::SetUp();
        if (IsSkipped()) return;
        if (!fs::exists(programPath())) GTEST_SKIP() << "the program is not built";
    }

    std::unique_ptr<PtySession> start() {
        PtyOptions options;
        options.program = programPath();
        options.workingDirectory = dir_.path();
        addEnvironment(options, cupsd().environment(PrivateCupsd::captureQueue));
        return started(std::move(options));
    }

    SampleDir dir_{"z38-crew-", {kSample}};
};

TEST_F(CrewWindows, PilotShowsHisReplacementAndPrintsHim) {
    const std::size_t before = cupsd().captures().size();
    auto s = start();
    openSample(*s);
    clickThrough(*s, {"View", "Active Crew", "Pilot"});
    // The requested title over the replacement.
    ASSERT_TRUE(waitForAll(*s, {"Crew Statistics", "Pilot - Second Lieutenant Ulric Penhallow",
                                "Replacement", kCrewStatBottom}));
    EXPECT_FALSE(s->find("Mort Gallimore").has_value()) << s->dump();

    const std::string window = s->screenText();
    clickThrough(*s, {"Print"});
    const auto captured = cupsd().waitForCapture(before);
    ASSERT_TRUE(captured.has_value()) << "no job reached the queue\n" << s->dump();
    EXPECT_EQ(*captured, expectedMemberReport(dir_.path() / kSample, 3, 0));
    EXPECT_NE(captured->find("STATUS: Replacement\r\n"), std::string::npos) << *captured;
    EXPECT_TRUE(s->waitFor([&] { return s->screenText() == window; }, kDefaultTimeout,
                           "the window as it was before Print"));

    s->press(Key::Esc);
    ASSERT_TRUE(s->waitFor([&] { return !s->find("Crew Statistics"); }, kDefaultTimeout,
                           "the crew status window closed"));
    EXPECT_TRUE(s->waitFor([&] { return mainWindowComplete(*s); }));
    s->press(Key::CtrlF4);
    EXPECT_EQ(s->waitExit(), 0);
}

TEST_F(CrewWindows, HospitalRowOpensTheWoundedManHimselfAndPrintsHim) {
    const std::size_t before = cupsd().captures().size();
    auto s = start();
    openSample(*s);
    clickThrough(*s, {"View", "Hospital"});
    ASSERT_TRUE(waitForAll(
        *s, {"Missions Left:", "Mort Gallimore", "Quentin Harrowgate", "Thad Crumpacker"}));
    EXPECT_FALSE(s->find("Ulric Penhallow").has_value()) << "replacements are never listed";

    const auto row = s->find("Mort Gallimore");
    s->doubleClick(row->x, row->y);
    ASSERT_TRUE(
        waitForAll(*s, {"Crew Statistics", "Pilot - Captain Mort Gallimore", "Wounded", "Exit"}));

    clickThrough(*s, {"Print"});
    const auto captured = cupsd().waitForCapture(before);
    ASSERT_TRUE(captured.has_value()) << "no job reached the queue\n" << s->dump();
    EXPECT_EQ(*captured, expectedMemberReport(dir_.path() / kSample, 3, 1));
    EXPECT_NE(captured->find("STATUS: Wounded -  3 more missions.\r\n"), std::string::npos)
        << *captured;

    // Back in the hospital window with the row still picked.
    s->press(Key::Esc);
    ASSERT_TRUE(s->waitFor([&] { return !s->find("Crew Statistics"); }, kDefaultTimeout,
                           "the crew status window closed"));
    EXPECT_TRUE(waitForAll(*s, {"Missions Left:", "│Pilot ", "│ 3  │", "Exit"}));
    clickThrough(*s, {"Exit"});
    ASSERT_TRUE(s->waitFor([&] { return !s->find("Missions Left:"); }, kDefaultTimeout,
                           "the hospital window closed"));
    EXPECT_TRUE(s->waitFor([&] { return mainWindowComplete(*s); }));
}

// The main window complete, with the loaded bomber's name and no other window or menu over it.
bool mainWindowEmpty(const PtySession& s) {
    if (!mainWindowComplete(s) || !s.find("BOMBER: Miss Teaspoon")) return false;
    for (int y = kMainTop + 2; y < kMainBottom; ++y) {
        const std::string row = s.rowText(y);
        const std::string inside = "│" + std::string(kMainRight - kMainLeft - 1, ' ') + "│";
        if (row.find(inside) == std::string::npos) return false;
    }
    return true;
}

class AboutWindow : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(programPath())) GTEST_SKIP() << "the program is not built";
    }
    SampleDir dir_{"z38-crew-", {kSample}};
};

TEST_F(AboutWindow, ClosedByEnterByEscAndByAClickOnOk) {
    PtyOptions options;
    options.program = programPath();
    options.workingDirectory = dir_.path();
    auto s = started(std::move(options));
    openSample(*s);
    ASSERT_TRUE(s->waitFor([&] { return mainWindowEmpty(*s); }, kDefaultTimeout,
                           "the main window with nothing over it"));
    const std::string mainWindow = s->screenText();
    const std::pair<const char*, std::function<void()>> closes[] = {
        {"Enter", [&] { s->press(Key::Enter); }},
        {"Esc", [&] { s->press(Key::Esc); }},
        {"click", [&] { clickThrough(*s, {"OK"}); }},
    };
    for (const auto& [how, close] : closes) {
        SCOPED_TRACE(how);
        clickThrough(*s, {"File", "About"});
        ASSERT_TRUE(waitForAll(
            *s, {"Z38 Print Utility", "Version 1.0", "Hollowpine", "1992", "Productions", " OK "}));
        const auto title = s->find("ABOUT");
        ASSERT_TRUE(title.has_value()) << s->dump();
        EXPECT_EQ(*title, (Position{36, 4}));
        EXPECT_EQ(s->cell(13, 4).bg, ansiFromTextMode(9)) << "the light-blue title row";
        close();
        ASSERT_TRUE(s->waitFor([&] { return mainWindowEmpty(*s); }, kDefaultTimeout,
                               "the main window with nothing over it"));
        EXPECT_EQ(s->screenText(), mainWindow);
    }
    s->press(Key::CtrlF4);
    EXPECT_EQ(s->waitExit(), 0);
}

}  // namespace
}  // namespace e2e
