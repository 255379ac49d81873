#include "system/pattern.h"

#include <algorithm>

#include "text/ascii.h"
#include "text/utf8.h"

namespace sys {

namespace {

// `folded` is already folded; only the name's bytes still need it.
bool equalsFolded(std::string_view folded, std::string_view name) {
    if (folded.size() != name.size()) return false;
    for (std::size_t i = 0; i < folded.size(); ++i)
        if (folded[i] != text::lowerAscii(name[i])) return false;
    return true;
}

std::string folded(std::string text) {
    for (char& c : text)
        c = text::lowerAscii(c);
    return text;
}

std::size_t charSizeAt(std::string_view s, std::size_t pos) {
    return text::decodeAt(s, pos).size;
}

// One alternative against the whole name. A "*" only ever resumes from the latest star, so the
// work is bounded by pattern length times name length however many stars there are.
bool matchesGeneral(std::string_view pattern, std::string_view name) {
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
        } else if (p < pattern.size() &&
                   text::lowerAscii(pattern[p]) == text::lowerAscii(name[n])) {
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

Pattern::Pattern(std::string_view patterns) {
    std::size_t pos = 0;
    while (pos <= patterns.size()) {
        std::size_t end = patterns.find(';', pos);
        if (end == std::string_view::npos) end = patterns.size();
        const std::string_view one = patterns.substr(pos, end - pos);
        pos = end + 1;
        if (one.empty()) continue;
        if (one == "*.*") {
            alternatives_.push_back({Kind::Every, {}, 0});
            continue;
        }
        // "**" matches what "*" does; one star keeps the common patterns on the quick road.
        std::string text;
        for (char c : one)
            if (c != '*' || text.empty() || text.back() != '*') text.push_back(c);
        const std::size_t stars =
            static_cast<std::size_t>(std::count(text.begin(), text.end(), '*'));
        const bool question = text.find('?') != std::string::npos;
        if (text == "*") {
            alternatives_.push_back({Kind::Every, {}, 0});
        } else if (!question && stars == 0) {
            alternatives_.push_back({Kind::Literal, folded(std::move(text)), 0});
        } else if (!question && stars == 1) {
            // The star steps over whole characters, so it can stop before a tail only where a
            // character starts. An ASCII first byte always starts one; any other tail is left
            // to the general matcher, which walks the characters.
            const std::size_t star = text.find('*');
            const std::string_view tail = std::string_view(text).substr(star + 1);
            const bool quick = tail.empty() || static_cast<unsigned char>(tail.front()) < 0x80;
            alternatives_.push_back(
                {quick ? Kind::Ends : Kind::General, folded(std::move(text)), star});
        } else {
            alternatives_.push_back({Kind::General, std::move(text), 0});
        }
    }
}

bool Pattern::matches(std::string_view name) const {
    for (const Alternative& a : alternatives_) {
        switch (a.kind) {
            case Kind::Every:
                return true;
            case Kind::Literal:
                if (equalsFolded(a.text, name)) return true;
                break;
            case Kind::Ends: {
                const std::string_view head = std::string_view(a.text).substr(0, a.star);
                const std::string_view tail = std::string_view(a.text).substr(a.star + 1);
                if (name.size() >= head.size() + tail.size() &&
                    equalsFolded(head, name.substr(0, head.size())) &&
                    equalsFolded(tail, name.substr(name.size() - tail.size())))
                    return true;
                break;
            }
            case Kind::General:
                if (matchesGeneral(a.text, name)) return true;
                break;
        }
    }
    return false;
}

bool matchesPattern(std::string_view patterns, std::string_view name) {
    return Pattern(patterns).matches(name);
}

bool hasWildcards(std::string_view text) {
    return text.find_first_of("*?;") != std::string_view::npos;
}

}  // namespace sys
