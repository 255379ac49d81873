// Turns the bytes a terminal sends into the toolkit's key and mouse events. Pure: no I/O and no
// clock, so the terminal loop decides when a pending escape has waited long enough.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "forms/event.h"

namespace term {

class InputDecoder {
public:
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
    bool pending() const { return state_ != State::Ground; }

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
    };

    void byte(unsigned char b, std::vector<forms::Event>& out);
    void ground(unsigned char b, std::vector<forms::Event>& out);
    void afterEscape(unsigned char b, std::vector<forms::Event>& out);
    void finishCsi(unsigned char final, std::vector<forms::Event>& out);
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
};

}  // namespace term
