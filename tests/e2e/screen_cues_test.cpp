// What the real program shows a first-time user on a real terminal: F1's box of keys, the
// screen in the middle of a larger terminal with the key hints below it, the cursor on the
// focused control, the focus on every tab stop, NO_COLOR and the C locale.
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "e2e/fixtures.h"
#include "e2e/harness.h"
#include "e2e/main_window.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kF1 = "\x1bOP";

class ScreenCues : public testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(programPath())) GTEST_SKIP() << "the program is not built";
    }

    std::unique_ptr<PtySession> start(PtyOptions options = {}) {
        options.program = programPath();
        options.workingDirectory = dir_.path();
        options.env.emplace_back("CUPS_SERVER", (dir_.path() / "no-scheduler.sock").string());
        return std::make_unique<PtySession>(std::move(options));
    }
    std::unique_ptr<PtySession> startPainted(PtyOptions options = {}) {
        auto s = start(std::move(options));
        EXPECT_TRUE(s->waitFor([&] { return mainWindowComplete(*s); }, kDefaultTimeout,
                               "the complete main window"));
        return s;
    }

    SampleDir dir_{"z38-cues-", {"TEASPOON.BSG", "PRAIRIE.BSG"}};
};

// Clicks each text in turn once it is on the screen, on its second cell.
void clickThrough(PtySession& s, std::initializer_list<const char*> texts) {
    for (const char* text : texts) {
        ASSERT_TRUE(s.clickText(text));
    }
}

void openSample(PtySession& s, const char* name) {
    clickThrough(s, {"File", "Open"});
    ASSERT_TRUE(s.waitForText("File Name"));
    s.type(name);
    s.press(Key::Enter);
    ASSERT_TRUE(
        s.waitFor([&] { return !s.find("File Name"); }, kDefaultTimeout, "the file dialog gone"));
}

// The whole screen stands still: nothing more is drawn.
ScreenCells settled(PtySession& s) {
    s.settle();
    return snapshot(s);
}

TEST_F(ScreenCues, F1ShowsTheKeysAndEscGivesBackEveryCellAndTheCursor) {
    auto s = startPainted();
    const std::pair<const char*, std::function<void()>> situations[] = {
        {"the main window", [] {}},
        {"the File menu", [&] { clickThrough(*s, {"File"}); }},
        {"the file dialog", [&] { clickThrough(*s, {"Open"}); }},
    };
    for (const auto& [where, enter] : situations) {
        SCOPED_TRACE(where);
        enter();
        const ScreenCells before = settled(*s);
        const Position cursor = s->cursor();
        s->send(kF1);
        ASSERT_TRUE(s->waitForAll({" Keys ", "F10", "Ctrl+C", "Ctrl+Z", "Ctrl+L", "Ctrl+F4, \u25a0",
                                   "Esc, Enter or a click closes this box"}));
        s->press(Key::Esc);
        ASSERT_TRUE(s->waitFor([&] { return snapshot(*s) == before; }, kDefaultTimeout,
                               "every cell as before F1"));
        EXPECT_EQ(s->cursor(), cursor);
    }
    // The dialog still has its focus and takes its keys: Esc presses Cancel.
    s->press(Key::Esc);
    EXPECT_TRUE(
        s->waitFor([&] { return !s->find("File Name"); }, kDefaultTimeout, "the dialog cancelled"));
}

