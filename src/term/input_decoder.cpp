// The decoder's state machine: each byte taken by the state the bytes before it left, keys and
// characters made where a sequence ends, and what waits settled by flush().
#include "term/input_decoder.h"

#include <string_view>

#include "term/decoder_parts.h"
#include "text/utf8.h"

namespace term {

namespace {

using decoder::altChar;
using decoder::isFinal;
using decoder::isMetaLetter;
using decoder::isParameter;
using decoder::kEsc;
using decoder::keyEvent;
using forms::Event;
using forms::Key;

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

// One byte, by the state the bytes before it left: the introducer's bytes are kept whole for
// the terminal's own key strings, and each state has a function of its own.
void InputDecoder::byte(unsigned char b, std::vector<Event>& out) {
    switch (state_) {
        case State::Ground:
            ground(b, out);
            return;
        case State::Escape:
            keep(b);
            afterEscape(b, out);
            return;
        case State::Csi:
            keep(b);
            inCsi(b, out);
            return;
        case State::Ss3:
            keep(b);
            inSs3(b, out);
            return;
        case State::LinuxFKey:
            keep(b);
            afterLinuxBracket(b, out);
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
        case State::X10Mouse:
            push(b);
            if (length_ == 3) {
                finishX10(out);
                reset();
            }
            return;
        case State::Utf8:
            inUtf8(b, out);
            return;
    }
}

// A byte of a sequence's body that is too long to keep: the rest of it is skipped.
void InputDecoder::pushParameter(unsigned char b, std::vector<Event>& out) {
    push(b);
    if (length_ == kMaxSequence) {
        releasePrefix(out);
        state_ = State::Skip;
    }
}

// A byte that ends no sequence begun: an ESC starts afresh, other bytes are keys of their own.
void InputDecoder::abandon(unsigned char b, std::vector<Event>& out) {
    releasePrefix(out);
    reset();
    byte(b, out);
}

void InputDecoder::inCsi(unsigned char b, std::vector<Event>& out) {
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
        pushParameter(b, out);
    } else if (isFinal(b)) {
        const bool paste = finishCsi(b, out);
        reset();
        if (paste) {
            state_ = State::Paste;
            pasteEnded_ = false;
            paste_.begin();
        }
    } else {
        abandon(b, out);
    }
}

void InputDecoder::inSs3(unsigned char b, std::vector<Event>& out) {
    if ((b >= '0' && b <= '9') || b == ';') {
        pushParameter(b, out);
    } else if (isFinal(b)) {
        finishSs3(b, out);
        reset();
    } else {
        abandon(b, out);
    }
}

void InputDecoder::afterLinuxBracket(unsigned char b, std::vector<Event>& out) {
    reset();
    if (const KeyString* k = terminalKey()) {
        sequenceKey(keyEvent(k->key, k->mods), out);
    } else if (b >= 'A' && b <= 'E') {
        sequenceKey(keyEvent(static_cast<Key>(static_cast<int>(Key::F1) + (b - 'A')), 0), out);
    } else {
        releasePrefix(out);
        if (!isFinal(b)) byte(b, out);
    }
}

void InputDecoder::inUtf8(unsigned char b, std::vector<Event>& out) {
    if ((b & 0xC0) == 0x80) {
        push(b);
        if (length_ == utf8Needed_) {
            finishUtf8(out);
            reset();
        }
        return;
    }
    // A lead byte alone is a meta key when it can be one; a truncated character is dropped.
    // The byte that cut it counts either way.
    if (length_ == 1 && isMetaLetter(buffer_[0])) out.push_back(altChar(buffer_[0] & 0x7F));
    reset();
    byte(b, out);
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

void InputDecoder::finishUtf8(std::vector<Event>& out) {
    const std::string_view s(reinterpret_cast<const char*>(buffer_.data()), length_);
    const text::Decoded d = text::decodeAt(s, 0);
    if (!d.valid || d.size != length_) return;
    if (d.ch >= 0x80 && d.ch <= 0x9F) return;  // C1 controls are controls too
    out.push_back(Event::character(d.ch));
}

}  // namespace term
