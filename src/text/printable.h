// Text from outside (a file name, a spooler's words) made fit for a one-line message on a
// terminal, so that none of its bytes acts as a control sequence there.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

// `text` fit to stand in a one-line message on a terminal: printable ASCII as it is, a quote
// or backslash and every other byte escaped ("\x1b"), and no more than `limit` bytes of it
// ("..." after them).
inline std::string printable(std::string_view text, std::size_t limit = 64) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i == limit) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace text
