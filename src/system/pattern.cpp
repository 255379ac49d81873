#include "system/pattern.h"

#include "text/utf8.h"

namespace sys {

namespace {

unsigned char foldAscii(char c) {
    auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

std::size_t charSizeAt(std::string_view s, std::size_t pos) {
    return text::decodeAt(s, pos).size;
}

// One alternative against the whole name. A "*" only ever resumes from the latest star, so the
// work is bounded by pattern length times name length however many stars there are.
bool matchesOne(std::string_view pattern, std::string_view name) {
    if (pattern.empty()) return false;
    if (pattern == "*.*") return true;
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
        } else if (p < pattern.size() && pattern[p] == '?') {
            ++p;
            n += charSizeAt(name, n);
        } else if (p < pattern.size() && foldAscii(pattern[p]) == foldAscii(name[n])) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP;
            starN += charSizeAt(name, starN);
            n = starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

}  // namespace

bool matchesPattern(std::string_view patterns, std::string_view name) {
    std::size_t pos = 0;
    while (pos <= patterns.size()) {
        std::size_t end = patterns.find(';', pos);
        if (end == std::string_view::npos) end = patterns.size();
        if (matchesOne(patterns.substr(pos, end - pos), name)) return true;
        pos = end + 1;
    }
    return false;
}

bool hasWildcards(std::string_view text) {
    return text.find_first_of("*?;") != std::string_view::npos;
}

}  // namespace sys
