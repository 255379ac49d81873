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

    // Whether nextEvent would return at once: input that came in one go (a paste, keys typed
    // ahead) is handled as one batch and painted once after it. A backend that cannot tell
    // says no, and the screen is painted before every event.
    virtual bool eventWaiting() { return false; }

    // Makes the terminal show `screen` (sending only what changed since the last call).
    virtual void present(const Screen& screen) = 0;

    // An audible signal for a key that does nothing.
    virtual void bell() {}

    // Drops the input that has come and not yet been taken (keys typed ahead, a click), so that
    // what is shown now is answered only by what comes after it; a quit is kept. True when
    // anything was dropped. A backend that cannot tell what came when drops nothing.
    virtual bool dropWaitingInput() { return false; }
};

}  // namespace forms
