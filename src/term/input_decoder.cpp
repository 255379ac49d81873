#include "term/input_decoder.h"

#include <string_view>

#include "text/utf8.h"

namespace term {

namespace {

using forms::Event;
using forms::Key;
using forms::MouseAction;

constexpr unsigned char kEsc = 0x1B;

bool isFinal(unsigned char b) {
    return b >= 0x40 && b <= 0x7E;
}
bool isParameter(unsigned char b) {
    return b >= 0x20 && b <= 0x3F;
}

Event keyEvent(Key k, std::uint8_t mods) {
    return Event::keyPress(k, mods);
}

Event altChar(char32_t c) {
    Event e = Event::character(c);
    e.mods = forms::mod::Alt;
    return e;
}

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

// A terminal in meta mode sends Alt with a key as the key's byte with the eighth bit set. Only
// letters are taken so: a byte that is not UTF-8 and stands for anything else stays dropped.
bool isMetaLetter(unsigned char b) {
    const unsigned char low = b & 0x7F;
    return b >= 0x80 && ((low >= 'A' && low <= 'Z') || (low >= 'a' && low <= 'z'));
}

std::uint8_t mouseMods(int b) {
    std::uint8_t m = 0;
    if (b & 4) m |= forms::mod::Shift;
    if (b & 8) m |= forms::mod::Alt;
    if (b & 16) m |= forms::mod::Ctrl;
    return m;
}

// One mouse report in the xterm button encoding, with 1-based cell coordinates.
void mouseReport(int b, int x, int y, bool release, std::vector<Event>& out) {
    if (x < 1 || y < 1 || b < 0 || b >= 128) return;  // buttons 8-11 and nonsense
    const int low = b & 3;
    Event e;
    if (b & 64) {
        if (release || (b & 32) || low > 1) return;  // horizontal wheel, or a wheel "release"
        e = Event::mouse(low == 0 ? MouseAction::WheelUp : MouseAction::WheelDown, x - 1, y - 1);
    } else if (b & 32) {
        e = Event::mouse(MouseAction::Move, x - 1, y - 1, low == 3 ? 0 : low);
    } else {
        if (low == 3) return;
        e = Event::mouse(release ? MouseAction::Release : MouseAction::Press, x - 1, y - 1, low);
    }
    e.mods = mouseMods(b);
    out.push_back(e);
}

}  // namespace

void InputDecoder::feed(std::string_view bytes, std::vector<Event>& out) {
    freshEscape_ = false;
    for (const char c : bytes)
        byte(static_cast<unsigned char>(c), out);
}

int InputDecoder::settleAfterMs() const {
    if (state_ == State::Paste) return pasteEnded_ ? kPasteBurstMs : kPasteQuietMs;
    return pending() ? kEscapeTimeoutMs : -1;
}

void InputDecoder::flush(std::vector<Event>& out) {
    if (state_ == State::Paste) {
        paste_.end();
        reset();
        return;
    }
    releasePrefix(out);
    if (state_ == State::Escape) {
        out.push_back(keyEvent(Key::Escape, 0));
    } else if (state_ == State::Csi && length_ == 0) {
        out.push_back(altChar(U'['));
    } else if (state_ == State::Ss3 && length_ == 0) {
        out.push_back(altChar(U'O'));
    } else if (state_ == State::Utf8 && length_ == 1 && isMetaLetter(buffer_[0])) {
        out.push_back(altChar(buffer_[0] & 0x7F));
    }
    reset();
}

void InputDecoder::push(unsigned char b) {
    buffer_[length_++] = b;
}

void InputDecoder::keep(unsigned char b) {
    if (rawLength_ < raw_.size()) raw_[rawLength_++] = b;
}

const KeyString* InputDecoder::terminalKey() const {
    return terminalKeys_.find({raw_.data(), rawLength_});
}

void InputDecoder::sequenceKey(Event e, std::vector<Event>& out) {
    if (altPrefix_) e.mods |= forms::mod::Alt;
    altPrefix_ = false;
    out.push_back(e);
}

void InputDecoder::releasePrefix(std::vector<Event>& out) {
    if (altPrefix_) out.push_back(keyEvent(Key::Escape, 0));
    altPrefix_ = false;
}

void InputDecoder::byte(unsigned char b, std::vector<Event>& out) {
    switch (state_) {
        case State::Escape:
        case State::Csi:
        case State::Ss3:
        case State::LinuxFKey:
            keep(b);
            break;
        default:
            break;
    }
    switch (state_) {
        case State::Ground:
            ground(b, out);
            return;
        case State::Escape:
            afterEscape(b, out);
            return;
        case State::Csi:
            if (length_ == 0 && b == '[') {
                state_ = State::LinuxFKey;
            } else if (length_ == 0 && b == 'M') {
                // A key of the terminal's own (SCO's F1), else an old-style mouse report.
                if (const KeyString* k = terminalKey()) {
                    reset();
                    sequenceKey(keyEvent(k->key, k->mods), out);
                    return;
                }
                releasePrefix(out);
                state_ = State::X10Mouse;
            } else if (b == '$' && length_ > 0 && buffer_[0] >= '0' && buffer_[0] <= '9') {
                // rxvt ends shifted editing keys with '$', which is otherwise an intermediate.
                finishCsi(b, out);
                reset();
            } else if (isParameter(b)) {
                push(b);
                if (length_ == kMaxSequence) {
                    releasePrefix(out);
                    state_ = State::Skip;
                }
            } else if (isFinal(b)) {
                const bool paste = finishCsi(b, out);
                reset();
                if (paste) {
                    state_ = State::Paste;
                    pasteEnded_ = false;
                    paste_.begin();
                }
            } else {
                releasePrefix(out);
                reset();
                byte(b, out);  // an ESC starts afresh, other bytes are keys of their own
            }
            return;
        case State::Paste:
            // The paste goes on to the end of its burst: flush() ends it.
            if (!paste_.feed(b, out)) pasteEnded_ = true;
            return;
        case State::Skip:
            if (isParameter(b)) return;
            reset();
            if (!isFinal(b)) byte(b, out);
            return;
        case State::Ss3:
            if ((b >= '0' && b <= '9') || b == ';') {
                push(b);
                if (length_ == kMaxSequence) {
                    releasePrefix(out);
                    state_ = State::Skip;
                }
            } else if (isFinal(b)) {
                finishSs3(b, out);
                reset();
            } else {
                releasePrefix(out);
                reset();
                byte(b, out);
            }
            return;
        case State::LinuxFKey:
            reset();
            if (const KeyString* k = terminalKey()) {
                sequenceKey(keyEvent(k->key, k->mods), out);
            } else if (b >= 'A' && b <= 'E') {
                sequenceKey(keyEvent(static_cast<Key>(static_cast<int>(Key::F1) + (b - 'A')), 0),
                            out);
            } else {
                releasePrefix(out);
                if (!isFinal(b)) byte(b, out);
            }
            return;
        case State::X10Mouse:
            push(b);
            if (length_ == 3) {
                finishX10(out);
                reset();
            }
            return;
        case State::Utf8:
            if ((b & 0xC0) == 0x80) {
                push(b);
                if (length_ == utf8Needed_) {
                    finishUtf8(out);
                    reset();
                }
            } else {
                // A lead byte alone is a meta key when it can be one; a truncated character is
                // dropped. The byte that cut it counts either way.
                if (length_ == 1 && isMetaLetter(buffer_[0]))
                    out.push_back(altChar(buffer_[0] & 0x7F));
                reset();
                byte(b, out);
            }
            return;
    }
}

void InputDecoder::ground(unsigned char b, std::vector<Event>& out) {
    if (b >= 0x20 && b < 0x7F) {
        out.push_back(Event::character(b));
        return;
    }
    switch (b) {
        case kEsc:
            state_ = State::Escape;
            raw_[0] = kEsc;
            rawLength_ = 1;
            freshEscape_ = true;
            return;
        case '\r':
        case '\n':
            out.push_back(keyEvent(Key::Enter, 0));
            return;
        case '\t':
            out.push_back(keyEvent(Key::Tab, 0));
            return;
        case 0x7F:
        case 0x08:
            out.push_back(keyEvent(Key::Backspace, 0));
            return;
        default:
            break;
    }
    // Ctrl with a letter; the letters taken above (H, I, J, M) arrive as their keys.
    if (b >= 0x01 && b <= 0x1A) {
        Event e = Event::character(static_cast<char32_t>(U'a' + (b - 1)));
        e.mods = forms::mod::Ctrl;
        out.push_back(e);
        return;
    }
    // Lead bytes of UTF-8 sequences; stray continuation bytes and bytes that can never start a
    // valid character are dropped, as are the remaining control codes.
    utf8Needed_ = text::utf8SequenceLength(b);
    if (utf8Needed_ == 0) {
        if (isMetaLetter(b)) out.push_back(altChar(b & 0x7F));
        return;
    }
    state_ = State::Utf8;
    push(b);
}

void InputDecoder::afterEscape(unsigned char b, std::vector<Event>& out) {
    reset();
    switch (b) {
        case '[':
            state_ = State::Csi;
            return;
        case 'O':
            state_ = State::Ss3;
            return;
        case kEsc:
            // The first ESC is Alt for the key whose sequence the second begins (rxvt's
            // "ESC ESC [ B"), or else a lone Esc of its own; one that came before these bytes
            // was an Esc pressed alone.
            releasePrefix(out);
            if (freshEscape_) {
                altPrefix_ = true;
            } else {
                out.push_back(keyEvent(Key::Escape, 0));
            }
            state_ = State::Escape;
            raw_[0] = kEsc;
            rawLength_ = 1;
            freshEscape_ = true;
            return;
        default:
            break;
    }
    if (const KeyString* k = terminalKey()) {
        sequenceKey(keyEvent(k->key, k->mods), out);  // the Linux console's Shift+Tab, ESC Tab
        return;
    }
    switch (b) {
        case '\r':
        case '\n':
            sequenceKey(keyEvent(Key::Enter, forms::mod::Alt), out);
            return;
        case '\t':
            sequenceKey(keyEvent(Key::Tab, forms::mod::Alt), out);
            return;
        case 0x7F:
        case 0x08:
            sequenceKey(keyEvent(Key::Backspace, forms::mod::Alt), out);
            return;
        default:
            break;
    }
    if (b >= 0x20 && b < 0x7F) {
        sequenceKey(altChar(b), out);  // terminals send Alt+key as ESC and the key
        return;
    }
    releasePrefix(out);
    out.push_back(keyEvent(Key::Escape, 0));
    ground(b, out);
}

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
            mouseReport(p.values[0], p.values[1], p.values[2], final == 'm', out);
        }
        return false;
    }
    if (p.prefix != 0 || p.count > 2) return none();  // replies to queries we never make
    if (final == '~' && p.count == 1 && p.value(0, 0) == 200) {
        releasePrefix(out);
        return true;  // a bracketed paste begins
    }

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
    if (key == Key::None) return none();
    sequenceKey(keyEvent(key, mods), out);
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

void InputDecoder::finishUtf8(std::vector<Event>& out) {
    const std::string_view s(reinterpret_cast<const char*>(buffer_.data()), length_);
    const text::Decoded d = text::decodeAt(s, 0);
    if (!d.valid || d.size != length_) return;
    if (d.ch >= 0x80 && d.ch <= 0x9F) return;  // C1 controls are controls too
    out.push_back(Event::character(d.ch));
}

void InputDecoder::finishX10(std::vector<Event>& out) {
    // Only terminals that know mode 1000 but not 1006 send these; decoding them keeps their
    // three raw bytes from turning into typed characters.
    const int b = buffer_[0] - 32;
    const int x = buffer_[1] - 32;
    const int y = buffer_[2] - 32;
    if (b < 0) return;
    if ((b & 3) == 3 && !(b & (32 | 64))) {
        mouseReport(x10Button_, x, y, true, out);
        return;
    }
    if (!(b & (32 | 64))) x10Button_ = b & 3;
    mouseReport(b, x, y, false, out);
}

}  // namespace term
