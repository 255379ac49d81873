// DOS-style file patterns on Linux names, as the file list and a typed file name use them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sys {

// A ";"-separated list of alternatives, taken apart once so that a directory of 100,000 names
// is matched without splitting the text again for every name. A name matches when one of the
// alternatives matches it whole: "*" is any run of characters (dots included), "?" exactly one
// character (a UTF-8 sequence, or one byte that is not part of one), ASCII letters match either
// case. "*.*" matches every name, also one without a dot, as it did on DOS. An empty
// alternative matches nothing. Every other character, "\" included, stands for itself.
class Pattern {
public:
    explicit Pattern(std::string_view patterns);
    bool matches(std::string_view name) const;

private:
    enum class Kind {
        Every,    // "*.*" or "*"
        Literal,  // no wildcard: the name itself, in any case
        Ends,     // a literal head, one "*", a literal tail: tested at both ends of the name
        General,  // anything with "?" or several stars
    };
    struct Alternative {
        Kind kind;
        std::string text;  // with runs of "*" made one, letters folded
        std::size_t star;  // where the one "*" of Ends stands
    };
    std::vector<Alternative> alternatives_;
};

// Pattern(patterns).matches(name), for a single name.
bool matchesPattern(std::string_view patterns, std::string_view name);

// True when `text` holds any of "*", "?" and ";", i.e. it is a pattern rather than a name.
bool hasWildcards(std::string_view text);

}  // namespace sys
