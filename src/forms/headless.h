// A backend without a terminal, for tests: it plays a script of keys, mouse clicks and probes
// (code run when the script reaches it), and keeps the last screen the toolkit presented.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "forms/backend.h"

namespace forms {

// Thrown when a modal loop waits for input that the script does not have. Not a
// std::exception, so no error trap of the program can swallow it: the test fails at once.
struct ScriptExhausted {
    std::string screen;  // the screen at that moment, for the failure message
};

class HeadlessBackend : public Backend {
public:
    HeadlessBackend& key(Key k, std::uint8_t mods = 0);
    HeadlessBackend& type(std::string_view utf8);
    HeadlessBackend& click(int x, int y);
    HeadlessBackend& doubleClick(int x, int y);
    HeadlessBackend& press(int x, int y);
    HeadlessBackend& release(int x, int y);
    HeadlessBackend& wheel(int x, int y, bool down);
    HeadlessBackend& event(Event e);
    HeadlessBackend& quit(QuitReason reason = QuitReason::Terminate);
    // Runs `probe` when the script reaches it (the screen is then up to date). Steps the probe
    // adds are played next.
    HeadlessBackend& then(std::function<void()> probe);

    bool scriptEmpty() const { return script_.empty(); }
    const Screen& screen() const { return screen_; }
    int presentCount() const { return presents_; }

    Event nextEvent() override;
    // The events of the script up to the next probe come as one batch, as a terminal's input
    // does when it comes faster than the program takes it; a probe sees the screen painted.
    bool eventWaiting() override;
    void present(const Screen& screen) override;
    void bell() override { ++bells_; }
    int bells() const { return bells_; }

private:
    using Step = std::variant<Event, std::function<void()>>;
    std::deque<Step> script_;
    std::deque<Step> pending_;
    bool inProbe_ = false;
    Screen screen_;
    int presents_ = 0;
    int bells_ = 0;
    std::int64_t clock_ = 0;
};

// Where `text` first stands on the screen (column, row), if it does.
std::optional<std::pair<int, int>> findText(const Screen& screen, std::string_view text);

}  // namespace forms
