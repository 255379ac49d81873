// The real program on an 80x25 pseudo-terminal: the main window as a user meets it at start,
// its menu by keyboard and mouse, and every way out leaving the terminal as it was.
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/fixtures.h"
#include "e2e/harness.h"
#include "e2e/main_window.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

bool blank(const std::string& row) {
    // An empty row counts as blank too, since nothing other than a space is found in it.
    return row.find_first_not_of(' ') == std::string::npos;
}

class MainWindow : public testing::Test {
protected:
    void SetUp() override {
        binary_ = programPath();
        if (!fs::exists(binary_)) {
            // Skipping in SetUp keeps the test body from running, so a missing binary shows as
            // skipped tests rather than failed ones.
            GTEST_SKIP() << "the program is not built (Z38_BINARY=" << binary_ << ")";
        }
    }

    // Returns without waiting for any output, so a caller must wait for the screen it needs before
    // reading cells. Every session from one test shares the fixture's scratch directory.
    std::unique_ptr<PtySession> start(int columns = 80, int rows = 25) {
        PtyOptions options;
        options.program = binary_;
        options.workingDirectory = dir_.path();
        options.columns = columns;
        options.rows = rows;
        return std::make_unique<PtySession>(options);
    }

    // Started and fully painted, with the screen as it stood then.
    std::unique_ptr<PtySession> startPainted() {
        auto s = start();
        auto painted = s->waitFor([&] { return mainWindowComplete(*s); }, kDefaultTimeout,
                                  "the complete main window");
        // This function returns a value, so it cannot use a fatal ASSERT. The failure is only
        // recorded and the session still returned, which is why tests check HasFailure() before
        // they rely on the screen.
        if (!painted) ADD_FAILURE() << painted.message();
        initial_ = snapshot(*s);
        return s;
    }

    std::string binary_;
    // As a fixture member it outlives the sessions held by a test body, so the directory is still
    // there while their programs run.
    apptest::ScratchDir dir_{"z38-e2e-"};  // no save file to find
    // Filled by startPainted() and compared with later snapshots. Cells lie row after row, 80 to a
    // row, so (x, y) is at y * 80 + x.
    ScreenCells initial_;
};

std::vector<Cell> cellsOf(const PtySession& s, Position at, int length) {
    std::vector<Cell> cells;
    // The length counts cells, not bytes, and the run stays on one row; going past the right edge
    // throws from cell().
    for (int x = at.x; x < at.x + length; ++x)
        cells.push_back(s.cell(x, at.y));
    return cells;
}

// A wait on a screen that never comes ends as soon as the program sits waiting for input, at
// any build's speed, and says so: not after its whole timeout.
TEST_F(MainWindow, AWaitOnAnIdleProgramEndsSayingItWaitsForInput) {
    auto s = startPainted();
    // The limit is far longer than the test should take. The message is what proves that the wait
    // ended because the program was idle, not because time ran out.
    const auto shown = s->waitForText("never on any screen", std::chrono::minutes(10));
    ASSERT_FALSE(shown);
    EXPECT_NE(std::string(shown.message()).find("sat waiting for input"), std::string::npos)
        << shown.message();
    // Waiting for an exit has to give up on an idle program in the same way, returning no status
    // while the program still runs.
    EXPECT_EQ(s->waitExit(std::chrono::minutes(10)), std::nullopt);
    EXPECT_TRUE(s->running());
    s->press(Key::CtrlF4);
    EXPECT_EQ(s->waitExit(), 0);
}

