// Turns the bytes a terminal sends into the toolkit's key and mouse events. Pure: no I/O and no
// clock, so the terminal loop decides when a pending escape has waited long enough.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "forms/event.h"
#include "term/key_strings.h"
#include "term/paste_reader.h"

namespace term {

// ESC before a complete key sequence is that key with Alt ("ESC ESC [ B" Alt+Down, as rxvt sends
// it) when both come in one feed, as a terminal writes a key; an Esc pressed on its own comes
// before the next key, however quick, and stays a lone Esc; the strings of the terminal's own
// terminfo entry are read before the built-in ones; and what comes between bracketed-paste marks is
// pasted text (PasteReader), never keys.
class InputDecoder {
public:
    InputDecoder() = default;
    explicit InputDecoder(KeyStrings terminalKeys) : terminalKeys_(std::move(terminalKeys)) {}

    // How long a partial sequence may wait for its next byte before flush() settles it. A
    // terminal sends a whole sequence in one write, so a gap this long means a lone Esc press.
    static constexpr int kEscapeTimeoutMs = 25;

    // The longest escape sequence kept; longer ones are skipped to their end and dropped.
    static constexpr std::size_t kMaxSequence = 32;

    // Decodes `bytes`, appending complete events to `out`. A sequence split across calls is
    // completed by a later call.
    void feed(std::string_view bytes, std::vector<forms::Event>& out);

    // True while bytes of an unfinished sequence wait: if nothing arrives within
    // kEscapeTimeoutMs, call flush().
    bool pending() const { return state_ != State::Ground && state_ != State::Paste; }

    // Settles a pending sequence: a lone ESC becomes the Esc key, ESC and one character become
    // that character with Alt, as does a lone byte that is a letter with the eighth bit set (a
    // terminal's meta form of Alt); anything else unfinished is dropped.
    void flush(std::vector<forms::Event>& out);

private:
    enum class State : std::uint8_t {
        Ground,
        Escape,     // after ESC
        Csi,        // after ESC [
        Ss3,        // after ESC O
        LinuxFKey,  // after ESC [ [ (the Linux console's F1-F5)
        X10Mouse,   // after ESC [ M: three raw bytes follow
        Skip,       // inside an overlong CSI, dropping bytes up to its final byte
        Utf8,       // inside a multi-byte character
        Paste,      // between the marks of a bracketed paste
    };

    void byte(unsigned char b, std::vector<forms::Event>& out);
    void ground(unsigned char b, std::vector<forms::Event>& out);
    void afterEscape(unsigned char b, std::vector<forms::Event>& out);
    // Returns whether the sequence began a bracketed paste.
    bool finishCsi(unsigned char final, std::vector<forms::Event>& out);
    // The key of a complete sequence: with Alt when an ESC came before it.
    void sequenceKey(forms::Event e, std::vector<forms::Event>& out);
    // An ESC held as a possible Alt prefix was a lone Esc after all.
    void releasePrefix(std::vector<forms::Event>& out);
    // The terminfo key whose string the sequence so far is.
    const KeyString* terminalKey() const;
    void keep(unsigned char b);
    void finishSs3(unsigned char final, std::vector<forms::Event>& out);
    void finishUtf8(std::vector<forms::Event>& out);
    void finishX10(std::vector<forms::Event>& out);
    void push(unsigned char b);
    void reset() {
        state_ = State::Ground;
        length_ = 0;
    }

    State state_ = State::Ground;
    std::array<unsigned char, kMaxSequence> buffer_{};  // the bytes after the introducer
    std::size_t length_ = 0;
    std::size_t utf8Needed_ = 0;
    int x10Button_ = 0;  // the legacy mouse protocol's release does not say which button
    std::array<unsigned char, kMaxSequence + 3> raw_{};  // the sequence from its ESC on
    std::size_t rawLength_ = 0;
    bool altPrefix_ = false;    // an ESC came before the sequence under way
    bool freshEscape_ = false;  // the pending ESC came in the bytes now being fed
    KeyStrings terminalKeys_;
    PasteReader paste_;
};

}  // namespace term
