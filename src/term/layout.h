// Where the 80 x 25 screen stands on a terminal of any size, and what a terminal too small for
// it shows instead. Pure, so both can be checked without a terminal.
#pragma once

#include <string>
#include <vector>

#include "forms/screen.h"

namespace term {

// The smallest terminal the whole screen is shown on: every window lies in rows 1 to 23, so 24
// rows lose only the desktop's last row, and 23 (tmux's pane in an 80 x 24 window) its first as
// well.
inline constexpr int kMinColumns = 80;
inline constexpr int kMinRows = 23;

// The smallest terminal that shows a part of the screen, the part that holds the focus, and a row
// below it that says so. 40 columns are half an 80-column terminal split side by side and what a
// phone held upright gives; and in 40 x 11 cells every control the focus lands on and every
// drop-down item fits whole (the widest, the hospital list, is 40 columns, the tallest, the
// file list, 11 rows), so the keys act only on what the user sees. F6, or a click on the hint
// row where no F6 is at hand (a phone), shows the rest of a window. A smaller terminal shows the
// size notice.
inline constexpr int kSmallestColumns = 40;
inline constexpr int kSmallestRows = 12;

// The keys a first-time user needs, on the row below the screen when the terminal has one; first
// those that every terminal lets through (some keep F1 or F10 for their own help or menu).
inline constexpr const char* kKeyHints = "Ctrl+G/F1 keys  F9/F10 menu  Ctrl+C quit";

struct Layout {
    int left = 0;      // terminal column of the screen's column `firstColumn`
    int top = 0;       // terminal row of the screen's row `first`
    int rows = 0;      // screen rows on show (24 or 25, fewer on a small terminal)
    int hintRow = -1;  // terminal row of the key hints, -1 for none
    int first = 0;     // the screen's first row on show (1 when its top row is left out)
    int columns = 80;  // screen columns on show
    int firstColumn = 0;
    bool part = false;  // a terminal smaller than 80 x 23: the hint row says so
    bool operator==(const Layout&) const = default;
    // Whether the screen's cell (x, y) is on show.
    bool shows(int x, int y) const {
        return x >= firstColumn && x < firstColumn + columns && y >= first && y < first + rows;
    }
};

// Whether a terminal of `columns` x `rows` shows the screen, whole or in part.
bool showsScreen(int columns, int rows);

// The screen in the middle of a terminal of `columns` x `rows` (at least 80 x 23), the spare
// columns and rows split evenly; a terminal taller than the screen gets the key hints below it,
// and the screen and the hints are centred together. 24 rows show the screen's rows 0 to 23,
// 23 rows its rows 1 to 23. A smaller terminal (down to the smallest) shows as much of the
// screen as it holds above the hint row, from the screen's top left until a View places it.
Layout screenLayout(int columns, int rows);

// The hint row of a terminal that shows a part of the screen, as it fits `columns`.
std::string partHint(int columns);

// Which part of the screen a small terminal shows, from one screen to the next: the focus always,
// and as much around it as fits of what takes the input (forms::Interest), moving as little as
// it can, so the picture does not jump while the focus moves inside what is on show.
class View {
public:
    // Places `frame` (screenLayout's, of a small terminal) for `screen`.
    Layout place(Layout frame, const forms::Screen& screen);
    // F6, or a click on the hint row: the next part of what takes the input, left to right, then
    // top to bottom, and back to the first; false when all of it is on show already. It holds until
    // the focus moves.
    bool pan();

private:
    struct Seen {
        forms::Interest interest;
        int cursorX = 0, cursorY = 0;
        bool operator==(const Seen&) const = default;
    };
    Layout placed_;
    Seen seen_;
    bool panned_ = false;
};

// The notice for a terminal smaller than 80 x 24, as lines that fit `columns` x `rows`: the
// longest wording that fits, wrapped at blanks. Empty only for a terminal of no cells.
std::vector<std::string> sizeNotice(int columns, int rows);

}  // namespace term
