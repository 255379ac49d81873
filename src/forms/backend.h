// What the toolkit needs of a terminal: events in (blocking), the screen out.
#pragma once

#include "forms/event.h"
#include "forms/screen.h"

namespace forms {

class Backend {
public:
    virtual ~Backend() = default;

    // Waits for the next event; uses no CPU while waiting.
    virtual Event nextEvent() = 0;

    // Makes the terminal show `screen` (sending only what changed since the last call).
    virtual void present(const Screen& screen) = 0;

    // An audible signal for a key that does nothing.
    virtual void bell() {}
};

}  // namespace forms
