// Where the 80 x 25 screen stands on a terminal of any size, and what a terminal too small for
// it shows instead. Pure, so both can be checked without a terminal.
#pragma once

#include <string>
#include <vector>

namespace term {

// The smallest terminal the screen is shown on: every window lies in rows 1 to 23, so 24 rows
// lose only the desktop's last row, and 23 (tmux's pane in an 80 x 24 window) its first as well.
inline constexpr int kMinColumns = 80;
inline constexpr int kMinRows = 23;

// The keys a first-time user needs, on the row below the screen when the terminal has one; first
// those that every terminal lets through (some keep F1 or F10 for their own help or menu).
inline constexpr const char* kKeyHints = "Ctrl+G/F1 keys  F9/F10 menu  Ctrl+C quit";

struct Layout {
    int left = 0;      // terminal column of the screen's column 0
    int top = 0;       // terminal row of the screen's row 0
    int rows = 0;      // screen rows on show (24 or 25)
    int hintRow = -1;  // terminal row of the key hints, -1 for none
    int first = 0;     // the screen's first row on show (1 when its top row is left out)
    bool operator==(const Layout&) const = default;
};

// The screen in the middle of a terminal of `columns` x `rows` (at least 80 x 23), the spare
// columns and rows split evenly; a terminal taller than the screen gets the key hints below it,
// and the screen and the hints are centred together. 24 rows show the screen's rows 0 to 23,
// 23 rows its rows 1 to 23.
Layout screenLayout(int columns, int rows);

// The notice for a terminal smaller than 80 x 24, as lines that fit `columns` x `rows`: the
// longest wording that fits, wrapped at blanks. Empty only for a terminal of no cells.
std::vector<std::string> sizeNotice(int columns, int rows);

}  // namespace term
