// What the toolkit needs of a terminal: events in (blocking), the screen out.
#pragma once

#include <string_view>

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

    // A one-line note outside the 80 x 25 screen (where a print went, or why it could not
    // go): shown on a spare row below the screen where the terminal has one, until the next key
    // or click; nowhere else, so the screen itself never changes for it.
    virtual void note(std::string_view text) { static_cast<void>(text); }

    // Called now and then while a handler waits on something outside (a printer finishing a
    // job): keeps the screen whole (a resize redraws it) and ends the program on a quit (throws
    // EndProgram); keys and clicks that come meanwhile wait for the next nextEvent.
    virtual void whileBusy() {}

    // Drops the input that has come and not yet been taken (keys typed ahead, a click), so that
    // what is shown now is answered only by what comes after it; a quit is kept. True when
    // anything was dropped. A backend that cannot tell what came when drops nothing.
    virtual bool dropWaitingInput() { return false; }
};

}  // namespace forms
