// Run-time errors of the toolkit and the way a handler ends the program.
#pragma once

#include "system/error.h"

namespace forms {

using sys::RuntimeError;
using sys::standardText;
using sys::trapError;
namespace err = sys::err;

// Thrown to end the program from inside a handler; it unwinds every modal loop to main, which
// restores the terminal. Deliberately not a std::exception, so no error trap can swallow it.
struct EndProgram {
    int status = 0;
};

}  // namespace forms
