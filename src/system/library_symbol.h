// Calls of a shared library loaded at run time (dlopen), for the libraries the program uses only
// when a command needs them: the print spooler's and the workbook writer's.
#pragma once

#include <dlfcn.h>

namespace sys {

// Sets `function` to the library's call `name`: false, and `function` null, when it has none.
template <typename Function>
bool resolveSymbol(void* handle, const char* name, Function& function) {
    void* symbol = ::dlsym(handle, name);
    // POSIX guarantees that a data pointer from dlsym converts to a function pointer.
    function = reinterpret_cast<Function>(symbol);
    return symbol != nullptr;
}

}  // namespace sys
