// How the screen's text-mode colours and glyphs become curses colours and characters. Pure, so
// the mapping can be checked without a terminal.
#pragma once

#include <cstdint>

#include "forms/screen.h"

namespace term {

// Text-mode colours number blue 1 and red 4, curses the other way round (and likewise cyan and
// brown/yellow): the low three bits are swapped, brightness stays the 8 bit.
short cursesColor(forms::Color c);

struct CursesColors {
    short fg = 7;
    short bg = 0;
    bool bold = false;     // stands for a bright foreground on an eight-colour terminal
    bool reverse = false;  // stands for a light background on a terminal without colours
    bool dim = false;      // stands for dark grey (disabled items) on a terminal without colours
};

// The curses colours of a cell on a terminal with `colors` colours (16 or more, 8, or 0: the
// monochrome palette, also used when the user asks for no colour).
CursesColors mapColors(forms::Color fg, forms::Color bg, int colors);

// What to draw for a glyph on a terminal that cannot show Unicode: a line-drawing character
// of the alternate character set (by its VT100 letter, e.g. 'q' for a horizontal line) or a
// plain ASCII character. Double lines and the double angle quotes, which mark the default
// button, have only single-line and ASCII likenesses there, so they are drawn bold as well.
struct Fallback {
    bool acs = false;
    char ch = '?';
    bool bold = false;
};
Fallback asciiFallback(char32_t glyph);

// Glyphs that must never reach the terminal as they stand: control codes, which would drive
// it, and values that are no character at all.
bool isUnsafeGlyph(char32_t glyph);

}  // namespace term
