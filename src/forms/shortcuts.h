// The program's own keys, in one table: the keys that work wherever the focus is (the menu bar,
// the box of keys, closing a window, and the terminal's Ctrl+L, Ctrl+C, Ctrl+Z and, on a
// terminal too small for the screen, F6), each with the line the box of keys shows for it,
// among the lines for the keys every control reads for itself. The terminal, the application,
// the forms and the menus read their keys through it, the box of keys draws it, and a test holds
// the README, the manual and --help to it. A menu item may carry a shortcut of its own (menu.h);
// the box shows those after these lines.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "forms/event.h"

namespace forms {

// A key with its modifiers, as a table names it.
struct Chord {
    Key key = Key::None;
    char32_t ch = 0;            // Key::Char: the letter, in lower case
    std::uint8_t mods = 0;      // mod:: bits that must be held
    std::uint8_t alsoMods = 0;  // mod:: bits that may be held as well
    bool empty() const { return key == Key::None; }
    // Whether a key that was pressed (never one of a paste) is this one.
    bool matches(const Event& e) const;
    // Its name as the program's texts write it: "Ctrl+G", "F10", "Ctrl+F4".
    std::string name() const;
};

constexpr Chord ctrl(char32_t letter) {
    return {.key = Key::Char, .ch = letter, .mods = mod::Ctrl};
}
constexpr Chord plain(Key key) {
    return {.key = key};
}

// What the program-wide keys do.
enum class Command : std::uint8_t {
    None,         // a line for keys that each control reads for itself
    Menu,         // activates the menu bar, and leaves it
    KeysBox,      // shows the box of keys
    CloseWindow,  // closes the active window, as its control box does
    Redraw,       // the terminal draws the whole screen again
    Quit,         // the terminal ends the program, as SIGINT does
    Suspend,      // the terminal suspends the program as a shell job
    ShowRest,     // a terminal too small for the screen shows the next part of it; elsewhere
                  // the key goes on to the windows, which have no use for it
};

struct KeyLine {
    std::string_view keys;  // as the box of keys names them
    std::string_view does;  // what the box of keys says of them
    Command command = Command::None;
    std::array<Chord, 2> chords{};  // the keys of `command`, the first its main one
};

// Every line of the box of keys, in its order.
std::span<const KeyLine> keyTable();

// The command whose key `e` is, or Command::None.
Command commandOf(const Event& e);

}  // namespace forms
