// Code page 437, the character set of the game's save files and of the parallel printer.
// Inside the program text is UTF-8; these tables are the only crossing between the two.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace text {

// The Unicode character of one code page 437 byte. 0x00 stays U+0000 (drawn as a blank),
// 0x01-0x1F and 0x7F are their glyphs (☺ ☻ ♥ ... ⌂), 0xFF is U+00A0.
char32_t cp437ToUnicode(std::uint8_t byte);

// The byte for a Unicode character, if code page 437 has one.
bool unicodeToCp437(char32_t ch, std::uint8_t& byte);

// Bytes of a save file or a printer line as UTF-8 text, one character per byte.
std::string fromCp437(std::string_view bytes);

// UTF-8 text back to code page 437 bytes; characters the code page lacks become '?'.
std::string toCp437(std::string_view utf8);

}  // namespace text
