// Kept out of namespace term: the translation unit that implements it includes <term.h>, which
// declares a `struct term` and a macro for every capability name (bell, lines, columns...).
#pragma once

namespace terminfo {

enum class Lookup { Usable, NoDatabase, Unknown, CannotAddressCursor };

// Looks `name` up in the terminfo database on its own, without starting curses: a failed
// newterm leaks, a failed setupterm does not.
Lookup lookUp(const char* name, int fd);

}  // namespace terminfo