TEST_F(MainWindow, StartsOnTheBlueDesktopWithAnActiveMagentaTitleBar) {
    auto s = startPainted();
    ASSERT_FALSE(HasFailure());

    const Cell desktop = textModeCell(kDesktopFill, 7, 1);
    for (int x = 0; x < 80; ++x) {
        ASSERT_EQ(s->cell(x, 0), desktop) << "row 0, column " << x;
        ASSERT_EQ(s->cell(x, 24), desktop) << "row 24, column " << x;
    }
    for (int y = 1; y <= 23; ++y) {
        // The frame covers columns 2-77, which leaves two desktop columns on either side.
        for (int x : {0, 1, 78, 79})
            ASSERT_EQ(s->cell(x, y), desktop) << x << ", " << y;
    }

    auto title = s->find("BOMBER:");
    ASSERT_TRUE(title) << s->dump();
    EXPECT_EQ(title->y, 1);
    // The seven cells of "BOMBER:" end at x + 6. The frame is 76 wide, leaving 69 cells to share,
    // so perfect centring is impossible: a title at column 36 has 34 before it and 35 after, hence
    // the tolerance of 1.
    int before = title->x - kMainLeft;
    int after = kMainRight - (title->x + 6);
    EXPECT_LE(std::abs(before - after), 1) << "title not centred: " << s->rowText(1);
    EXPECT_EQ(s->cell(3, 1), textModeCell("\u25a0", 15, 5)) << "control box";
    for (int x = kMainLeft; x <= kMainRight; ++x) {
        EXPECT_EQ(s->cell(x, 1).bg, ansiFromTextMode(5)) << "title bar column " << x;
    }
    for (const Cell& c : cellsOf(*s, *title, 7))
        EXPECT_EQ(c.fg, ansiFromTextMode(15)) << c;
    // The corners are left out because they hold other glyphs than the horizontal line.
    for (int x = kMainLeft + 1; x < kMainRight; ++x) {
        EXPECT_EQ(s->cell(x, kMainBottom), textModeCell("\u2500", 15, 5))
            << "the active window's frame line, column " << x;
    }

    auto file = s->find("File");
    auto view = s->find("View");
    ASSERT_TRUE(file && view) << s->dump();
    EXPECT_EQ(file->y, 2);
    EXPECT_EQ(view->y, 2);
    EXPECT_LT(file->x, view->x);
    // Each cell is compared with its own glyph, so only the colours are tested here; find() has
    // already matched the letters.
    for (const Cell& c : cellsOf(*s, *file, 4))
        EXPECT_EQ(c, textModeCell(c.glyph, 0, 7));
    for (const Cell& c : cellsOf(*s, *view, 4)) {
        EXPECT_EQ(c, textModeCell(c.glyph, 8, 7)) << "View is disabled until a file is loaded";
    }

    for (int y = 3; y < kMainBottom; ++y) {
        for (int x = kMainLeft + 1; x < kMainRight; ++x) {
            ASSERT_EQ(s->cell(x, y).glyph, " ") << "the inner area is empty: " << x << ", " << y;
            ASSERT_EQ(s->cell(x, y).bg, ansiFromTextMode(7)) << x << ", " << y;
        }
    }
    EXPECT_TRUE(s->modes().altScreen);
    EXPECT_TRUE(s->modes().mouseReporting);
}

// Where the File drop-down is, once it is fully drawn: "Open", "Delete", "About", a separator
// and "Exit", one below the other under "File".
std::optional<Position> fileDropDown(const PtySession& s) {
    // Everything is measured from "Open". A drop-down that is missing or half drawn gives no value
    // rather than a failure, so this can serve as a wait condition and be polled while the program
    // paints.
    auto file = s.find("File");
    auto open = s.find("Open");
    // "Open" must be below the bar and start within two columns of "File", which allows for the
    // drop-down's border and padding.
    if (!file || !open || open->y <= file->y || std::abs(open->x - file->x) > 2) {
        return std::nullopt;
    }
    auto below = [&](const char* text, int dy) {
        auto at = s.find(text);
        // find() returns the first match on the screen, so an item counts only if its first
        // appearance is exactly in this column and row. With "Open" on row 4, "Delete" must be on
        // 5, "About" on 6 and "Exit" on 8, with the separator on 7.
        return at && *at == Position{open->x, open->y + dy};
    };
    bool separator = s.cell(open->x, open->y + 3).glyph == "\u2500";
    if (below("Delete", 1) && below("About", 2) && separator && below("Exit", 4)) return open;
    return std::nullopt;
}

