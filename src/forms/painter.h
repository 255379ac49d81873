// Drawing into the screen: clipped cells, boxes, and the one rule for text longer than its room.
#pragma once

#include <string_view>
#include <vector>

#include "forms/screen.h"

namespace forms {

struct Rect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    int right() const { return x + w; }   // one past the last column
    int bottom() const { return y + h; }  // one past the last row
    bool contains(int px, int py) const {
        return px >= x && py >= y && px < right() && py < bottom();
    }
    bool empty() const { return w <= 0 || h <= 0; }
    Rect intersect(const Rect& o) const;
    Rect inset(int d) const { return {x + d, y + d, w - 2 * d, h - 2 * d}; }
    bool operator==(const Rect&) const = default;
};

enum class BoxStyle { Single, Double };

// The long-text rule for one row of `width` cells: the whole text if it fits; else the text
// without its leading blanks if that fits; else clipped on the right, with "»" in the last cell
// when a non-blank character was cut off. NUL and U+00A0 count as blanks.
std::vector<char32_t> fitText(std::string_view utf8, int width);

class Painter {
public:
    Painter(Screen& screen, Rect clip) : screen_(screen), clip_(clip) {}

    Painter clipped(const Rect& r) const { return Painter(screen_, clip_.intersect(r)); }
    const Rect& clip() const { return clip_; }
    Screen& screen() const { return screen_; }

    void put(int x, int y, char32_t ch, Color fg, Color bg);
    void fill(const Rect& r, char32_t ch, Color fg, Color bg);
    void box(const Rect& r, Color fg, Color bg, BoxStyle style = BoxStyle::Single);
    // A horizontal line joined to the box's sides (├───┤).
    void separator(int x, int y, int w, Color fg, Color bg);
    // Draws `utf8` from (x, y) in at most `width` cells by the long-text rule; returns cells drawn.
    int text(int x, int y, int width, std::string_view utf8, Color fg, Color bg);
    // Draws cells as they are, clipped.
    void cells(int x, int y, const std::vector<char32_t>& glyphs, Color fg, Color bg);

private:
    Screen& screen_;
    Rect clip_;
};

}  // namespace forms
