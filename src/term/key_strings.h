// The key strings a terminal's terminfo entry lists (kdch1, khome, kf1, ...), which the input
// decoder reads as those keys before its own built-in sequences: the strings a terminal sends
// with the keypad in transmit mode, where a terminal of its own kind differs from the rest.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/event.h"

namespace term {

struct KeyString {
    std::string bytes;
    forms::Key key = forms::Key::None;
    std::uint8_t mods = 0;
};

class KeyStrings {
public:
    KeyStrings() = default;
    // Keeps the strings of two bytes or more that begin with ESC: a single byte is a key of
    // its own (Backspace, Tab) whatever the entry says.
    explicit KeyStrings(std::vector<KeyString> strings);

    // The key whose string `bytes` is, or null.
    const KeyString* find(std::basic_string_view<unsigned char> bytes) const;

private:
    std::vector<KeyString> strings_;
};

}  // namespace term