// The parameter is the key that opens the drop-down once F10 has made the bar active.
class OpenFileMenuByKey : public MainWindow, public testing::WithParamInterface<Key> {};

TEST_P(OpenFileMenuByKey, F10HighlightsFileAndEscClosesOneLevelAtATime) {
    auto s = startPainted();
    ASSERT_FALSE(HasFailure());
    Position file = *s->find("File");
    const std::vector<Cell> plain = cellsOf(*s, file, 4);

    s->press(Key::F10);
    // The word stays the same, so a difference between the cells means its colours changed.
    // Comparing with the earlier cells avoids fixing the highlight's colours in the test.
    ASSERT_TRUE(s->waitFor([&] { return cellsOf(*s, file, 4) != plain; }, kDefaultTimeout,
                           "\"File\" highlighted"));
    const std::vector<Cell> highlighted = cellsOf(*s, file, 4);
    EXPECT_EQ(snapshot(*s).size(), initial_.size());

    s->press(GetParam());
    ASSERT_TRUE(s->waitFor([&] { return fileDropDown(*s).has_value(); }, kDefaultTimeout,
                           "the File drop-down"));

    s->press(Key::Esc);
    // "Delete" stands for the whole drop-down, as the start screen does not contain it.
    ASSERT_TRUE(
        s->waitFor([&] { return !s->find("Delete"); }, kDefaultTimeout, "the drop-down closed"));
    EXPECT_EQ(cellsOf(*s, file, 4), highlighted) << "the bar stays active\n" << s->dump();

    s->press(Key::Esc);
    // The second Esc must undo everything F10 did: the whole screen is compared, glyphs and
    // colours, not just the word "File".
    ASSERT_TRUE(s->waitFor([&] { return snapshot(*s) == initial_; }, kDefaultTimeout,
                           "the screen as it was at start"));
    EXPECT_TRUE(s->running());
}

// The key names become the test name suffixes, which GoogleTest limits to letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(EnterAndDown, OpenFileMenuByKey, testing::Values(Key::Enter, Key::Down),
                         [](const auto& p) { return std::string(keyName(p.param)); });

TEST_F(MainWindow, FileExitByMouseEndsTheProgram) {
    auto s = startPainted();
    ASSERT_FALSE(HasFailure());
    Position file = *s->find("File");
    s->click(file.x + 1, file.y);
    ASSERT_TRUE(s->waitFor([&] { return fileDropDown(*s).has_value(); }, kDefaultTimeout,
                           "the File drop-down"));
    // The wait has just found "Exit" in its place, so the optional holds a value here.
    Position exit = *s->find("Exit");
    s->click(exit.x, exit.y);
    expectEndedCleanly(*s);
}

TEST_F(MainWindow, FileExitByKeysEndsTheProgram) {
    auto s = startPainted();
    ASSERT_FALSE(HasFailure());
    s->press(Key::F10);
    // Enter follows F10 without a wait, because the program takes its input in order; only the
    // finished drop-down matters before the arrows are sent.
    s->press(Key::Enter);
    ASSERT_TRUE(s->waitFor([&] { return fileDropDown(*s).has_value(); }, kDefaultTimeout,
                           "the File drop-down"));
    // Open, Delete, About, then Exit: the separator is skipped.
    for (int i = 0; i < 3; ++i)
        s->press(Key::Down);
    s->press(Key::Enter);
    expectEndedCleanly(*s);
}

