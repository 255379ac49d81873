// Reading a program's screen for the figures: whole-screen snapshots, "the screen is complete"
// as a match against the screen the program comes to rest on, and the cost of one keystroke.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "e2e/harness.h"

namespace bench {

using Clock = std::chrono::steady_clock;
using Snapshot = std::vector<e2e::Cell>;

Snapshot snapshot(const e2e::PtySession& session);

// Reads output until none has come for `quiet`; false when `limit` ran out first or the
// program ended. Only ever used to learn what a complete screen looks like, never to time it.
bool settle(e2e::PtySession& session, std::chrono::milliseconds quiet,
            std::chrono::milliseconds limit);

// The screen a program rests on, minus the cells that differ from one start to the next (a
// random hint line, a clock): those are not asked for.
class RestingScreen {
public:
    RestingScreen() = default;
    explicit RestingScreen(Snapshot first)
        : cells_(std::move(first)), asked_(cells_.size(), true) {}
    // Learns from another start: cells that differ stop being asked for.
    void merge(const Snapshot& other);
    bool matches(const e2e::PtySession& session) const;
    bool empty() const { return cells_.empty(); }
    std::size_t askedCells() const;

private:
    Snapshot cells_;
    std::vector<bool> asked_;
};

// Reads output until the predicate holds; the moment it first held, nothing on timeout or end.
std::optional<Clock::time_point> readUntil(e2e::PtySession& session,
                                           const std::function<bool()>& predicate,
                                           std::chrono::milliseconds limit);

struct KeyCost {
    bool changed = false;        // the screen changed at all
    double firstByteMs = 0;      // from writing the key to the first byte of the answer
    double completeMs = 0;       // from writing the key to the last byte it caused
    std::size_t bytes = 0;       // bytes the program wrote for it
    std::size_t cells = 0;       // cells whose glyph or colours differ afterwards
    std::size_t cellBytes = 0;   // UTF-8 bytes of those cells' glyphs
    std::size_t leastBytes = 0;  // those glyphs with the least positioning and colours around them
};

// The bytes a terminal needs, at least, to turn `before` into `after`: per run of changed cells
// in a row one cursor position, a colour setting wherever the colours change, and the glyphs.
std::size_t leastEncoding(const Snapshot& before, const Snapshot& after, int columns);

// Presses one key and reads until the program has been quiet for `quiet` (the end of its answer
// is the last byte before that, so the quiet time is not in the figure).
KeyCost pressAndMeasure(e2e::PtySession& session, e2e::Key key,
                        std::chrono::milliseconds quiet = std::chrono::milliseconds{40},
                        std::chrono::milliseconds limit = std::chrono::milliseconds{2000});

}  // namespace bench