// 120 x 35: the 80 x 25 screen stands 20 columns in and 4 rows down, exactly as an 80 x 25
// terminal shows it, with the hints on the row below and nothing else; clicks land on it. The
// terminal's own size wins over the COLUMNS and LINES a shell may have exported.
TEST_F(ScreenCues, LargerTerminalShowsTheScreenInItsMiddleAndClicksLandOnIt) {
    constexpr int kLeft = 20;
    constexpr int kTop = 4;
    constexpr std::string_view kHints = "Ctrl+G/F1 keys  F9/F10 menu  Ctrl+C quit";
    auto reference = startPainted();
    PtyOptions large;
    large.columns = 120;
    large.rows = 35;
    large.env = {{"COLUMNS", "80"}, {"LINES", "25"}};
    auto s = start(large);
    ASSERT_TRUE(s->waitFor(
        [&] {
            return s->rowText(kTop + 1).find("BOMBER:") != std::string::npos &&
                   s->rowText(kTop + 25).find("Ctrl+G/F1 keys  F9/F10 menu  Ctrl+C quit") !=
                       std::string::npos;
        },
        kDefaultTimeout, "the main window in the middle"));
    const ScreenCells expected = settled(*reference);
    s->settle();
    for (int y = 0; y < 35; ++y) {
        for (int x = 0; x < 120; ++x) {
            const Cell c = s->cell(x, y);
            if (x >= kLeft && x < kLeft + 80 && y >= kTop && y < kTop + 25) {
                ASSERT_EQ(c, expected[static_cast<std::size_t>((y - kTop) * 80 + x - kLeft)])
                    << x << ", " << y << "\n"
                    << s->dump();
            } else if (y == kTop + 25 && x >= kLeft + 2 &&
                       x < kLeft + 2 + static_cast<int>(kHints.size())) {
                EXPECT_EQ(c.glyph, std::string(1, kHints[static_cast<std::size_t>(x - kLeft - 2)]));
            } else {
                ASSERT_EQ(c.glyph, " ") << x << ", " << y << "\n" << s->dump();
                ASSERT_TRUE(c.bg == -1 || c.bg == 0) << c << " at " << x << ", " << y;
            }
        }
    }

    // Clicks by the cells the user sees: the menu, an item, a window's button.
    clickThrough(*s, {"File"});
    ASSERT_TRUE(s->waitForText("About"));
    EXPECT_EQ(s->find("Open"), (Position{kLeft + 5, kTop + 4}));
    clickThrough(*s, {"About"});
    ASSERT_TRUE(s->waitForAll({"ABOUT", "Version 1.0", " OK "}));
    EXPECT_EQ(s->find("ABOUT"), (Position{kLeft + 36, kTop + 4}));
    clickThrough(*s, {" OK "});
    ASSERT_TRUE(s->waitFor([&] { return !s->find("ABOUT"); }, kDefaultTimeout, "About closed"));
    // A click in the dark beside the screen reaches nothing.
    s->click(kLeft - 3, kTop + 2);
    s->settle();
    EXPECT_FALSE(s->find("Open"));
    s->press(Key::CtrlF4);
    EXPECT_EQ(s->waitExit(), 0);
}

// The cursor, hidden or not, stands on what has the focus: a screen reader follows it.
TEST_F(ScreenCues, CursorStandsOnTheFocusedControlAndTheHighlightedItem) {
    auto s = startPainted();
    const auto cursorOn = [&](const char* text, int dx) {
        return s->waitFor(
            [&] {
                const auto at = s->find(text);
                return at && s->cursor() == Position{at->x + dx, at->y};
            },
            kDefaultTimeout, std::string("the cursor on \"") + text + "\"");
    };
    s->press(Key::F10);
    EXPECT_TRUE(cursorOn(" File ", 1));
    s->press(Key::Down);
    EXPECT_TRUE(cursorOn("Open ", 0));
    s->press(Key::Down);
    EXPECT_TRUE(cursorOn("Delete", 0));
    s->press(Key::Up);
    s->press(Key::Enter);
    ASSERT_TRUE(s->waitForText("File Name"));
    // The text box: its caret, shown, after the pattern it holds.
    EXPECT_TRUE(
        s->waitFor([&] { return s->modes().cursorVisible; }, kDefaultTimeout, "the caret shown"));
    s->press(Key::Tab);
    EXPECT_TRUE(cursorOn(" OK ", 1));
    EXPECT_FALSE(s->modes().cursorVisible);
    s->press(Key::Tab);
    EXPECT_TRUE(cursorOn(" Cancel ", 1));
    s->press(Key::Tab);  // the file list: its first row, nothing selected yet
    ASSERT_TRUE(cursorOn("PRAIRIE.BSG", 0));
    const Position firstRow = s->cursor();
    s->press(Key::Down);
    s->press(Key::Down);
    EXPECT_TRUE(s->waitFor(
        [&] {
            return s->cursor() == Position{firstRow.x, firstRow.y + 1};
        },
        kDefaultTimeout, "the cursor on the second row"));
    s->press(Key::Esc);
    s->press(Key::CtrlF4);
    EXPECT_EQ(s->waitExit(), 0);
}

// The medal box has the focus when the crew status window opens, and the hospital list when
// the hospital window does: both show it on their frame, black with bright white lines.
TEST_F(ScreenCues, FocusShowsOnTheMedalBoxAndOnAnEmptyHospitalList) {
    auto s = startPainted();
    openSample(*s, "PRAIRIE.BSG");
    const Cell corner = textModeCell("\u250c", 15, 0);
    clickThrough(*s, {"View", "Active Crew", "Pilot"});
    ASSERT_TRUE(s->waitForAll({"Crew Statistics", "Medals"}));
    s->settle();
    // pctMedals: 43, 12 in the window's inner area, which starts at 3, 2.
    EXPECT_EQ(s->cell(46, 14), corner) << s->dump();
    EXPECT_EQ(s->cell(60, 22), textModeCell("\u2500", 15, 0));
    s->press(Key::Tab);  // to Print: the medal box looks as it always did
    ASSERT_TRUE(s->waitFor([&] { return s->cell(46, 14) == textModeCell("\u250c", 0, 7); },
                           kDefaultTimeout, "the medal box without the focus"));
    s->press(Key::Esc);
    clickThrough(*s, {"View", "Hospital"});
    ASSERT_TRUE(s->waitForText("Missions Left:"));
    s->settle();
    // lstHospital: 2, 1 inside the hospital window's inner area at 10, 6; nobody is listed.
    EXPECT_EQ(s->cell(12, 7), corner) << s->dump();
    EXPECT_EQ(s->cell(13, 8).bg, ansiFromTextMode(7)) << "no row looks selected";
    s->press(Key::CtrlF4);
    s->press(Key::CtrlF4);
    EXPECT_EQ(s->waitExit(), 0);
}

