/*
 * Decodes UTF-8 byte strings into characters and reduces those to glyphs for single screen cells.
 * charOffsets, charCount and displayCells all step through a string by the size decodeAt reports,
 * so they agree on where characters begin. Malformed input never stops the walk, because a bad
 * byte counts as one character of size 1. appendUtf8 goes the other way, from character to bytes.
 */
#include "text/utf8.h"

#include <algorithm>
#include <array>
#include <utility>

#include "text/cp437.h"

namespace text {
namespace {

using Range = std::pair<char32_t, char32_t>;

// Characters that take two cells in a terminal (East Asian wide and fullwidth, emoji).
constexpr std::array<Range, 12> kWide = {{{0x1100, 0x115F},
                                          {0x2E80, 0x303E},
                                          {0x3041, 0x33FF},
                                          {0x3400, 0x4DBF},
                                          {0x4E00, 0x9FFF},
                                          {0xA000, 0xA4CF},
                                          {0xAC00, 0xD7A3},
                                          {0xF900, 0xFAFF},
                                          {0xFE30, 0xFE4F},
                                          {0xFF00, 0xFF60},
                                          {0xFFE0, 0xFFE6},
                                          {0x1F300, 0x3FFFD}}};

// Characters that take no cell of their own (combining marks, zero-width and format characters).
constexpr std::array<Range, 11> kZero = {{{0x0300, 0x036F},
                                          {0x0483, 0x0489},
                                          {0x0591, 0x05C7},
                                          {0x0610, 0x061A},
                                          {0x064B, 0x065F},
                                          {0x1AB0, 0x1AFF},
                                          {0x1DC0, 0x1DFF},
                                          {0x200B, 0x200F},
                                          {0x2028, 0x206F},
                                          {0x20D0, 0x20FF},
                                          {0xFE00, 0xFE2F}}};

template <std::size_t N>
bool inRanges(const std::array<Range, N>& ranges, char32_t ch) {
    return std::any_of(ranges.begin(), ranges.end(),
                       [ch](const Range& r) { return ch >= r.first && ch <= r.second; });
}

}  // namespace

Decoded decodeAt(std::string_view s, std::size_t pos) {
    const auto b0 = static_cast<unsigned char>(s[pos]);
    // Every failure below returns this, consuming only the lead byte, so decoding resumes at the
    // very next one: E2 41 gives an invalid E2 and then a valid 'A'.
    Decoded bad{b0, 1, false};
    if (b0 < 0x80) return {b0, 1, true};
    std::size_t len = 0;
    char32_t ch = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, ch = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, ch = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, ch = b0 & 0x07, min = 0x10000;
    } else {
        return bad;
    }
    // A sequence cut off by the end of the string is refused before its missing bytes are read.
    if (pos + len > s.size()) return bad;
    for (std::size_t i = 1; i < len; ++i) {
        const auto b = static_cast<unsigned char>(s[pos + i]);
        if ((b & 0xC0) != 0x80) return bad;
        // Each continuation byte adds six low bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        ch = (ch << 6) | (b & 0x3F);
    }
    // Well-formed bits can still be no character: C0 80 gives 0, below the two-byte minimum 0x80,
    // and F4 90 80 80 gives 0x110000, past the last code point. Surrogates are refused too.
    if (ch < min || ch > 0x10FFFF || (ch >= 0xD800 && ch <= 0xDFFF)) return bad;
    return {ch, len, true};
}

void appendUtf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out.push_back(static_cast<char>(ch));
    } else if (ch < 0x800) {
        // The lead byte's high bits tell the length and its low bits hold the top of the value:
        // U+00E9 gives 0xC0 | 3 and 0x80 | 0x29, so C3 A9.
        out.push_back(static_cast<char>(0xC0 | (ch >> 6)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else if (ch < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (ch >> 12)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (ch >> 18)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (ch & 0x3F)));
    }
}

std::string toUtf8(char32_t ch) {
    std::string s;
    appendUtf8(s, ch);
    return s;
}

std::vector<std::size_t> charOffsets(std::string_view s) {
    std::vector<std::size_t> offsets;
    offsets.reserve(s.size() + 1);
    for (std::size_t pos = 0; pos < s.size(); pos += decodeAt(s, pos).size)
        offsets.push_back(pos);
    // The closing entry lets character i span offsets[i] up to offsets[i + 1], the last one
    // included; an empty string gives just {0}.
    offsets.push_back(s.size());
    return offsets;
}

std::size_t charCount(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < s.size(); pos += decodeAt(s, pos).size)
        ++n;
    return n;
}

char32_t displayGlyph(const Decoded& d) {
    if (!d.valid) return kReplacement;
    const char32_t ch = d.ch;
    // NUL must be caught here, ahead of the control test below that would send it to
    // cp437ToUnicode.
    if (ch == 0 || ch == 0xA0) return U' ';
    if (ch < 0x20 || ch == 0x7F) return cp437ToUnicode(static_cast<std::uint8_t>(ch));
    if (ch >= 0x80 && ch < 0xA0) return kReplacement;
    // Substituting here keeps one character to one cell, so a cell's index in displayCells is also
    // its character's index in charOffsets.
    if (inRanges(kWide, ch) || inRanges(kZero, ch)) return kReplacement;
    return ch;
}

std::vector<char32_t> displayCells(std::string_view s) {
    std::vector<char32_t> cells;
    cells.reserve(s.size());
    for (std::size_t pos = 0; pos < s.size();) {
        Decoded d = decodeAt(s, pos);
        cells.push_back(displayGlyph(d));
        pos += d.size;
    }
    return cells;
}

bool isBlankGlyph(char32_t ch) {
    return ch == U' ' || ch == 0 || ch == 0xA0;
}

}  // namespace text
