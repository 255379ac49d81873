// What the input decoder's files share: the byte classes of escape sequences, the events they
// make, and the meaning of a sequence's body (escape_sequences.cpp) and of a mouse report
// (mouse_reports.cpp). For the decoder's files only.
#pragma once

#include <cstdint>
#include <vector>

#include "forms/event.h"

namespace term::decoder {

inline constexpr unsigned char kEsc = 0x1B;

inline bool isFinal(unsigned char b) {
    return b >= 0x40 && b <= 0x7E;
}
inline bool isParameter(unsigned char b) {
    return b >= 0x20 && b <= 0x3F;
}

inline forms::Event keyEvent(forms::Key k, std::uint8_t mods) {
    return forms::Event::keyPress(k, mods);
}

inline forms::Event altChar(char32_t c) {
    forms::Event e = forms::Event::character(c);
    e.mods = forms::mod::Alt;
    return e;
}

// A terminal in meta mode sends Alt with a key as the key's byte with the eighth bit set. Only
// letters are taken so: a byte that is not UTF-8 and stands for anything else stays dropped.
inline bool isMetaLetter(unsigned char b) {
    const unsigned char low = b & 0x7F;
    return b >= 0x80 && ((low >= 'A' && low <= 'Z') || (low >= 'a' && low <= 'z'));
}

// One mouse report in the xterm button encoding, with 1-based cell coordinates.
void mouseReport(int b, int x, int y, bool release, std::vector<forms::Event>& out);

}  // namespace term::decoder
