#include "term/screen_painter.h"

#include <cwchar>
#include <string_view>
#include <utility>

namespace term {

ScreenPainter::ScreenPainter(bool utf8, bool noColor) : utf8_(utf8) {
    if (has_colors() && !noColor) {
        start_color();
        // COLORS holds the count only after start_color. It is cut down to the three palettes
        // mapColors knows, so 256 colours count as 16.
        colors_ = COLORS >= 16 ? 16 : (COLORS >= 8 ? 8 : 0);
    }
    dim_ = (termattrs() & A_DIM) != 0;
    // cursorVisible_ starts true, so this call does reach curs_set.
    setCursor(false);
    cchar_t blank;
    // Needs colors_ settled above, as the pair for grey on black is chosen here.
    setBlank(blank, 7, 0);
    wbkgrndset(stdscr, &blank);
}

bool ScreenPainter::setNote(std::string note) {
    if (note == note_) return false;
    note_ = std::move(note);
    noteChanged_ = true;
    return true;
}

void ScreenPainter::setCursor(bool visible) {
    if (cursorVisible_ == visible) return;
    cursorVisible_ = visible;
    curs_set(visible ? 1 : 0);
}

short ScreenPainter::pairFor(const CursesColors& c) {
    if (colors_ == 0) return 0;
    // Both colours are below 16, so the key stays within pairs_: 7 on 4 gives 116. A zero entry
    // means no pair yet, which is why numbering starts at 1.
    const auto key = static_cast<std::size_t>(c.fg * 16 + c.bg);
    if (pairs_[key] == 0 && nextPair_ < COLOR_PAIRS) {
        init_pair(nextPair_, c.fg, c.bg);
        pairs_[key] = nextPair_++;
    }
    return pairs_[key];  // 0 (the terminal's own colours) only when pairs ran out
}

attr_t ScreenPainter::attributesOf(const CursesColors& c) const {
    attr_t attrs = A_NORMAL;
    if (c.bold) attrs |= A_BOLD;
    if (c.reverse) attrs |= A_REVERSE;
    if (c.dim && dim_) attrs |= A_DIM;  // else plain: weaker than bold all the same
    return attrs;
}

void ScreenPainter::setBlank(cchar_t& cell, forms::Color fg, forms::Color bg) {
    const CursesColors c = mapColors(fg, bg, colors_);
    const wchar_t wch[2] = {L' ', 0};
    setcchar(&cell, wch, attributesOf(c), pairFor(c), nullptr);
}

void ScreenPainter::drawCell(int y, int x, const forms::Cell& cell) {
    const CursesColors c = mapColors(cell.fg, cell.bg, colors_);
    attr_t attrs = attributesOf(c);
    wchar_t wch[2] = {0, 0};
    const char32_t glyph = isUnsafeGlyph(cell.ch) ? U'?' : cell.ch;
    // A glyph that takes two cells or none would upset the columns after it, so beyond ASCII only
    // width 1 is drawn as it is.
    if (glyph < 0x7F || (utf8_ && wcwidth(static_cast<wchar_t>(glyph)) == 1)) {
        wch[0] = static_cast<wchar_t>(glyph);
    } else {
        const Fallback f = asciiFallback(glyph);
        if (f.bold) attrs |= A_BOLD;
        if (f.acs) {
            // NCURSES_ACS packs the character and its alternate-set attribute into one value,
            // while setcchar wants them apart.
            const chtype acs = NCURSES_ACS(f.ch);
            wch[0] = static_cast<wchar_t>(acs & A_CHARTEXT);
            attrs |= static_cast<attr_t>(acs & A_ATTRIBUTES);
        } else {
            wch[0] = static_cast<wchar_t>(f.ch);
        }
    }
    cchar_t cc;
    setcchar(&cc, wch, attrs, pairFor(c), nullptr);
    mvwadd_wch(stdscr, y, x, &cc);  // ERR in the bottom-right corner, yet drawn
}

void ScreenPainter::paint(const std::optional<forms::Screen>& screen, bool full) {
    int rows = 0;
    int cols = 0;
    getmaxyx(stdscr, rows, cols);
    const bool small = !showsScreen(cols, rows);
    if (small) {
        drawNotice(cols, rows);
        setCursor(false);
        drawn_.reset();
    } else if (screen) {
        Layout at = screenLayout(cols, rows);
        if (at.part) at = view_.place(at, *screen);
        const auto cell = [&](int y, int x) -> const forms::Cell& {
            return screen->at(at.firstColumn + x, at.first + y);
        };
        if (full || !drawn_ || drawnLayout_ != at) {
            werase(stdscr);
            for (int y = 0; y < at.rows; ++y)
                for (int x = 0; x < at.columns; ++x)
                    drawCell(at.top + y, at.left + x, cell(y, x));
            if (at.part)
                drawPartHint(at, cols);
            else if (at.hintRow >= 0)
                drawHints(at);
        } else {
            for (int y = 0; y < at.rows; ++y)
                for (int x = 0; x < at.columns; ++x)
                    if (!(cell(y, x) == drawn_->at(at.firstColumn + x, at.first + y)))
                        drawCell(at.top + y, at.left + x, cell(y, x));
            if (noteChanged_ && !at.part && at.hintRow >= 0) drawHints(at);
        }
        noteChanged_ = false;
        drawn_ = *screen;
        drawnLayout_ = at;
        // The cursor goes to the focused control even while hidden: screen readers and
        // braille displays follow its position.
        const forms::Cursor& cursor = screen->cursor;
        const bool onScreen =
            forms::Screen::contains(cursor.x, cursor.y) && at.shows(cursor.x, cursor.y);
        setCursor(cursor.visible && onScreen);
        leaveok(stdscr, onScreen ? FALSE : TRUE);
        if (onScreen)
            wmove(stdscr, at.top + cursor.y - at.first, at.left + cursor.x - at.firstColumn);
    }
    tooSmall_ = small;
    wrefresh(stdscr);
}

bool ScreenPainter::pan() {
    if (!drawn_ || !drawnLayout_.part || !view_.pan()) return false;
    const std::optional<forms::Screen> screen = drawn_;
    paint(screen, false);
    return true;
}

// The size notice, centred, in the terminal's own colours.
void ScreenPainter::drawNotice(int cols, int rows) {
    werase(stdscr);
    const auto lines = sizeNotice(cols, rows);
    const int top = (rows - static_cast<int>(lines.size())) / 2;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const int len = static_cast<int>(lines[i].size());
        mvwaddnstr(stdscr, top + static_cast<int>(i), (cols - len) / 2, lines[i].c_str(), len);
    }
}

