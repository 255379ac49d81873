#include <gtest/gtest.h>

#include "text/cp437.h"
#include "text/utf8.h"

namespace {

TEST(Cp437, EveryByteSurvivesTheRoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all.push_back(static_cast<char>(b));
    EXPECT_EQ(text::toCp437(text::fromCp437(all)), all);
}

TEST(Cp437, KnownGlyphs) {
    EXPECT_EQ(text::cp437ToUnicode(0), U'\0');
    EXPECT_EQ(text::cp437ToUnicode(1), U'\u263A');
    EXPECT_EQ(text::cp437ToUnicode(0x1B), U'\u2190');
    EXPECT_EQ(text::cp437ToUnicode(0x7F), U'\u2302');
    EXPECT_EQ(text::cp437ToUnicode(176), U'\u2591');
    EXPECT_EQ(text::cp437ToUnicode(196), U'\u2500');
    EXPECT_EQ(text::cp437ToUnicode(254), U'\u25A0');
}

TEST(Display, NoControlCharacterReachesACell) {
    std::string nasty = "\x1b[2J\x07\x7f\xc2\x9b\xff";
    for (char32_t ch : text::displayCells(nasty)) {
        EXPECT_FALSE(ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) << static_cast<unsigned>(ch);
    }
}

TEST(Display, InvalidAndWideCharactersTakeOneCellEach) {
    // "a", a stray byte, a CJK character, "b"
    auto cells = text::displayCells(
        "a\xff\xe4\xb8\xad"
        "b");
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[1], text::kReplacement);
    EXPECT_EQ(cells[2], text::kReplacement);
    EXPECT_EQ(text::charCount("a\xff\xe4\xb8\xad"
                              "b"),
              4u);
}

// Each character has one form: a longer spelling of it (an overlong form) and a surrogate are
// stray bytes, else two different file names would look alike in a list.
TEST(Utf8, OnlyTheShortestFormOfACharacterDecodes) {
    struct Case {
        const char* bytes;
        char32_t ch;  // 0: refused, each byte alone
    };
    const Case cases[] = {
        {"\xC3\xA9", U'\u00E9'},              // two bytes
        {"\xC1\xA9", 0},                      // the same in an overlong two
        {"\xE0\xA0\x80", U'\u0800'},          // the least of three bytes
        {"\xE0\x83\xA9", 0},                  // U+00E9 in three
        {"\xE0\x9F\xBF", 0},                  // U+07FF in three
        {"\xF0\x90\x80\x80", U'\U00010000'},  // the least of four
        {"\xF0\x8F\xBF\xBF", 0},              // U+FFFF in four
        {"\xED\xA0\x80", 0},                  // a surrogate
    };
    for (const Case& c : cases) {
        const std::string_view s = c.bytes;
        const text::Decoded d = text::decodeAt(s, 0);
        SCOPED_TRACE(testing::PrintToString(s));
        if (c.ch != 0) {
            EXPECT_TRUE(d.valid);
            EXPECT_EQ(d.ch, c.ch);
            EXPECT_EQ(d.size, s.size());
        } else {
            EXPECT_FALSE(d.valid);
            EXPECT_EQ(d.size, 1u);
            EXPECT_EQ(text::charCount(s), s.size());
        }
    }
}

}  // namespace
