// Whether the process has run out of file descriptors. A library that opens files of its own
// (the terminfo database, the print spooler's connection) says only that it failed; this tells
// the cause that no other answer names.
#pragma once

namespace sys {

// The errno of the failure to open one more descriptor now, EMFILE (this process's limit) or
// ENFILE (the system's), or 0 when one can be had.
int descriptorShortage();

}  // namespace sys
