/*
 * Draws characters, fills, frames and text onto the screen, keeping everything inside the clip
 * rectangle. Frames, separators and text go through put(), which drops each cell outside the clip,
 * while fill() clips its whole rectangle once. Text is first cut to its width by fitText().
 */
#include "forms/painter.h"

#include <algorithm>

#include "text/utf8.h"

namespace forms {

// Rectangles that do not meet give a zero width or height, not a negative one: columns [0, 5) and
// [8, 10) give width 0.
Rect Rect::intersect(const Rect& o) const {
    const int nx = std::max(x, o.x);
    const int ny = std::max(y, o.y);
    const int nr = std::min(right(), o.right());
    const int nb = std::min(bottom(), o.bottom());
    return {nx, ny, std::max(0, nr - nx), std::max(0, nb - ny)};
}

// Text that is too wide loses its leading blanks first, then its end; the last cell becomes a mark
// only if something visible was cut. At width 4, "  abcd" gives "abcd", "abcdef" gives "abc" and
// the mark, and "abcd  " gives "abcd" unmarked.
std::vector<char32_t> fitText(std::string_view utf8, int width) {
    if (width <= 0) return {};
    const auto w = static_cast<std::size_t>(width);
    std::vector<char32_t> cells = text::displayCells(utf8);
    if (cells.size() <= w) return cells;
    auto first =
        std::find_if(cells.begin(), cells.end(), [](char32_t c) { return !text::isBlankGlyph(c); });
    cells.erase(cells.begin(), first);
    if (cells.size() <= w) return cells;
    const bool cutVisible = std::any_of(cells.begin() + static_cast<std::ptrdiff_t>(w), cells.end(),
                                        [](char32_t c) { return !text::isBlankGlyph(c); });
    cells.resize(w);
    if (cutVisible) cells.back() = U'\u00BB';
    return cells;
}

void Painter::put(int x, int y, char32_t ch, Color fg, Color bg) {
    if (clip_.contains(x, y)) screen_.put(x, y, ch, fg, bg);
}

void Painter::fill(const Rect& r, char32_t ch, Color fg, Color bg) {
    const Rect c = clip_.intersect(r);
    for (int y = c.y; y < c.bottom(); ++y)
        for (int x = c.x; x < c.right(); ++x)
            screen_.put(x, y, ch, fg, bg);
}

// The edges stop short of the corners, which are drawn last. A frame partly outside the clip loses
// those cells and is not shrunk to fit.
void Painter::box(const Rect& r, Color fg, Color bg, BoxStyle style) {
    if (r.w < 2 || r.h < 2) return;
    const bool d = style == BoxStyle::Double;
    const char32_t h = d ? U'\u2550' : U'\u2500';
    const char32_t v = d ? U'\u2551' : U'\u2502';
    for (int x = r.x + 1; x < r.right() - 1; ++x) {
        put(x, r.y, h, fg, bg);
        put(x, r.bottom() - 1, h, fg, bg);
    }
    for (int y = r.y + 1; y < r.bottom() - 1; ++y) {
        put(r.x, y, v, fg, bg);
        put(r.right() - 1, y, v, fg, bg);
    }
    put(r.x, r.y, d ? U'\u2554' : U'\u250C', fg, bg);
    put(r.right() - 1, r.y, d ? U'\u2557' : U'\u2510', fg, bg);
    put(r.x, r.bottom() - 1, d ? U'\u255A' : U'\u2514', fg, bg);
    put(r.right() - 1, r.bottom() - 1, d ? U'\u255D' : U'\u2518', fg, bg);
}

void Painter::separator(int x, int y, int w, Color fg, Color bg) {
    if (w < 2) return;
    put(x, y, U'\u251C', fg, bg);
    for (int i = x + 1; i < x + w - 1; ++i)
        put(i, y, U'\u2500', fg, bg);
    put(x + w - 1, y, U'\u2524', fg, bg);
}

// Returns the cells the fitted text takes, counting those the clip hides.
int Painter::text(int x, int y, int width, std::string_view utf8, Color fg, Color bg) {
    const auto glyphs = fitText(utf8, width);
    cells(x, y, glyphs, fg, bg);
    return static_cast<int>(glyphs.size());
}

void Painter::cells(int x, int y, const std::vector<char32_t>& glyphs, Color fg, Color bg) {
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        put(x + static_cast<int>(i), y, glyphs[i], fg, bg);
}

}  // namespace forms
