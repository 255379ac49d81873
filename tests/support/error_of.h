// The number of the run-time error an action raises, or 0 when it raises none: how the tests of
// the lower layers say which error a call reports.
#pragma once

#include "system/error.h"

namespace testsupport {

int errorOf(auto&& action) {
    try {
        action();
    } catch (const sys::RuntimeError& e) {
        return e.number();
    }
    return 0;
}

}  // namespace testsupport
