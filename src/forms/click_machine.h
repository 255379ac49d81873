// The left button's presses and releases told apart into clicks and double clicks. A value with
// no ties to forms: the application feeds it every left press and release and acts on what it
// says.
#pragma once

#include <cstdint>

namespace forms {

class ClickMachine {
public:
    // The longest gap, in milliseconds, from a click to the press that makes it a double click.
    static constexpr std::int64_t kDoubleClickMs = 500;

    enum class Press : std::uint8_t {
        Plain,        // nothing more to do until the release
        Taken,        // the menus took it: its release goes to them
        DoubleClick,  // the second press on a clicked cell in time; its release is spent
    };
    enum class Release : std::uint8_t {
        Ignored,  // no press of ours, a double click's own release, or a drag off the cell
        Taken,    // the release of a press the menus took
        Click,    // on the cell of its press
    };

    // `taken` says whether the menus used the press.
    Press press(int x, int y, std::int64_t timeMs, bool taken);
    Release release(int x, int y, std::int64_t timeMs);
    // Forgets a press in progress and the last click, so neither pairs with what comes next.
    void forget() { *this = ClickMachine{}; }

    bool operator==(const ClickMachine&) const = default;

private:
    struct Cell {
        int x = -1, y = -1;
        bool operator==(const Cell&) const = default;
    };
    enum class Held : std::uint8_t { None, Plain, Taken, Spent };

    Held held_ = Held::None;  // the button is down, and how its press went
    Cell pressAt_;
    bool haveClick_ = false;  // the last click, which a second press may make a double click
    Cell clickAt_;
    std::int64_t clickMs_ = 0;
};

}  // namespace forms
