#include "term/terminfo_check.h"

#include <curses.h>
#include <term.h>

#include <cstring>

#include "system/descriptors.h"

namespace terminfo {

Lookup lookUp(const char* name, int fd) {
    if (std::strlen(name) > kMaxNameLength) return Lookup::NameTooLong;
    int status = 0;
    if (setupterm(name, fd, &status) != OK) {
        // Without a descriptor to spare no entry can be read, and curses calls every name
        // unknown.
        if (sys::descriptorShortage() != 0) return Lookup::OutOfFileDescriptors;
        return status == -1 ? Lookup::NoDatabase : Lookup::Unknown;
    }
    const bool addressable = cursor_address != nullptr;
    del_curterm(cur_term);
    return addressable ? Lookup::Usable : Lookup::CannotAddressCursor;
}

}  // namespace terminfo
