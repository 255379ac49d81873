// The 80 x 25 character screen that every window paints into and every backend shows.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace forms {

inline constexpr int kScreenWidth = 80;
inline constexpr int kScreenHeight = 25;

// Text-mode colour numbers: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown,
// 7 white (light grey), 8 dark grey, 9 light blue ... 15 bright white.
using Color = std::uint8_t;

struct Cell {
    char32_t ch = U' ';  // always a printable glyph, never a control character
    Color fg = 7;
    Color bg = 0;
    bool operator==(const Cell&) const = default;
};

struct Cursor {
    int x = 0;
    int y = 0;
    bool visible = false;
    bool operator==(const Cursor&) const = default;
};

// A rectangle of cells: columns [x, x + w), rows [y, y + h).
struct Region {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const Region&) const = default;
};

// Where the user's eyes belong, for a backend that can show only part of the screen: `area` is
// what takes the input (the active window, its open menus, a message box, the box of keys) and
// `focus` the part of it the keys act on (the focused control, the highlighted menu item).
// Either may be empty: nothing is shown, or nothing in it has the focus.
struct Interest {
    Region area;
    Region focus;
    bool operator==(const Interest&) const = default;
};

class Screen {
public:
    static constexpr bool contains(int x, int y) {
        return x >= 0 && y >= 0 && x < kScreenWidth && y < kScreenHeight;
    }
    Cell& at(int x, int y) { return cells_[static_cast<std::size_t>(y * kScreenWidth + x)]; }
    const Cell& at(int x, int y) const {
        return cells_[static_cast<std::size_t>(y * kScreenWidth + x)];
    }
    // Writes a cell when (x, y) is on the screen; off-screen writes are dropped.
    void put(int x, int y, char32_t ch, Color fg, Color bg) {
        if (contains(x, y)) at(x, y) = Cell{ch, fg, bg};
    }
    void fill(const Cell& cell) { cells_.fill(cell); }

    Cursor cursor;
    Interest interest;

    // One row as UTF-8 text (for tests and snapshots).
    std::string rowText(int y) const;
    // The whole screen as 25 lines of UTF-8 text.
    std::string text() const;

    bool operator==(const Screen&) const = default;

private:
    std::array<Cell, kScreenWidth * kScreenHeight> cells_{};
};

}  // namespace forms
