// Painting the toolkit's 80 x 25 screen on the curses screen: colours, the cells that changed,
// the cursor, and the size notice or the key hints around the screen; on a terminal smaller
// than the screen, the part of it that holds the focus.
#pragma once

#include <curses.h>

#include <array>
#include <optional>
#include <string>

#include "forms/screen.h"
#include "term/layout.h"
#include "term/palette.h"

namespace term {

class ScreenPainter {
public:
    // Once curses runs: the colours the terminal has (none when `noColor`), whether it can draw
    // dim text, the terminal's colours for the blank cells curses clears to.
    ScreenPainter(bool utf8, bool noColor);

    // Draws `screen` (none before the toolkit presented one) in the middle of the terminal.
    // Only the cells that differ from what curses already holds are touched, so a keystroke
    // costs work in proportion to what it changed; `full` redraws everything (after a resize,
    // or when the size notice was up).
    void paint(const std::optional<forms::Screen>& screen, bool full);

    // Whether the last paint found the terminal too small and showed the notice instead.
    bool tooSmall() const { return tooSmall_; }
    // Where the last paint put the screen, and which part of it is on show.
    const Layout& drawnLayout() const { return drawnLayout_; }
    // Shows the next part of what takes the input, on a terminal that shows only a part of the
    // screen; false when there is none to show (View::pan).
    bool pan();

    void setCursor(bool visible);

    // A note shown on the key hints' row in their place ("" for the hints again), from the next
    // paint on; true when that changes the row.
    bool setNote(std::string note);

private:
    short pairFor(const CursesColors& c);
    attr_t attributesOf(const CursesColors& c) const;
    void setBlank(cchar_t& cell, forms::Color fg, forms::Color bg);
    void drawCell(int y, int x, const forms::Cell& cell);
    void drawNotice(int cols, int rows);
    void drawHints(const Layout& at);
    void drawPartHint(const Layout& at, int cols);

    bool utf8_;
    int colors_ = 0;  // 0: the monochrome palette
    std::array<short, 256> pairs_{};
    short nextPair_ = 1;
    bool dim_ = false;  // the terminal can draw dim text
    bool cursorVisible_ = true;
    bool tooSmall_ = false;
    std::optional<forms::Screen> drawn_;  // what curses holds now
    Layout drawnLayout_;                  // where it holds it
    std::string note_;                    // shown in place of the key hints
    bool noteChanged_ = false;            // the hints' row is to be drawn again
    View view_;                           // the part on show of a small terminal
};

}  // namespace term
