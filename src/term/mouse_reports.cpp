// Mouse reports: xterm's SGR form ("ESC [ < b ; x ; y M") and the legacy three raw bytes.
#include <cstdint>
#include <vector>

#include "term/decoder_parts.h"
#include "term/input_decoder.h"

namespace term {

namespace decoder {

using forms::Event;
using forms::MouseAction;

namespace {

std::uint8_t mouseMods(int b) {
    std::uint8_t m = 0;
    if (b & 4) m |= forms::mod::Shift;
    if (b & 8) m |= forms::mod::Alt;
    if (b & 16) m |= forms::mod::Ctrl;
    return m;
}

}  // namespace

void mouseReport(int b, int x, int y, bool release, std::vector<Event>& out) {
    if (x < 1 || y < 1 || b < 0 || b >= 128) return;  // buttons 8-11 and nonsense
    const int low = b & 3;
    Event e;
    if (b & 64) {
        if (release || (b & 32) || low > 1) return;  // horizontal wheel, or a wheel "release"
        e = Event::mouse(low == 0 ? MouseAction::WheelUp : MouseAction::WheelDown, x - 1, y - 1);
    } else if (b & 32) {
        e = Event::mouse(MouseAction::Move, x - 1, y - 1, low == 3 ? 0 : low);
    } else {
        if (low == 3) return;
        e = Event::mouse(release ? MouseAction::Release : MouseAction::Press, x - 1, y - 1, low);
    }
    e.mods = mouseMods(b);
    out.push_back(e);
}

}  // namespace decoder

void InputDecoder::finishX10(std::vector<forms::Event>& out) {
    using decoder::mouseReport;
    // Only terminals that know mode 1000 but not 1006 send these; decoding them keeps their
    // three raw bytes from turning into typed characters.
    const int b = buffer_[0] - 32;
    const int x = buffer_[1] - 32;
    const int y = buffer_[2] - 32;
    if (b < 0) return;
    if ((b & 3) == 3 && !(b & (32 | 64))) {
        mouseReport(x10Button_, x, y, true, out);
        return;
    }
    if (!(b & (32 | 64))) x10Button_ = b & 3;
    mouseReport(b, x, y, false, out);
}

}  // namespace term
