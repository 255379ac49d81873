// UTF-8 decoding and the cells a text takes on the 80 x 25 screen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace text {

inline constexpr char32_t kReplacement = U'\uFFFD';

// One decoded character: a valid UTF-8 sequence, or a single byte that is not one.
struct Decoded {
    char32_t ch;       // the character, or the byte's value when !valid
    std::size_t size;  // bytes consumed, at least 1
    bool valid;
};

// Decodes the character that starts at `pos` (pos < s.size()).
Decoded decodeAt(std::string_view s, std::size_t pos);

// How many bytes the UTF-8 sequence that `lead` begins takes: 2 to 4, or 0 for a byte that
// starts no valid sequence (ASCII, a continuation byte, an overlong or out-of-range lead).
constexpr std::size_t utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

void appendUtf8(std::string& out, char32_t ch);
std::string toUtf8(char32_t ch);

// Byte offsets of the characters of `s`, plus s.size() at the end: characters are valid UTF-8
// sequences or stray bytes, so every byte string has a defined character count.
std::vector<std::size_t> charOffsets(std::string_view s);
std::size_t charCount(std::string_view s);

// What one character looks like in a screen cell: never a control character. U+0000 and
// U+00A0 are blanks, C0 controls and DEL are their code page 437 glyphs, C1 controls, characters
// wider or narrower than one cell, and bytes that are not UTF-8 are the replacement glyph.
char32_t displayGlyph(const Decoded& d);

// The text as screen cells, one glyph per character.
std::vector<char32_t> displayCells(std::string_view s);

// True for U+0020 and for the characters drawn as blanks (U+0000, U+00A0).
bool isBlankGlyph(char32_t ch);

}  // namespace text
