// What the body of a complete escape sequence means: the CSI ("ESC [") and SS3 ("ESC O") forms
// of the keys every supported terminal sends, with their modifiers, and where a sequence is a
// mouse report or the start of a bracketed paste.
#include <cstdint>
#include <string_view>
#include <vector>

#include "term/decoder_parts.h"
#include "term/input_decoder.h"

namespace term {

namespace {

using decoder::keyEvent;
using forms::Event;
using forms::Key;

// xterm encodes modifiers as 1 + a bit set whose low bits are ours: 1 shift, 2 alt, 4 ctrl.
std::uint8_t modsFromParameter(int p) {
    if (p < 2) return 0;
    return static_cast<std::uint8_t>((p - 1) & 7);
}

// The parameters of a CSI or SS3 body. Values are clamped so that a long run of digits can
// neither overflow nor turn into a plausible small number.
struct Parameters {
    static constexpr int kMaxCount = 4;
    static constexpr int kMaxValue = 1'000'000;
    char prefix = 0;  // a private marker ('<', '?', '>', '=') before the first digit
    int values[kMaxCount] = {};
    bool given[kMaxCount] = {};
    int count = 0;
    bool valid = true;

    int value(int i, int fallback) const { return i < count && given[i] ? values[i] : fallback; }
};

Parameters parse(std::basic_string_view<unsigned char> body) {
    Parameters p;
    std::size_t i = 0;
    if (!body.empty() && body[0] >= 0x3C && body[0] <= 0x3F)
        p.prefix = static_cast<char>(body[i++]);
    if (i == body.size()) return p;
    p.count = 1;
    for (; i < body.size(); ++i) {
        const unsigned char b = body[i];
        if (b >= '0' && b <= '9') {
            int& v = p.values[p.count - 1];
            v = v >= Parameters::kMaxValue / 10 ? Parameters::kMaxValue : v * 10 + (b - '0');
            p.given[p.count - 1] = true;
        } else if (b == ';') {
            if (p.count == Parameters::kMaxCount) {
                p.valid = false;
                return p;
            }
            ++p.count;
        } else {
            // Sub-parameters, intermediates or a second marker: nothing we send means that.
            p.valid = false;
            return p;
        }
    }
    return p;
}

// The vt220 and rxvt "ESC [ n ~" numbering.
Key tildeKey(int code) {
    switch (code) {
        case 1:
        case 7:
            return Key::Home;
        case 2:
            return Key::Insert;
        case 3:
            return Key::Delete;
        case 4:
        case 8:
            return Key::End;
        case 5:
            return Key::PageUp;
        case 6:
            return Key::PageDown;
        case 11:
            return Key::F1;
        case 12:
            return Key::F2;
        case 13:
            return Key::F3;
        case 14:
            return Key::F4;
        case 15:
            return Key::F5;
        case 17:
            return Key::F6;
        case 18:
            return Key::F7;
        case 19:
            return Key::F8;
        case 20:
            return Key::F9;
        case 21:
            return Key::F10;
        case 23:
            return Key::F11;
        case 24:
            return Key::F12;
        default:
            return Key::None;
    }
}

// Final bytes shared by "ESC [" and "ESC O" (cursor keys, xterm's F1-F4, Home and End).
Key letterKey(unsigned char final) {
    switch (final) {
        case 'A':
            return Key::Up;
        case 'B':
            return Key::Down;
        case 'C':
            return Key::Right;
        case 'D':
            return Key::Left;
        case 'H':
            return Key::Home;
        case 'F':
            return Key::End;
        case 'P':
            return Key::F1;
        case 'Q':
            return Key::F2;
        case 'R':
            return Key::F3;
        case 'S':
            return Key::F4;
        default:
            return Key::None;
    }
}

// rxvt's lower-case cursor letters: shifted after "ESC [", with Ctrl after "ESC O".
Key rxvtArrow(unsigned char final) {
    switch (final) {
        case 'a':
            return Key::Up;
        case 'b':
            return Key::Down;
        case 'c':
            return Key::Right;
        case 'd':
            return Key::Left;
        default:
            return Key::None;
    }
}

// The numeric keypad in application mode.
char32_t keypadChar(unsigned char final) {
    if (final >= 'p' && final <= 'y') return U'0' + (final - 'p');
    switch (final) {
        case 'j':
            return U'*';
        case 'k':
            return U'+';
        case 'l':
            return U',';
        case 'm':
            return U'-';
        case 'n':
            return U'.';
        case 'o':
            return U'/';
        case 'X':
            return U'=';
        default:
            return 0;
    }
}

// The key of "ESC [ parameters final", with its modifiers; Key::None when it is no key.
Event csiKey(unsigned char final, const Parameters& p) {
    std::uint8_t mods = modsFromParameter(p.value(1, 1));
    Key key = Key::None;
    switch (final) {
        case '~':
            key = tildeKey(p.value(0, 0));
            break;
        case '^':
            key = tildeKey(p.value(0, 0));
            mods |= forms::mod::Ctrl;
            break;
        case '$':
            key = tildeKey(p.value(0, 0));
            mods |= forms::mod::Shift;
            break;
        case '@':
            key = tildeKey(p.value(0, 0));
            mods |= forms::mod::Ctrl | forms::mod::Shift;
            break;
        case 'Z':
            key = Key::BackTab;
            mods &= static_cast<std::uint8_t>(~forms::mod::Shift);
            break;
        case 'a':
        case 'b':
        case 'c':
        case 'd':
            if (p.count == 0) {
                key = rxvtArrow(final);
                mods = forms::mod::Shift;
            }
            break;
        default:
            // The letter forms carry no key number: only "ESC [ X" and "ESC [ 1 ; m X". A bare
            // "ESC [ P" is Delete (st with the keypad not in transmit mode, the qansi and IBM
            // consoles); F1 comes as "ESC O P", or with a modifier as "ESC [ 1 ; m P".
            if (p.count == 0 && final == 'P') {
                key = Key::Delete;
            } else if (p.count == 0 || p.value(0, 1) == 1) {
                key = letterKey(final);
            }
            break;
    }
    return keyEvent(key, mods);
}

}  // namespace

bool InputDecoder::finishCsi(unsigned char final, std::vector<Event>& out) {
    if (const KeyString* k = terminalKey()) {
        sequenceKey(keyEvent(k->key, k->mods), out);
        return false;
    }
    const Parameters p = parse({buffer_.data(), length_});
    // Whatever the sequence is, an ESC before it that made no key of it was a lone Esc.
    const auto none = [&] {
        releasePrefix(out);
        return false;
    };
    if (!p.valid) return none();
    if (p.prefix == '<') {
        releasePrefix(out);
        if ((final == 'M' || final == 'm') && p.count == 3 && p.given[0] && p.given[1] &&
            p.given[2]) {
            decoder::mouseReport(p.values[0], p.values[1], p.values[2], final == 'm', out);
        }
        return false;
    }
    if (p.prefix != 0 || p.count > 2) return none();  // replies to queries we never make
    if (final == '~' && p.count == 1 && p.value(0, 0) == 200) {
        releasePrefix(out);
        return true;  // a bracketed paste begins
    }

    const Event e = csiKey(final, p);
    if (e.key == Key::None) return none();
    sequenceKey(e, out);
    return false;
}

void InputDecoder::finishSs3(unsigned char final, std::vector<Event>& out) {
    if (const KeyString* k = terminalKey()) {
        sequenceKey(keyEvent(k->key, k->mods), out);
        return;
    }
    const Parameters p = parse({buffer_.data(), length_});
    if (!p.valid || p.count > 2) {
        releasePrefix(out);
        return;
    }
    // Old xterms put the modifier alone after "ESC O" ("ESC O 5 P"); newer ones never do.
    std::uint8_t mods = modsFromParameter(p.count == 2 ? p.value(1, 1) : p.value(0, 1));
    if (const Key k = letterKey(final); k != Key::None) {
        sequenceKey(keyEvent(k, mods), out);
    } else if (const Key a = rxvtArrow(final); a != Key::None) {
        sequenceKey(keyEvent(a, forms::mod::Ctrl), out);
    } else if (final == 'M') {
        sequenceKey(keyEvent(Key::Enter, mods), out);
    } else {
        releasePrefix(out);
        if (const char32_t c = keypadChar(final); c != 0) out.push_back(Event::character(c));
    }
}

}  // namespace term
