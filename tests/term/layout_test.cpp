#include "term/layout.h"

#include <gtest/gtest.h>

#include <string>

#include "forms/screen.h"

namespace {

TEST(Layout, TheScreenStandsInTheMiddleWithTheHintsBelowIt) {
    struct Case {
        int columns, rows;
        term::Layout expected;
    };
    const Case cases[] = {
        {80, 23, {0, 0, 23, -1, 1}},  // tmux's pane: the first row is cut as well
        {80, 24, {0, 0, 24, -1}},     // the 25th row is cut, no room for hints
        {80, 25, {0, 0, 25, -1}},     // exactly the screen
        {80, 26, {0, 0, 25, 25}},     // one row more: the hints
        {81, 27, {0, 0, 25, 25}},     // odd spares go right and below
        {120, 35, {20, 4, 25, 29}},   // the screen and the hints centred together
        {100, 30, {10, 2, 25, 27}},
    };
    for (const Case& c : cases) {
        const term::Layout l = term::screenLayout(c.columns, c.rows);
        EXPECT_EQ(l, c.expected) << c.columns << " x " << c.rows << ": " << l.left << "," << l.top
                                 << "," << l.rows << "," << l.hintRow;
    }
}

// The notice always fits in what the terminal has, says how to get out when there is room,
// and never cuts a word except as the last resort of a tiny terminal.
TEST(Layout, SizeNoticeFitsEveryTerminalTooSmallForTheScreen) {
    struct Case {
        int columns, rows;
        const char* mustSay;  // "" when there is no room for the way out
    };
    const Case cases[] = {
        {79, 24, "Resize the terminal, or press Ctrl+C to quit."},
        {60, 20, "press Ctrl+C to quit"},
        {80, 23, "this one is 80 x 23"},
        {20, 5, "Ctrl+C"},
        {30, 1, "Needs 80 x 24. Ctrl+C quits."},
        {12, 2, "80 x 24"},
        {5, 1, "80x24"},
        {1, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        const auto lines = term::sizeNotice(c.columns, c.rows);
        ASSERT_FALSE(lines.empty());
        EXPECT_LE(static_cast<int>(lines.size()), c.rows);
        std::string all;
        for (const std::string& l : lines) {
            EXPECT_LE(static_cast<int>(l.size()), c.columns) << l;
            EXPECT_FALSE(l.empty());
            all += (all.empty() ? "" : " ") + l;
        }
        EXPECT_NE(all.find(c.mustSay), std::string::npos) << all;
    }
    EXPECT_TRUE(term::sizeNotice(0, 0).empty());
}

// Below 80 x 23 the terminal shows a part of the screen and says so on its last row, down to
// 40 x 12; smaller ones show the notice.
TEST(Layout, ASmallTerminalShowsAPartOfTheScreenAboveItsHintRow) {
    struct Case {
        int columns, rows;
        bool shows;
        term::Layout expected;
    };
    const Case cases[] = {
        {71, 20, true, {0, 0, 19, 19, 0, 71, 0, true}},    // kitty's first window
        {58, 15, true, {0, 0, 14, 14, 0, 58, 0, true}},    // qterminal's
        {40, 12, true, {0, 0, 11, 11, 0, 40, 0, true}},    // the smallest
        {80, 22, true, {0, 0, 21, 21, 0, 80, 0, true}},    // one row short of tmux's pane
        {79, 25, true, {0, 0, 24, 24, 0, 79, 0, true}},    // one column short
        {60, 40, true, {0, 7, 25, 32, 0, 60, 0, true}},    // all rows, centred with the hint
        {100, 20, true, {10, 0, 19, 19, 0, 80, 0, true}},  // all columns, centred
        {39, 12, false, {}},
        {40, 11, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        EXPECT_EQ(term::showsScreen(c.columns, c.rows), c.shows);
        if (c.shows) {
            EXPECT_EQ(term::screenLayout(c.columns, c.rows), c.expected);
        }
        const std::string hint = term::partHint(c.columns);
        EXPECT_LE(static_cast<int>(hint.size()), c.columns);
        if (c.shows) {
            EXPECT_NE(hint.find("mall"), std::string::npos) << hint;  // says it is small
            EXPECT_NE(hint.find("F6 or a click"), std::string::npos) << hint;
        }
    }
}

forms::Screen withInterest(forms::Region area, forms::Region focus, int cursorX = -1,
                           int cursorY = -1) {
    forms::Screen s;
    s.interest = {area, focus};
    s.cursor = {cursorX, cursorY, false};
    return s;
}

// The part on show holds the focus, and as much of what takes the input as fits; it moves no
// more than it must while the focus moves.
TEST(View, ShowsTheFocusAndAsMuchOfTheWindowAsFitsMovingAsLittleAsItCan) {
    const forms::Region mainWindow{2, 1, 76, 23};
    const forms::Region fileDialog{15, 4, 52, 18};
    const forms::Region crewWindow{2, 1, 76, 23};
    struct Step {
        const char* what;
        forms::Screen screen;
        int firstColumn, first;
    };
    const Step steps[] = {
        {"a new window too big: from its top left", withInterest(mainWindow, {}), 2, 1},
        {"a drop-down that fits where the view is: no move",
         withInterest({4, 2, 20, 9}, {5, 3, 18, 1}), 2, 1},
        {"a window that fits across, not down: its title and the focus",
         withInterest(fileDialog, {28, 5, 23, 3}), 9, 4},
        {"the focus further down: the least move", withInterest(fileDialog, {16, 9, 16, 11}), 9, 6},
        {"the focus back up", withInterest(fileDialog, {52, 5, 12, 3}), 9, 5},
        {"a focus at the bottom right of a window too big both ways",
         withInterest(crewWindow, {44, 13, 30, 9}), 16, 8},
        {"a list taller than the view: its cursor's row",
         withInterest({0, 0, 80, 25}, {0, 0, 40, 20}, 3, 18), 0, 5},
        {"a message box that fits: the least move", withInterest({20, 8, 40, 7}, {35, 12, 10, 1}),
         2, 5},
    };
    term::View view;
    const term::Layout frame = term::screenLayout(58, 15);
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        const term::Layout at = view.place(frame, s.screen);
        EXPECT_EQ(at.firstColumn, s.firstColumn);
        EXPECT_EQ(at.first, s.first);
        // The whole focus, or where the cursor marks it when it is bigger than the view.
        const forms::Region& f = s.screen.interest.focus;
        if (f.empty()) continue;
        if (f.w <= at.columns && f.h <= at.rows) {
            EXPECT_TRUE(at.shows(f.x, f.y) && at.shows(f.x + f.w - 1, f.y + f.h - 1));
        } else {
            EXPECT_TRUE(at.shows(s.screen.cursor.x, s.screen.cursor.y));
        }
    }
}

// F6 steps through the parts of a window too big for the terminal, left to right, then top to
// bottom, and back to the first; the focus moving brings the view back to it.
TEST(View, PanShowsEveryPartOfTheWindowInTurnUntilTheFocusMoves) {
    term::View view;
    const term::Layout frame = term::screenLayout(58, 15);  // 58 x 14 cells on show
    const forms::Screen crew = withInterest({2, 1, 76, 23}, {6, 19, 13, 3});
    term::Layout at = view.place(frame, crew);
    EXPECT_EQ(std::pair(at.firstColumn, at.first), std::pair(2, 8));
    // The window's four parts in reading order, from the first after the one on show.
    const std::pair<int, int> parts[] = {{2, 10}, {20, 10}, {2, 1}, {20, 1}, {2, 10}};
    for (const auto& part : parts) {
        ASSERT_TRUE(view.pan());
        at = view.place(frame, crew);  // the same screen again: the pan holds
        EXPECT_EQ(std::pair(at.firstColumn, at.first), part);
    }
    const forms::Screen moved = withInterest({2, 1, 76, 23}, {23, 19, 14, 3});
    at = view.place(frame, moved);
    EXPECT_TRUE(at.shows(23, 19) && at.shows(36, 21));

    // What fits whole leaves nothing to pan.
    term::View small;
    small.place(frame, withInterest({20, 8, 40, 7}, {35, 12, 10, 1}));
    EXPECT_FALSE(small.pan());
}

}  // namespace
