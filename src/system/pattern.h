// DOS-style file patterns on Linux names, as the file list and a typed file name use them.
#pragma once

#include <string_view>

namespace sys {

// True when `name` matches one of the ";"-separated alternatives of `patterns`. "*" is any run
// of characters (dots included), "?" exactly one character (a UTF-8 sequence, or one byte that
// is not part of one), ASCII letters match either case, and the whole name must match. "*.*"
// matches every name, also one without a dot, as it did on DOS. An empty alternative matches
// nothing. Every other character, "\" included, stands for itself.
bool matchesPattern(std::string_view patterns, std::string_view name);

// True when `text` holds any of "*", "?" and ";", i.e. it is a pattern rather than a name.
bool hasWildcards(std::string_view text);

}  // namespace sys
