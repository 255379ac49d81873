// The terminal modes the program sets and resets itself, past ncurses: mouse reporting, and the
// reset a dying program writes when it cannot ask ncurses. Each sequence is written here once.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace term {

inline constexpr std::string_view kMouseButtonsOn = "\x1b[?1000h";
inline constexpr std::string_view kMouseButtonsOff = "\x1b[?1000l";
inline constexpr std::string_view kMouseSgrOn = "\x1b[?1006h";
inline constexpr std::string_view kMouseSgrOff = "\x1b[?1006l";
inline constexpr std::string_view kAltScreenOff = "\x1b[?1049l";
inline constexpr std::string_view kCursorShow = "\x1b[?25h";
inline constexpr std::string_view kAttributesOff = "\x1b[0m";

// Mouse modes are written one per sequence: some terminals apply only the first parameter of
// a combined "ESC [ ? 1000 ; 1006 h". They are undone in the reverse order.
inline constexpr std::array kMouseOn = {kMouseButtonsOn, kMouseSgrOn};
inline constexpr std::array kMouseOff = {kMouseSgrOff, kMouseButtonsOff};

namespace detail {

template <std::size_t N>
struct JoinedText {
    std::array<char, N + 1> bytes{};  // ends in a NUL, for callers that take a C string
    const char* c_str() const { return bytes.data(); }
    constexpr std::size_t size() const { return N; }
};

template <std::string_view const&... Parts>
consteval auto join() {
    JoinedText<(Parts.size() + ...)> out;
    std::size_t at = 0;
    for (std::string_view part : {Parts...})
        for (char c : part)
            out.bytes[at++] = c;
    return out;
}

inline constexpr std::string_view kNewLine = "\r\n";

}  // namespace detail

// What a crashing program writes straight to the terminal, from a signal handler: mouse
// reporting off, the normal screen back, the cursor shown, plain attributes, a fresh line.
inline constexpr auto kCrashReset = detail::join<kMouseSgrOff, kMouseButtonsOff, kAltScreenOff,
                                                 kCursorShow, kAttributesOff, detail::kNewLine>();

}  // namespace term
