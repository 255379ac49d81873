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

}  // namespace
