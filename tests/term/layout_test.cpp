#include "term/layout.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
