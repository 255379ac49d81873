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
// terminfo entry are read before the built-in ones; and a bracketed paste is pasted text
// (PasteReader), never keys, from its start mark to the end of the burst of bytes it came in.
class InputDecoder {
public:
    InputDecoder() = default;
    explicit InputDecoder(KeyStrings terminalKeys) : terminalKeys_(std::move(terminalKeys)) {}

    // How long a partial sequence may wait for its next byte before flush() settles it. A
    // terminal sends a whole sequence in one write, so a gap this long means a lone Esc press.
    static constexpr int kEscapeTimeoutMs = 25;

    // How long the bytes after a paste's end mark still belong to the paste. The end mark may be
    // part of the pasted text itself (tmux's "paste-buffer -p" passes one on, as does a terminal
    // that does not filter pastes), and what follows it in the same burst would otherwise be
    // keys that work menus and buttons. A terminal or a multiplexer writes one paste without a
    // pause, while no hand types so fast: even a key held down repeats every 33 ms or more.
    static constexpr int kPasteBurstMs = 20;

    // How long a paste whose end mark never comes waits for more before it ends, so that keys
    // and clicks work again; a terminal's paste never pauses so long in the middle.
    static constexpr int kPasteQuietMs = 500;

    // The longest escape sequence kept; longer ones are skipped to their end and dropped.
    static constexpr std::size_t kMaxSequence = 32;

    // Decodes `bytes`, appending complete events to `out`. A sequence split across calls is
    // completed by a later call.
    void feed(std::string_view bytes, std::vector<forms::Event>& out);

    // True while bytes of an unfinished sequence wait: if nothing arrives within
    // kEscapeTimeoutMs, call flush().
    bool pending() const { return state_ != State::Ground && state_ != State::Paste; }

    // True while a paste is under way (its end mark not yet come, or the burst it ended in
    // perhaps not over).
    bool inPaste() const { return state_ == State::Paste; }

    // How long to wait for more bytes before calling flush(): kEscapeTimeoutMs while a
    // sequence is pending, kPasteBurstMs after a paste's end mark, kPasteQuietMs inside a paste;
    // -1 when nothing waits to be settled.
    int settleAfterMs() const;

    // Settles what waits: a lone ESC becomes the Esc key, ESC and one character become that
    // character with Alt, as does a lone byte that is a letter with the eighth bit set (a
    // terminal's meta form of Alt); a paste ends; anything else unfinished is dropped.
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

    // The state machine, a function for each state (input_decoder.cpp).
    void byte(unsigned char b, std::vector<forms::Event>& out);
    void ground(unsigned char b, std::vector<forms::Event>& out);
    void afterEscape(unsigned char b, std::vector<forms::Event>& out);
    void inCsi(unsigned char b, std::vector<forms::Event>& out);
    void inSs3(unsigned char b, std::vector<forms::Event>& out);
    void afterLinuxBracket(unsigned char b, std::vector<forms::Event>& out);
    void inUtf8(unsigned char b, std::vector<forms::Event>& out);
    void pushParameter(unsigned char b, std::vector<forms::Event>& out);
    void abandon(unsigned char b, std::vector<forms::Event>& out);
    // What a whole sequence means (escape_sequences.cpp). Returns whether the sequence began a
    // bracketed paste.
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
    void finishX10(std::vector<forms::Event>& out);  // mouse_reports.cpp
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
    bool pasteEnded_ = false;   // the paste under way has had its end mark
    KeyStrings terminalKeys_;
    PasteReader paste_;
};

}  // namespace term
