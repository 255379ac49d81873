// Run-time errors of the toolkit and the way a handler ends the program.
#pragma once

#include <new>
#include <optional>
#include <stdexcept>

#include "system/error.h"

namespace forms {

using sys::RuntimeError;
using sys::standardText;
namespace err = sys::err;

// Thrown to end the program from inside a handler; it unwinds every modal loop to main, which
// restores the terminal. Deliberately not a std::exception, so no error trap can swallow it.
struct EndProgram {
    int status = 0;
};

// An error trap: runs `body` and gives the number of the error it raised, or nothing when it
// ran to its end. Out of memory is error 7, any other failure of the program error 51.
// EndProgram (and the test backend's ScriptExhausted) are no std::exception and pass through.
template <class Body>
std::optional<int> trapError(Body&& body) {
    try {
        body();
        return std::nullopt;
    } catch (const RuntimeError& e) {
        return e.number();
    } catch (const std::bad_alloc&) {
        return err::OutOfMemory;
    } catch (const std::exception&) {
        return err::InternalError;
    }
}

}  // namespace forms
