/*
 * Matches each left press with its release: press leaves in held_ how it went, and release takes
 * that note away, so a release without a press before it is ignored.
 */
#include "forms/click_machine.h"

namespace forms {

ClickMachine::Press ClickMachine::press(int x, int y, std::int64_t timeMs, bool taken) {
    const Cell at{x, y};
    // A click at 1000 ms pairs with a press at 1500 but not at 1501.
    const bool second = haveClick_ && at == clickAt_ && timeMs - clickMs_ <= kDoubleClickMs;
    // Cleared by a pairing press too, so a third quick press starts afresh.
    haveClick_ = false;
    pressAt_ = at;
    if (taken) {
        held_ = Held::Taken;
        return Press::Taken;
    }
    held_ = second ? Held::Spent : Held::Plain;
    return second ? Press::DoubleClick : Press::Plain;
}

ClickMachine::Release ClickMachine::release(int x, int y, std::int64_t timeMs) {
    const Held held = held_;
    held_ = Held::None;
    switch (held) {
        case Held::None:
        case Held::Spent:
            return Release::Ignored;
        case Held::Taken:
            return Release::Taken;
        case Held::Plain:
            break;
    }
    const Cell at{x, y};
    if (at != pressAt_) return Release::Ignored;
    haveClick_ = true;
    clickAt_ = at;
    clickMs_ = timeMs;
    return Release::Click;
}

}  // namespace forms