TEST_F(MainWindow, ViewCannotBeOpenedByMouse) {
    auto s = startPainted();
    ASSERT_FALSE(HasFailure());
    Position view = *s->find("View");
    Position file = *s->find("File");
    const std::vector<Cell> plain = cellsOf(*s, file, 4);
    s->click(view.x + 1, view.y);
    // Input is handled in order: once F10 has shown, the click before it has been dealt with.
    s->press(Key::F10);
    bool viewOpened = false;
    ASSERT_TRUE(s->waitFor(
        [&] {
            // The flag is accumulated over every poll, so a View menu that showed at one poll and
            // was gone by the next still fails the test. Looking only at the final screen would
            // miss it.
            viewOpened |= s->find("Active Crew").has_value() || s->find("Hospital").has_value();
            return cellsOf(*s, file, 4) != plain;
        },
        kDefaultTimeout, "\"File\" highlighted"));
    EXPECT_FALSE(viewOpened) << s->dump();
    // Rows 0-2 are left out because F10 has changed the bar. From row 3 on, each cell must match
    // the start: (5, 3), for example, is entry 245 of the snapshot.
    for (int y = 3; y < 25; ++y) {
        for (int x = 0; x < 80; ++x) {
            ASSERT_EQ(s->cell(x, y), initial_[static_cast<size_t>(y * 80 + x)])
                << "nothing opened below the bar: " << x << ", " << y << "\n"
                << s->dump();
        }
    }
}

TEST_F(MainWindow, ViewCannotBeOpenedByKeys) {
    auto s = startPainted();
    ASSERT_FALSE(HasFailure());
    Position file = *s->find("File");
    const std::vector<Cell> plain = cellsOf(*s, file, 4);
    s->press(Key::F10);
    ASSERT_TRUE(s->waitFor([&] { return cellsOf(*s, file, 4) != plain; }, kDefaultTimeout,
                           "\"File\" highlighted"));
    s->press(Key::Right);
    s->press(Key::Enter);
    // Had Enter opened anything, this Esc would close only that and leave the bar active.
    s->press(Key::Esc);
    bool viewOpened = false;
    ASSERT_TRUE(s->waitFor(
        [&] {
            viewOpened |= s->find("Active Crew").has_value() || s->find("Hospital").has_value();
            // One Esc has to bring back the entire start screen. If a menu were open, the bar
            // would still be highlighted after it and this wait would fail.
            return snapshot(*s) == initial_;
        },
        kDefaultTimeout, "the screen as it was at start"));
    EXPECT_FALSE(viewOpened);
}

class CloseMainWindow : public MainWindow, public testing::WithParamInterface<std::string> {};

TEST_P(CloseMainWindow, EndsTheProgramWithTheTerminalRestored) {
    auto s = startPainted();
    ASSERT_FALSE(HasFailure());
    if (GetParam() == "ControlBoxClick") {
        // Column 3 of row 1 is where the start-up test finds the control box glyph.
        s->click(3, 1);
    } else {
        s->press(Key::CtrlF4);
    }
    expectEndedCleanly(*s);
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseMainWindow, testing::Values("ControlBoxClick", "CtrlF4"));

class EndBySignal : public MainWindow, public testing::WithParamInterface<int> {};

TEST_P(EndBySignal, ActsLikeClosingTheMainWindow) {
    auto s = startPainted();
    ASSERT_FALSE(HasFailure());
    // The signal is sent only after the window is painted, so the program is ended from its normal
    // running state, and the same clean ending is expected as for the menu and the close key.
    s->signal(GetParam());
    expectEndedCleanly(*s);
}

// Each case is named after its signal, so a failure reads SIGTERM or SIGHUP instead of an index.
INSTANTIATE_TEST_SUITE_P(TermAndHup, EndBySignal, testing::Values(SIGTERM, SIGHUP),
                         [](const auto& p) {
                             return p.param == SIGTERM ? std::string("SIGTERM")
                                                       : std::string("SIGHUP");
                         });

