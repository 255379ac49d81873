/*
 * Plays a scripted run of input: the builder calls queue events and probes, and nextEvent() takes
 * them from the front one by one, running each probe itself and returning each event stamped by a
 * simulated clock. Steps are queued through event() or then(), which pick the queue by whether a
 * probe is running. present() keeps a copy of the screen for probes, findText() and the text in
 * ScriptExhausted.
 */
#include "forms/headless.h"

#include "text/utf8.h"

namespace forms {
namespace {

// Steps of the script are far apart in time unless they belong to one double click.
constexpr std::int64_t kStepMs = 1000;
constexpr std::int64_t kDoubleGapMs = 100;

}  // namespace

HeadlessBackend& HeadlessBackend::event(Event e) {
    (inProbe_ ? pending_ : script_).emplace_back(e);
    return *this;
}

HeadlessBackend& HeadlessBackend::key(Key k, std::uint8_t mods) {
    return event(Event::keyPress(k, mods));
}

HeadlessBackend& HeadlessBackend::type(std::string_view utf8) {
    // Queues one event for each decoded character, not for each byte, as pos moves on by the
    // encoded size.
    for (std::size_t pos = 0; pos < utf8.size();) {
        const auto d = text::decodeAt(utf8, pos);
        event(Event::character(d.ch));
        pos += d.size;
    }
    return *this;
}

HeadlessBackend& HeadlessBackend::press(int x, int y) {
    return event(Event::mouse(MouseAction::Press, x, y));
}

HeadlessBackend& HeadlessBackend::release(int x, int y) {
    return event(Event::mouse(MouseAction::Release, x, y));
}

HeadlessBackend& HeadlessBackend::click(int x, int y) {
    return press(x, y).release(x, y);
}

HeadlessBackend& HeadlessBackend::doubleClick(int x, int y) {
    Event second = Event::mouse(MouseAction::Press, x, y);
    // nextEvent() turns the negative time into a step of 100 ms. From a clock at 0, with no
    // negative time in the other three events, the four are stamped 1000, 2000, 2100 and 3100.
    second.timeMs = -kDoubleGapMs;  // marks "soon after the previous step"
    return click(x, y).event(second).release(x, y);
}

HeadlessBackend& HeadlessBackend::wheel(int x, int y, bool down) {
    return event(Event::mouse(down ? MouseAction::WheelDown : MouseAction::WheelUp, x, y));
}

HeadlessBackend& HeadlessBackend::quit(QuitReason reason) {
    return event(Event::quit(reason));
}

HeadlessBackend& HeadlessBackend::then(std::function<void()> probe) {
    (inProbe_ ? pending_ : script_).emplace_back(std::move(probe));
    return *this;
}

Event HeadlessBackend::nextEvent() {
    for (;;) {
        if (script_.empty()) throw ScriptExhausted{screen_.text()};
        // The step leaves the queue before it runs, so the steps a probe adds can go in at the
        // front without the probe being played again.
        Step step = std::move(script_.front());
        script_.pop_front();
        if (auto* probe = std::get_if<std::function<void()>>(&step)) {
            // Steps that a probe adds come next, before the rest of the script.
            inProbe_ = true;
            (*probe)();
            inProbe_ = false;
            script_.insert(script_.begin(), pending_.begin(), pending_.end());
            pending_.clear();
            continue;
        }
        Event e = std::get<Event>(step);
        clock_ += e.timeMs < 0 ? -e.timeMs : kStepMs;
        e.timeMs = clock_;
        return e;
    }
}

bool HeadlessBackend::eventWaiting() {
    return !script_.empty() && std::holds_alternative<Event>(script_.front());
}

void HeadlessBackend::present(const Screen& screen) {
    screen_ = screen;
    ++presents_;
}

std::optional<std::pair<int, int>> findText(const Screen& screen, std::string_view text) {
    const auto want = text::displayCells(text);
    if (want.empty()) return std::nullopt;
    for (int y = 0; y < kScreenHeight; ++y) {
        // A match must lie within one row; text wider than the screen never enters this loop.
        for (int x = 0; x + static_cast<int>(want.size()) <= kScreenWidth; ++x) {
            bool all = true;
            for (std::size_t i = 0; i < want.size() && all; ++i)
                all = screen.at(x + static_cast<int>(i), y).ch == want[i];
            if (all) return std::make_pair(x, y);
        }
    }
    return std::nullopt;
}

}  // namespace forms
