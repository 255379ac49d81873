/*
 * Filters a terminal's key strings once, at construction, and then looks up byte sequences among
 * the ones kept by a linear scan.
 */
#include "term/key_strings.h"

#include <algorithm>
#include <utility>

namespace term {

KeyStrings::KeyStrings(std::vector<KeyString> strings) {
    for (KeyString& s : strings)
        if (s.bytes.size() >= 2 && s.bytes[0] == '\x1b') strings_.push_back(std::move(s));
}

// The pointer leads into strings_, so it must not outlive this object. Of duplicate strings the
// first wins.
const KeyString* KeyStrings::find(std::basic_string_view<unsigned char> bytes) const {
    const auto it = std::find_if(strings_.begin(), strings_.end(), [&](const KeyString& s) {
        return s.bytes.size() == bytes.size() &&
               std::equal(bytes.begin(), bytes.end(), s.bytes.begin(), [](unsigned char a, char b) {
                   return a == static_cast<unsigned char>(b);
               });
    });
    return it == strings_.end() ? nullptr : &*it;
}

}  // namespace term
