/*
 * Maps text-mode colours and Unicode glyphs to what a given terminal can draw, by table lookup and
 * without any mutable state. Colours take one of three routes by the terminal's colour count, and
 * where a colour is not available, attribute flags carry part of what it meant. Glyphs are
 * bisected in a constant table, and one that is not listed still gets an answer, so callers need
 * no failure path.
 */
#include "term/palette.h"

#include <algorithm>
#include <array>
#include <utility>

namespace term {

namespace {

// Indexed by the low three bits of a text-mode colour. The swap is its own inverse: 3 (cyan) gives
// 6, and 6 gives 3.
constexpr std::array<short, 8> kCursesOf = {0, 4, 2, 6, 1, 5, 3, 7};

struct GlyphEntry {
    char32_t glyph;
    Fallback fallback;
};

// Box drawing (single and double lines alike, as the alternate set has single lines only),
// shades and the code page 437 symbols that have an alternate-set or ASCII likeness.
constexpr GlyphEntry kGlyphs[] = {
    {U'\u00A0', {false, ' '}}, {U'\u00A2', {false, 'c'}}, {U'\u00A3', {true, '}'}},
    {U'\u00A5', {false, 'Y'}}, {U'\u00AA', {false, 'a'}}, {U'\u00AB', {false, '<'}},
    {U'\u00AC', {false, '-'}}, {U'\u00B0', {true, 'f'}},  {U'\u00B1', {true, 'g'}},
    {U'\u00B2', {false, '2'}}, {U'\u00B5', {false, 'u'}}, {U'\u00B7', {true, '~'}},
    {U'\u00BA', {false, 'o'}}, {U'\u00BB', {false, '>'}}, {U'\u00BC', {false, '4'}},
    {U'\u00BD', {false, '2'}}, {U'\u00BF', {false, '?'}}, {U'\u00C4', {false, 'A'}},
    {U'\u00C5', {false, 'A'}}, {U'\u00C6', {false, 'A'}}, {U'\u00C7', {false, 'C'}},
    {U'\u00C9', {false, 'E'}}, {U'\u00D1', {false, 'N'}}, {U'\u00D6', {false, 'O'}},
    {U'\u00DC', {false, 'U'}}, {U'\u00DF', {false, 's'}}, {U'\u00E0', {false, 'a'}},
    {U'\u00E1', {false, 'a'}}, {U'\u00E2', {false, 'a'}}, {U'\u00E4', {false, 'a'}},
    {U'\u00E5', {false, 'a'}}, {U'\u00E6', {false, 'a'}}, {U'\u00E7', {false, 'c'}},
    {U'\u00E8', {false, 'e'}}, {U'\u00E9', {false, 'e'}}, {U'\u00EA', {false, 'e'}},
    {U'\u00EB', {false, 'e'}}, {U'\u00EC', {false, 'i'}}, {U'\u00ED', {false, 'i'}},
    {U'\u00EE', {false, 'i'}}, {U'\u00EF', {false, 'i'}}, {U'\u00F1', {false, 'n'}},
    {U'\u00F2', {false, 'o'}}, {U'\u00F3', {false, 'o'}}, {U'\u00F4', {false, 'o'}},
    {U'\u00F6', {false, 'o'}}, {U'\u00F7', {false, '/'}}, {U'\u00F9', {false, 'u'}},
    {U'\u00FA', {false, 'u'}}, {U'\u00FB', {false, 'u'}}, {U'\u00FC', {false, 'u'}},
    {U'\u00FF', {false, 'y'}}, {U'\u0192', {false, 'f'}}, {U'\u03C0', {true, '{'}},
    {U'\u2022', {true, '~'}},  {U'\u2190', {true, ','}},  {U'\u2191', {true, '-'}},
    {U'\u2192', {true, '+'}},  {U'\u2193', {true, '.'}},  {U'\u2219', {true, '~'}},
    {U'\u2260', {true, '|'}},  {U'\u2264', {true, 'y'}},  {U'\u2265', {true, 'z'}},
    {U'\u2500', {true, 'q'}},  {U'\u2502', {true, 'x'}},  {U'\u250C', {true, 'l'}},
    {U'\u2510', {true, 'k'}},  {U'\u2514', {true, 'm'}},  {U'\u2518', {true, 'j'}},
    {U'\u251C', {true, 't'}},  {U'\u2524', {true, 'u'}},  {U'\u252C', {true, 'w'}},
    {U'\u2534', {true, 'v'}},  {U'\u253C', {true, 'n'}},  {U'\u2550', {true, 'q'}},
    {U'\u2551', {true, 'x'}},  {U'\u2552', {true, 'l'}},  {U'\u2553', {true, 'l'}},
    {U'\u2554', {true, 'l'}},  {U'\u2555', {true, 'k'}},  {U'\u2556', {true, 'k'}},
    {U'\u2557', {true, 'k'}},  {U'\u2558', {true, 'm'}},  {U'\u2559', {true, 'm'}},
    {U'\u255A', {true, 'm'}},  {U'\u255B', {true, 'j'}},  {U'\u255C', {true, 'j'}},
    {U'\u255D', {true, 'j'}},  {U'\u255E', {true, 't'}},  {U'\u255F', {true, 't'}},
    {U'\u2560', {true, 't'}},  {U'\u2561', {true, 'u'}},  {U'\u2562', {true, 'u'}},
    {U'\u2563', {true, 'u'}},  {U'\u2564', {true, 'w'}},  {U'\u2565', {true, 'w'}},
    {U'\u2566', {true, 'w'}},  {U'\u2567', {true, 'v'}},  {U'\u2568', {true, 'v'}},
    {U'\u2569', {true, 'v'}},  {U'\u256A', {true, 'n'}},  {U'\u256B', {true, 'n'}},
    {U'\u256C', {true, 'n'}},  {U'\u2580', {true, '0'}},  {U'\u2584', {true, '0'}},
    {U'\u2588', {true, '0'}},  {U'\u258C', {true, '0'}},  {U'\u2590', {true, '0'}},
    {U'\u2591', {true, 'a'}},  {U'\u2592', {true, 'a'}},  {U'\u2593', {true, 'a'}},
    {U'\u25A0', {true, '0'}},  {U'\u25B2', {true, '-'}},  {U'\u25BA', {true, '+'}},
    {U'\u25BC', {true, '.'}},  {U'\u25C4', {true, ','}},  {U'\u2666', {true, '`'}},
    {U'\uFFFD', {false, '?'}},
};

// Strictly ascending: equal neighbours fail too, so a glyph listed twice stops the build instead
// of leaving an entry that is never found.
constexpr bool sortedByGlyph() {
    for (std::size_t i = 1; i < std::size(kGlyphs); ++i)
        if (kGlyphs[i - 1].glyph >= kGlyphs[i].glyph) return false;
    return true;
}
static_assert(sortedByGlyph(), "kGlyphs is searched by bisection");

}  // namespace

short cursesColor(forms::Color c) {
    return static_cast<short>(kCursesOf[c & 7] + (c & 8));
}

CursesColors mapColors(forms::Color fg, forms::Color bg, int colors) {
    if (colors >= 16) return {cursesColor(fg & 15), cursesColor(bg & 15), false, false};
    // Foreground 14 becomes 3 with bold; background 9 becomes plain 4, its brightness lost,
    // because no flag stands for it.
    if (colors >= 8) return {cursesColor(fg & 7), cursesColor(bg & 7), (fg & 8) != 0, false};
    const auto light = [](forms::Color c) { return c == 7 || c >= 9; };
    // Dark grey is the one bright colour that is weaker than grey: dim, never bold.
    const bool darkGrey = (fg & 15) == 8;
    // Two light colours are not reversed: white (15) on grey (7) is bold only, while black (0) on
    // grey is reversed, and dark grey (8) on grey is reversed and dim.
    return {7, 0, (fg & 8) != 0 && !darkGrey, light(bg) && !light(fg), darkGrey};
}

Fallback asciiFallback(char32_t glyph) {
    // ASCII stands for itself and skips the search; controls and DEL go on to it, match nothing
    // and end as '?'.
    if (glyph >= 0x20 && glyph < 0x7F) return {false, static_cast<char>(glyph)};
    const auto* end = std::end(kGlyphs);
    const auto* it = std::lower_bound(std::begin(kGlyphs), end, glyph,
                                      [](const GlyphEntry& e, char32_t g) { return e.glyph < g; });
    // The bisection stops at the first entry not below the glyph, which may be a larger one or the
    // end, so equality is tested before the entry is used.
    if (it == end || it->glyph != glyph) return {false, '?'};
    Fallback f = it->fallback;
    // The table leaves bold unset; it is decided here. U+2550 and U+2500 both draw 'q', but only
    // the first, a double line, comes out bold.
    f.bold = (glyph >= U'\u2550' && glyph <= U'\u256C') || glyph == U'\u00AB' || glyph == U'\u00BB';
    return f;
}

bool isUnsafeGlyph(char32_t glyph) {
    // In order: C0 controls, DEL with the C1 controls, UTF-16 surrogates, and values past the last
    // code point. U+00A0, just above the C1 block, passes.
    return glyph < 0x20 || (glyph >= 0x7F && glyph <= 0x9F) ||
           (glyph >= 0xD800 && glyph <= 0xDFFF) || glyph > 0x10FFFF;
}

}  // namespace term
