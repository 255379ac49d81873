// What comes between a terminal's bracketed-paste marks ("ESC [ 200 ~" ... "ESC [ 201 ~"):
// typed text, never keys. Only its printable characters are kept, so no control byte or escape
// sequence in a paste can work a menu or press a button.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <vector>

#include "forms/event.h"

namespace term {

class PasteReader {
public:
    static constexpr std::string_view kStartMark = "\x1b[200~";
    static constexpr std::string_view kEndMark = "\x1b[201~";

    // A paste begins: its first character will say so.
    void begin();

    // Takes one byte of the paste, appending its characters as pasted to `out`; false when the
    // byte ended an end mark. Marks inside the text, of either kind, are dropped whole: a pasted
    // text may hold them (tmux's "paste-buffer -p" passes them on), and only its last end mark
    // is the terminal's.
    bool feed(unsigned char b, std::vector<forms::Event>& out);

    // The paste is over: a mark or a character it cut short is dropped.
    void end();

private:
    void text(unsigned char b, std::vector<forms::Event>& out);
    void emit(char32_t c, std::vector<forms::Event>& out);

    std::size_t matched_ = 0;  // bytes of a mark seen so far
    bool endMark_ = false;     // the mark under way is an end mark (known from its fifth byte)
    std::array<unsigned char, 4> utf8_{};
    std::size_t utf8Length_ = 0;
    std::size_t utf8Needed_ = 0;
    bool first_ = true;
};

}  // namespace term
