/*
 * Makes the terminfo entry of the named terminal current in curses for one call, copies its key
 * strings into a map, and puts back the entry that was current before.
 */
#include "e2e/terminfo_strings.h"

#include <curses.h>
#include <term.h>

#include <cstdint>

namespace e2e {

std::map<std::string, std::string> terminfoKeyStrings(const std::string& term) {
    static const char* const kNames[] = {"kcuu1", "kcud1", "kcub1", "kcuf1", "khome",
                                         "kend",  "kpp",   "knp",   "kdch1", "kcbt",
                                         "kf1",   "kf4",   "kf9",   "kf10"};
    std::map<std::string, std::string> strings;
    int error = 0;
    TERMINAL* const saved = cur_term;
    // The error pointer matters: without one, setupterm prints a message and exits the process. A
    // name with no entry gives an empty map.
    if (setupterm(term.c_str(), -1, &error) != OK) return strings;
    for (const char* name : kNames) {
        const char* s = tigetstr(name);
        // (char*)-1 says that the name is no string capability.
        if (s != nullptr && reinterpret_cast<std::uintptr_t>(s) != static_cast<std::uintptr_t>(-1))
            strings[name] = s;
    }
    // The strings are copied by now, so the entry that owns them can be freed.
    del_curterm(cur_term);
    set_curterm(saved);
    return strings;
}

}  // namespace e2e