TEST_F(ScreenCues, NoColorDrawsInTheTerminalsOwnColours) {
    PtyOptions options;
    options.env.emplace_back("NO_COLOR", "1");
    auto s = startPainted(options);
    s->press(Key::F10);
    ASSERT_TRUE(
        s->waitFor([&] { return s->style(4, 2).bold; }, kDefaultTimeout, "File highlighted"));
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 80; ++x) {
            const Cell c = s->cell(x, y);
            ASSERT_TRUE(c.fg == -1 && c.bg == -1) << c << " at " << x << ", " << y;
        }
    }
    const auto view = s->find("View");
    ASSERT_TRUE(view);
    EXPECT_TRUE(s->style(view->x, view->y).reverse) << "on the menu bar's light ground";
    EXPECT_FALSE(s->style(view->x, view->y).bold) << "disabled: weaker, not stronger";
    EXPECT_TRUE(s->style(20, 10).reverse) << "the window: dark on light";
    EXPECT_FALSE(s->style(0, 0).reverse) << "the desktop: light on dark";
    s->press(Key::F10);
    s->press(Key::CtrlF4);
    EXPECT_EQ(s->waitExit(), 0);

    PtyOptions empty;
    empty.env.emplace_back("NO_COLOR", "");
    auto coloured = startPainted(empty);
    EXPECT_EQ(coloured->cell(20, 1).bg, ansiFromTextMode(5)) << "an empty NO_COLOR is not set";
}

// In the C locale the double line and « » fall back to single lines and <, drawn bold: the
// default button still stands out from the others.
TEST_F(ScreenCues, WithoutUtf8TheDefaultButtonIsBold) {
    PtyOptions options;
    options.env.emplace_back("LANG", "C");
    // One column and row more than the screen: with the alternate character set, libvterm
    // scrolls when ncurses fills the bottom-right cell by repeating a character (REP).
    options.columns = 81;
    options.rows = 26;
    auto s = start(options);  // its desktop is the alternate set's shade, not ░
    ASSERT_TRUE(s->waitForAll({"BOMBER:", "View", "F1 keys"}));
    clickThrough(*s, {"File", "Open"});
    ASSERT_TRUE(s->waitForAll({"File Name", " OK ", " Cancel "}));
    s->settle();
    const auto ok = s->find(" OK ");
    const auto cancel = s->find(" Cancel ");
    ASSERT_TRUE(ok && cancel);
    // Both buttons are 12 wide; their top lines run on the row above the caption.
    for (int dx = 1; dx < 11; ++dx) {
        const int okX = ok->x - 4 + dx;
        const int cancelX = cancel->x - 2 + dx;
        EXPECT_EQ(s->cell(okX, ok->y - 1).glyph, "\u2500") << s->dump();
        EXPECT_TRUE(s->style(okX, ok->y - 1).bold) << "OK, the default, at " << okX;
        EXPECT_FALSE(s->style(cancelX, cancel->y - 1).bold) << "Cancel at " << cancelX;
    }
    s->press(Key::Esc);

    // Delete asks with Cancel the default: « Cancel » bold, < OK > plain.
    clickThrough(*s, {"File", "Delete"});
    ASSERT_TRUE(s->waitForText("File Name"));
    s->type("PRAIRIE.BSG");
    s->press(Key::Enter);
    ASSERT_TRUE(s->waitForAll({"Do you want to Delete PRAIRIE.BSG?", "<   OK   >", "< Cancel >"}));
    s->settle();
    const auto okAt = s->find("<   OK   >");
    const auto cancelAt = s->find("< Cancel >");
    EXPECT_FALSE(s->style(okAt->x, okAt->y).bold);
    EXPECT_TRUE(s->style(cancelAt->x, cancelAt->y).bold);
    EXPECT_TRUE(s->style(cancelAt->x + 9, cancelAt->y).bold);
    s->press(Key::Enter);  // Cancel: nothing is deleted
    ASSERT_TRUE(s->waitFor([&] { return !s->find("Do you want"); }, kDefaultTimeout,
                           "the question answered"));
    EXPECT_TRUE(fs::exists(dir_.path() / "PRAIRIE.BSG"));
    s->press(Key::CtrlF4);
    EXPECT_EQ(s->waitExit(), 0);
}

}  // namespace
}  // namespace e2e
