// A terminal's key strings as its terminfo entry lists them, read through curses as the program
// reads them: what a terminal sends for those keys with its keypad in transmit mode.
#pragma once

#include <map>
#include <string>

namespace e2e {

// Capability name ("kcuu1") to its string, for the key capabilities the entry of `term` has.
std::map<std::string, std::string> terminfoKeyStrings(const std::string& term);

}  // namespace e2e
