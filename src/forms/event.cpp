/*
 * Turns events and keys into readable text and recognises the characters that stand for Alt and a
 * letter. The names come from tables indexed by the enum values.
 */
#include "forms/event.h"

#include <array>
#include <ostream>

#include "text/utf8.h"

namespace forms {
namespace {

// Entries stand in the order of Key in event.h. One too few would still compile and leave a null
// pointer at the end.
constexpr std::array<const char*, 29> kKeyNames = {
    "None",  "Char", "Enter", "Escape", "Tab", "BackTab", "Backspace", "Delete", "Insert", "Left",
    "Right", "Up",   "Down",  "Home",   "End", "PageUp",  "PageDown",  "F1",     "F2",     "F3",
    "F4",    "F5",   "F6",    "F7",     "F8",  "F9",      "F10",       "F11",    "F12"};
constexpr std::array<const char*, 5> kActions = {"Press", "Release", "WheelUp", "WheelDown",
                                                 "Move"};
constexpr std::array<const char*, 4> kReasons = {"EndOfInput", "Terminate", "Hangup", "Interrupt"};

}  // namespace

std::optional<Event> metaLetter(const Event& e) {
    if (e.type != Event::Type::Key || e.key != Key::Char || e.mods != 0 || e.pasted) return {};
    // Clearing the eighth bit gives the letter: U+00E9 becomes 0x69, "i", but U+00DF becomes 0x5F,
    // "_", and is refused below.
    if (e.ch < 0xC0 || e.ch > 0xFF) return {};
    const char32_t low = e.ch & 0x7F;
    if (!((low >= U'A' && low <= U'Z') || (low >= U'a' && low <= U'z'))) return {};
    // The copy keeps the time of arrival. Its character is below 0x80 and its Alt bit is set, so
    // passing it in again yields nothing and Form::keyEvent() calls itself only once.
    Event alt = e;
    alt.ch = low;
    alt.mods = mod::Alt;
    return alt;
}

std::string keyName(Key k) {
    const auto index = static_cast<std::size_t>(k);
    // A value past the table still gets a name, such as "Key40" for 40.
    return index < kKeyNames.size() ? kKeyNames[index] : "Key" + std::to_string(index);
}

std::string describe(const Event& e) {
    std::string s;
    switch (e.type) {
        case Event::Type::Key:
            s = "Key ";
            if (e.mods & mod::Ctrl) s += "Ctrl+";
            if (e.mods & mod::Alt) s += "Alt+";
            if (e.mods & mod::Shift) s += "Shift+";
            s += keyName(e.key);
            if (e.key == Key::Char) s += " '" + text::toUtf8(e.ch) + "'";
            break;
        case Event::Type::Mouse:
            s = std::string("Mouse ") + kActions[static_cast<std::size_t>(e.action)] + " " +
                std::to_string(e.x) + "," + std::to_string(e.y) + " button " +
                std::to_string(e.button);
            break;
        case Event::Type::Quit:
            s = std::string("Quit ") + kReasons[static_cast<std::size_t>(e.reason)];
            break;
    }
    return s;
}

void PrintTo(const Event& e, std::ostream* os) {
    *os << describe(e);
}

void PrintTo(Key k, std::ostream* os) {
    *os << keyName(k);
}

}  // namespace forms
