#include "text/ascii.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Only the 52 letters change; the signs between "Z" and "a", the control bytes and the code
// page's upper half (where a locale's tolower would reach) stay as they are.
TEST(AsciiCase, FoldsTheLettersAndNothingElse) {
    for (int b = 0; b < 256; ++b) {
        const auto c = static_cast<char>(b);
        const bool upper = b >= 'A' && b <= 'Z';
        const bool lower = b >= 'a' && b <= 'z';
        EXPECT_EQ(text::upperAscii(c), lower ? static_cast<char>(b - 32) : c) << b;
        EXPECT_EQ(text::lowerAscii(c), upper ? static_cast<char>(b + 32) : c) << b;
    }
    EXPECT_EQ(text::upperAscii(std::string("te_a\x84.bsg")), "TE_A\x84.BSG");
    EXPECT_EQ(text::lowerAscii(std::string_view("UTF-8")), "utf-8");
}

TEST(AsciiCase, EqualityIgnoresOnlyTheCaseOfLetters) {
    EXPECT_TRUE(text::equalsIgnoringAsciiCase("txtFile", "TXTFILE"));
    EXPECT_TRUE(text::equalsIgnoringAsciiCase("", ""));
    EXPECT_FALSE(text::equalsIgnoringAsciiCase("alpha", "alph"));
    // "_" and DEL are 32 apart as "A" and "a" are; a fold that flips that bit would join them.
    EXPECT_FALSE(text::equalsIgnoringAsciiCase("_", "\x7f"));
    EXPECT_FALSE(text::equalsIgnoringAsciiCase("\x84", "\x8e"));  // ä and Ä stay apart
}

}  // namespace
