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

// Alt sent as an ESC prefix ("metaSendsEscape"), and meta mode, which curses turns on where the
// terminfo entry has it (smm): each saved before it is set and restored on the way out (xterm's
// "save" and "restore" of a private mode), so the terminal's own setting comes back. Bracketed
// paste is on while the program runs and off after it.
inline constexpr std::string_view kMetaSave = "\x1b[?1034s";
inline constexpr std::string_view kMetaRestore = "\x1b[?1034r";
inline constexpr std::string_view kAltSendsEscapeSave = "\x1b[?1036s";
inline constexpr std::string_view kAltSendsEscapeOn = "\x1b[?1036h";
inline constexpr std::string_view kAltSendsEscapeRestore = "\x1b[?1036r";
inline constexpr std::string_view kBracketedPasteOn = "\x1b[?2004h";
inline constexpr std::string_view kBracketedPasteOff = "\x1b[?2004l";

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
