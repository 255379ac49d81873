// Kept out of namespace term: the translation unit that implements it includes <term.h>, which
// declares a `struct term` and a macro for every capability name (bell, lines, columns...).
#pragma once

#include <cstddef>

namespace terminfo {

enum class Lookup {
    Usable,
    NameTooLong,
    NoDatabase,
    Unknown,
    CannotAddressCursor,
    // The database could not be read for want of a file descriptor.
    OutOfFileDescriptors,
};

// A terminfo entry is a file named after the terminal: no longer name can be one (ncurses
// reports an over-long name as a missing database).
inline constexpr std::size_t kMaxNameLength = 255;

// Looks `name` up in the terminfo database on its own, without starting curses: a failed
// newterm leaks, a failed setupterm does not.
Lookup lookUp(const char* name, int fd);

}  // namespace terminfo
