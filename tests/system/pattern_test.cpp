#include "system/pattern.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PatternCase {
    std::string pattern, name;
    bool matches;
};

TEST(MatchesPattern, DosRulesOnLinuxNames) {
    const std::vector<PatternCase> cases = {
        {"*.BSG", "alpha.bsg", true},
        {"*.BSG", "ALPHA.BSG", true},
        {"*.bsg", "Alpha.BsG", true},
        {"*.BSG", "alpha.bsg.bak", false},  // the whole name must match
        {"*.BSG", "alpha.bsgx", false},
        {"*.BSG", "xbsg", false},
        {"*.BSG", ".bsg", true},
        {"*", "anything.at.all", true},
        {"*", "noext", true},
        {"*.*", "noext", true},  // every name, dot or not
        {"*.*", "a.b.c", true},
        {"*.*", "-rf", true},
        {"*.", "noext", false},
        {"A*.BSG", "a.b.bsg", true},  // "*" runs over dots
        {"?.BSG", "a.bsg", true},
        {"?.BSG", "ab.bsg", false},
        {"?.BSG", ".bsg", false},
        {"??", "\xc3\xa9x", true},  // "?" is one character of UTF-8
        {"?", "\xc3\xa9", true},
        {"?", "\xff", true},  // a byte that is no UTF-8 is one character
        {"??", "\xff\xfe", true},
        {"?", "\xff\xfe", false},
        {"*\xc3\xa9*", "caf\xc3\xa9.bsg", true},
        {"\xc3\x89.BSG", "\xc3\xa9.bsg", false},  // only ASCII folds
        {"a\\b.bsg", "A\\B.BSG", true},           // backslash is an ordinary character
        {"a\\*", "a\\xyz", true},
        {"a\\*", "axyz", false},
        {"my file.bsg", "MY FILE.BSG", true},
        {"*.BSG;*.TXT", "notes.txt", true},
        {"*.BSG;*.TXT", "crew.bsg", true},
        {"*.BSG;*.TXT", "crew.dat", false},
        {"*.BSG;", "crew.dat", false},  // an empty alternative matches nothing
        {";", "x", false},
        {"", "x", false},
        {"crew.bsg", "CREW.BSG", true},
        {"crew.bsg", "crew.bsg ", false},
        {"**.bsg", "x.bsg", true},
        {"*a*b", "aaab", true},
        {"*a*b", "aaaba", false},
        {"*a?c*", "xxabxxaycz", true},
        {"[ab]*", "a", false},  // no character classes
        {"[ab]*", "[ab]x", true},
        {"**.*", "noext", false},  // only "*.*" itself is every name
        {"ab*ba", "aba", false},   // head and tail never share a character
        {"ab*ba", "ABBA", true},
        {"CREW*.BSG", "crew.bsg", true},
        {"*A", "a", true},
        {"*.BSG", "\xc3.BSG", true},   // a stray byte before the tail
        {"*\xa9", "\xc3\xa9", false},  // "*" steps over whole characters only
        {"*\xa9", "\xa9", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sys::matchesPattern(c.pattern, c.name), c.matches)
            << "pattern \"" << c.pattern << "\" name \"" << c.name << "\"";
    }
}

// Naive backtracking needs exponential time here; a matcher that only resumes from the latest
// star finishes at once. Not timed: a slow matcher shows itself by never finishing.
TEST(MatchesPattern, ManyStarsAgainstLongNamesFinish) {
    const std::string name(20000, 'a');
    EXPECT_FALSE(sys::matchesPattern("*a*a*a*a*a*a*a*a*a*a*a*a*b", name));
    EXPECT_TRUE(sys::matchesPattern("*a*a*a*a*a*a*a*a*a*a*a*a*", name));
    EXPECT_FALSE(sys::matchesPattern("*?*?*?*?*?*?*?*?*?*?*b", std::string(20000, '\xff')));
}

TEST(HasWildcards, StarQuestionMarkOrSemicolon) {
    EXPECT_TRUE(sys::hasWildcards("*.BSG"));
    EXPECT_TRUE(sys::hasWildcards("A?.BSG"));
    EXPECT_TRUE(sys::hasWildcards("a.bsg;b.bsg"));
    EXPECT_FALSE(sys::hasWildcards("alpha.bsg"));
    EXPECT_FALSE(sys::hasWildcards("sub/a\\b [1].bsg"));
    EXPECT_FALSE(sys::hasWildcards(""));
}

}  // namespace