// Only the notice is on show: it names the size the program needs and the way out.
bool sizeNotice(const PtySession& s) {
    std::string words;
    for (int y = 0; y < s.rows(); ++y) {
        std::string row = s.rowText(y);
        if (blank(row)) continue;
        const auto first = row.find_first_not_of(' ');
        // Each row is trimmed and joined to the last with one space, so a phrase wrapped by a
        // narrow terminal is still found: "80 x" above "24" becomes "80 x 24".
        words +=
            (words.empty() ? "" : " ") + row.substr(first, row.find_last_not_of(' ') - first + 1);
    }
    // The fill character must be gone as well, otherwise a notice drawn over a remaining desktop
    // would pass.
    return words.find("80 x 24") != std::string::npos &&
           words.find("Ctrl+C") != std::string::npos && words.find("\u2591") == std::string::npos;
}

TEST_F(MainWindow, TooSmallATerminalShowsANoticeUntilResizedBack) {
    auto s = startPainted();
    ASSERT_FALSE(HasFailure());
    s->resize(39, 20);  // a column short of the smallest that shows a part of the screen
    ASSERT_TRUE(s->waitFor([&] { return sizeNotice(*s); }, kDefaultTimeout, "the size notice"));
    s->resize(80, 25);
    ASSERT_TRUE(s->waitFor([&] { return snapshot(*s) == initial_; }, kDefaultTimeout,
                           "the main window repainted as at start"));

    // A second program starts on the small terminal, covering the notice at start as well as after
    // a resize. It has no earlier picture of its own, so growing is checked with
    // mainWindowComplete() rather than a snapshot.
    auto small = start(80, 11);  // a row short of it
    ASSERT_TRUE(small->waitFor([&] { return sizeNotice(*small); }, kDefaultTimeout,
                               "the size notice at start"));
    small->resize(80, 25);
    ASSERT_TRUE(small->waitFor([&] { return mainWindowComplete(*small); }, kDefaultTimeout,
                               "the main window after growing"));
    small->signal(SIGTERM);
    expectEndedCleanly(*small);
}

TEST_F(MainWindow, WorksOn80x24) {
    auto common = start(80, 24);
    ASSERT_TRUE(common->waitFor([&] { return mainWindowComplete(*common); }, kDefaultTimeout,
                                "the main window on 80x24"));
}

// tmux's pane in an 80 x 24 window: the picture less the desktop's first row, cell for cell, and
// the mouse read where the picture stands.
TEST_F(MainWindow, WorksOn80x23WithoutTheDesktopsFirstRow) {
    // This 80x25 session supplies the reference picture for the smaller one, so both programs run
    // side by side.
    auto s = startPainted();
    auto pane = start(80, 23);
    ASSERT_TRUE(pane->waitFor(
        [&] {
            // The title on row 0 and the bottom left corner on row 22 are frame rows 1 and 23,
            // each moved up by one.
            return pane->rowText(0).find("BOMBER:") != std::string::npos &&
                   pane->cell(kMainLeft, 22).glyph == "\u2514";
        },
        kDefaultTimeout, "the main window from the terminal's first row"));
    // The wait above looks at only two places, so the rest of the picture may still be arriving;
    // settling first keeps the comparison from reading a half-painted screen.
    pane->settle();
    // Pane row y must equal full-screen row y + 1: row 0 matches row 1, and the last, 22, matches
    // 23.
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 80; ++x)
            ASSERT_EQ(pane->cell(x, y), s->cell(x, y + 1)) << x << ", " << y << "\n"
                                                           << pane->dump();
    // "File" now stands on row 1 instead of 2. The click opens the menu only if the program moves
    // mouse rows by the same amount as the picture.
    ASSERT_TRUE(pane->clickText("File"));
    ASSERT_TRUE(pane->waitForAll({"Open", "Delete", "About", "Exit"}));
    ASSERT_TRUE(pane->clickText("Exit"));
    EXPECT_EQ(pane->waitExit(), 0) << pane->dump();
}

}  // namespace
}  // namespace e2e
