// Input as the toolkit sees it: keys, mouse reports and the request to quit, each with the time
// it arrived. Backends decode their input into these.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace forms {

enum class Key : std::uint8_t {
    None,
    Char,  // a printable character in `ch`
    Enter,
    Escape,
    Tab,
    BackTab,
    Backspace,
    Delete,
    Insert,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

namespace mod {
inline constexpr std::uint8_t Shift = 1;
inline constexpr std::uint8_t Alt = 2;
inline constexpr std::uint8_t Ctrl = 4;
}  // namespace mod

enum class MouseAction : std::uint8_t { Press, Release, WheelUp, WheelDown, Move };

enum class QuitReason : std::uint8_t { EndOfInput, Terminate, Hangup, Interrupt };

struct Event {
    enum class Type : std::uint8_t { Key, Mouse, Quit };
    Type type = Type::Key;

    // Type::Key
    Key key = Key::None;
    char32_t ch = 0;        // Key::Char: the character (printable, never a control)
    std::uint8_t mods = 0;  // mod:: bits
    // Key::Char from a paste the terminal marked as one: text for a text box, never a key that
    // works a menu or a button. `pasteBegins` marks the first character of each paste.
    bool pasted = false;
    bool pasteBegins = false;

    // Type::Mouse: cell coordinates, 0-based from the screen's top-left
    MouseAction action = MouseAction::Press;
    int button = 0;  // 0 left, 1 middle, 2 right
    int x = 0;
    int y = 0;

    // Type::Quit
    QuitReason reason = QuitReason::EndOfInput;

    // Milliseconds on a monotonic clock; the toolkit tells double clicks by it.
    std::int64_t timeMs = 0;

    static Event keyPress(Key k, std::uint8_t mods = 0) {
        Event e;
        e.key = k;
        e.mods = mods;
        return e;
    }
    static Event character(char32_t c) {
        Event e;
        e.key = Key::Char;
        e.ch = c;
        return e;
    }
    static Event pastedCharacter(char32_t c, bool begins) {
        Event e = character(c);
        e.pasted = true;
        e.pasteBegins = begins;
        return e;
    }
    static Event mouse(MouseAction a, int x, int y, int button = 0) {
        Event e;
        e.type = Type::Mouse;
        e.action = a;
        e.x = x;
        e.y = y;
        e.button = button;
        return e;
    }
    static Event quit(QuitReason r) {
        Event e;
        e.type = Type::Quit;
        e.reason = r;
        return e;
    }
};

// The Alt key that a character U+00C0 to U+00FF whose low seven bits are a letter stands for,
// as a terminal in meta mode sends Alt and a letter ("æ" Alt+f, "Æ" Alt+F); none for any other.
std::optional<Event> metaLetter(const Event& e);

// A readable form of an event, for test failures and traces ("Key F10", "Mouse Press 3,4").
std::string describe(const Event& e);
// A key's name ("F10", "Char").
std::string keyName(Key k);

// GoogleTest prints keys and events in its failure messages by these, found by their namespace.
void PrintTo(const Event& e, std::ostream* os);
void PrintTo(Key k, std::ostream* os);

}  // namespace forms
