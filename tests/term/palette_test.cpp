/*
 * Checks how text-mode colours and Unicode glyphs become something a curses terminal can show. The
 * third argument of mapColors is the number of colours available, and the tests step down from 256
 * through 8 to 0, where attributes take over from colour. Glyphs get a similar fallback, to the
 * alternate character set or to ASCII, and control codes are singled out as unsafe.
 */
#include "term/palette.h"

#include <gtest/gtest.h>

namespace {

TEST(Palette, TextModeColoursSwapBlueRedAndCyanBrown) {
    // The index is the text-mode colour. Bits 1 and 4 change places while 2 and 8 stay: 3 is 1+2
    // and becomes 4+2 = 6, and 9 is 8+1 and becomes 8+4 = 12.
    const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int c = 0; c < 16; ++c)
        EXPECT_EQ(term::cursesColor(static_cast<forms::Color>(c)), expected[c]) << c;
}

TEST(Palette, EightColourTerminalsShowBrightForegroundsAsBold) {
    const term::CursesColors wide = term::mapColors(15, 9, 256);
    EXPECT_EQ(wide.fg, 15);
    EXPECT_EQ(wide.bg, 12);
    EXPECT_FALSE(wide.bold);

    // 14 maps to 11, which is beyond eight colours, so it becomes 3 plus bold. The background 9
    // maps to 12 and is cut to 4; its brightness is lost, as bold affects only the text.
    const term::CursesColors narrow = term::mapColors(14, 9, 8);  // yellow on light blue
    EXPECT_EQ(narrow.fg, 3);
    EXPECT_TRUE(narrow.bold);
    EXPECT_EQ(narrow.bg, 4);

    EXPECT_TRUE(term::mapColors(0, 7, 0).reverse);  // black on grey without colours
    EXPECT_FALSE(term::mapColors(7, 1, 0).reverse);
}

// Without colours, bright text is bold, but dark grey (disabled menu items and controls) is
// weaker than the rest: dim, never bold.
TEST(Palette, MonochromeDrawsDarkGreyDimAndBrightBold) {
    const term::CursesColors disabled = term::mapColors(8, 7, 0);
    EXPECT_TRUE(disabled.dim);
    EXPECT_FALSE(disabled.bold);
    EXPECT_TRUE(disabled.reverse);  // on the same light ground as an enabled item
    const term::CursesColors enabled = term::mapColors(0, 7, 0);
    // The enabled item must stay plain, or dim would no longer set the disabled one apart.
    EXPECT_FALSE(enabled.dim || enabled.bold);
    const term::CursesColors bright = term::mapColors(15, 0, 0);
    EXPECT_TRUE(bright.bold);
    EXPECT_FALSE(bright.dim);
    EXPECT_FALSE(term::mapColors(8, 7, 8).dim) << "colour terminals show dark grey as it is";
    EXPECT_FALSE(term::mapColors(8, 7, 256).dim);
}

TEST(Palette, FallbackGlyphs) {
    struct Case {
        char32_t glyph;
        bool acs;
        char ch;
    };
    // With acs true, ch is the letter that selects a line or shade in the alternate set, such as
    // 'q' for a horizontal line; otherwise ch is printed itself. A glyph with no likeness ends as
    // '?'.
    const Case cases[] = {
        {U'a', false, 'a'},          {U'\u2500', true, 'q'},  {U'\u2551', true, 'x'},
        {U'\u2554', true, 'l'},      {U'\u255D', true, 'j'},  {U'\u253C', true, 'n'},
        {U'\u2591', true, 'a'},      {U'\u25A0', true, '0'},  {U'\u00BB', false, '>'},
        {U'\u00E9', false, 'e'},     {U'\u00A0', false, ' '}, {U'\u263A', false, '?'},
        {U'\U0001F600', false, '?'},
    };
    for (const Case& c : cases) {
        const term::Fallback f = term::asciiFallback(c.glyph);
        EXPECT_EQ(f.acs, c.acs) << static_cast<unsigned>(c.glyph);
        EXPECT_EQ(f.ch, c.ch) << static_cast<unsigned>(c.glyph);
    }
    // The default button's double lines and « » keep a mark of their own: bold.
    for (const char32_t g :
         {U'\u2550', U'\u2551', U'\u2554', U'\u255D', U'\u256C', U'\u00AB', U'\u00BB'})
        EXPECT_TRUE(term::asciiFallback(g).bold) << static_cast<unsigned>(g);
    // Single lines and '<' stay plain, since bold is what tells their double forms apart after the
    // fallback.
    for (const char32_t g : {U'a', U'<', U'\u2500', U'\u2502', U'\u250C', U'\u2591', U'\u263A'})
        EXPECT_FALSE(term::asciiFallback(g).bold) << static_cast<unsigned>(g);
}

TEST(Palette, ControlCodesAreUnsafeGlyphs) {
    for (const char32_t g : {U'\0', U'\x1b', U'\x1f', U'\x7f', U'\u0080', U'\u009b', U'\u009f',
                             static_cast<char32_t>(0xD800), static_cast<char32_t>(0x110000)})
        EXPECT_TRUE(term::isUnsafeGlyph(g)) << static_cast<unsigned>(g);
    // '~' and U+00A0 sit just outside the control ranges, so they catch a bound that is off by
    // one.
    for (const char32_t g : {U' ', U'~', U'\u00A0', U'\u2591', U'\u263A'})
        EXPECT_FALSE(term::isUnsafeGlyph(g)) << static_cast<unsigned>(g);
}

}  // namespace
