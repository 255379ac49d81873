#include "forms/shortcuts.h"

#include "text/utf8.h"

namespace forms {
namespace {

// F9 is a second F10 and Ctrl+G a second F1: some terminals keep F10 and F1 for their own menu
// and help, and none measured keeps F9 or Ctrl+G. Ctrl+F4 closes with Shift or Alt held too.
constexpr Chord kCtrlF4{.key = Key::F4, .mods = mod::Ctrl, .alsoMods = mod::Shift | mod::Alt};

constexpr KeyLine kLines[] = {
    {"F9 or F10",
     "opens the menu bar; again or Esc leaves it",
     Command::Menu,
     {plain(Key::F9), plain(Key::F10)}},
    {"Alt+F, Alt+V", "open the File or the View menu"},
    {"Ctrl+G or F1", "shows this box", Command::KeysBox, {ctrl(U'g'), plain(Key::F1)}},
    {"arrow keys", "move in menus, lists and the text box"},
    {"Tab, Shift+Tab", "move to the next or the previous control"},
    {"Enter", "presses the focused button, else the default"},
    {"Esc", "presses Cancel; in a menu, closes one level"},
    {"Esc in screen", "waits for the next key: press it twice"},
    {"Space", "presses the focused button"},
    {"Ctrl+F4, \u25A0",
     "closes the window (\u25A0: left of its title)",
     Command::CloseWindow,
     {kCtrlF4}},
    {"Ctrl+L", "draws the screen afresh", Command::Redraw, {ctrl(U'l')}},
    {"Ctrl+C", "quits the program", Command::Quit, {ctrl(U'c')}},
    {"Ctrl+Z", "suspends it; fg in the shell brings it back", Command::Suspend, {ctrl(U'z')}},
    {"mouse", "clicks, double-clicks; the wheel scrolls lists"},
    // A click on the hint row does the same; the terminal reads that click for itself.
    {"F6, last row", "on a small terminal: shows the rest", Command::ShowRest, {plain(Key::F6)}},
};

}  // namespace

bool Chord::matches(const Event& e) const {
    if (empty() || e.type != Event::Type::Key || e.pasted || e.key != key) return false;
    if ((e.mods & mods) != mods || (e.mods & ~(mods | alsoMods)) != 0) return false;
    return key != Key::Char || e.ch == ch;
}

std::string Chord::name() const {
    std::string s;
    if (mods & mod::Ctrl) s += "Ctrl+";
    if (mods & mod::Alt) s += "Alt+";
    if (mods & mod::Shift) s += "Shift+";
    if (key == Key::Char) {
        s += text::toUtf8(ch >= U'a' && ch <= U'z' ? ch - U'a' + U'A' : ch);
    } else {
        s += keyName(key);
    }
    return s;
}

std::span<const KeyLine> keyTable() {
    return kLines;
}

Command commandOf(const Event& e) {
    for (const KeyLine& line : kLines)
        for (const Chord& chord : line.chords)
            if (chord.matches(e)) return line.command;
    return Command::None;
}

}  // namespace forms