// The hint row of a terminal too small for the whole screen, centred below the part on show.
void ScreenPainter::drawPartHint(const Layout& at, int cols) {
    forms::Cell cell{U' ', 7, 0};
    const std::string hint = partHint(cols);
    const int from = (cols - static_cast<int>(hint.size())) / 2;
    for (std::size_t i = 0; i < hint.size(); ++i) {
        cell.ch = static_cast<char32_t>(hint[i]);
        drawCell(at.hintRow, from + static_cast<int>(i), cell);
    }
}

// The key hints on the row below the screen, level with the main window's frame, or the note
// in their place, cut where the terminal ends. A note is text of the program's own making, its
// outside words escaped already; a byte that is no printable ASCII shows as a blank.
void ScreenPainter::drawHints(const Layout& at) {
    const int cols = getmaxx(stdscr);
    wmove(stdscr, at.hintRow, 0);
    wclrtoeol(stdscr);
    forms::Cell cell{U' ', 7, 0};
    const std::string_view hints = note_.empty() ? std::string_view(kKeyHints) : note_;
    const int left = at.left + 2;
    for (std::size_t i = 0; i < hints.size() && left + static_cast<int>(i) < cols; ++i) {
        const auto c = static_cast<unsigned char>(hints[i]);
        cell.ch = c >= 0x20 && c < 0x7F ? static_cast<char32_t>(c) : U' ';
        drawCell(at.hintRow, left + static_cast<int>(i), cell);
    }
}

}  // namespace term
