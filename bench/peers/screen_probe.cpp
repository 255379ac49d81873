/*
 * Turns a terminal session into figures: when a screen is complete, when it has come to rest, and
 * what one key cost. All of it rests on snapshots, the cells of the screen in one row-by-row
 * vector. Merged snapshots tell which cells a finished screen must show; one taken before a key
 * and one after it give the cells that changed. The waiting functions pump the session themselves,
 * each up to its own deadline. A session should be at rest before a key is timed, since earlier
 * output still arriving would count as the answer.
 */
#include "peers/screen_probe.h"

#include <algorithm>

namespace bench {

namespace {

double millisecondsBetween(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// Stops at zero, so a deadline that passes after the caller's check does not become a negative
// timeout.
std::chrono::milliseconds left(Clock::time_point deadline) {
    auto rest = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return std::max(rest, std::chrono::milliseconds{0});
}

}  // namespace

// Adds up one cursor move for each run of changed cells, a colour sequence where the colours
// change, and the glyphs. Three one-byte cells from x 5, y 2 in colours 7 on 4 cost 6 + 8 + 3 = 17
// bytes.
std::size_t leastEncoding(const Snapshot& before, const Snapshot& after, int columns) {
    // SGR parameters of one ANSI colour index: 30-37/90-97 (40-47/100-107), the 256-colour form
    // beyond 15, the default colour for -1.
    auto colour = [](int index, bool background) -> std::string {
        // Foreground 12 becomes 30 + 60 + 12 - 8 = 94; background 200 becomes 48;5;200.
        const int base = background ? 40 : 30;
        if (index < 0) return std::to_string(base + 9);
        if (index < 8) return std::to_string(base + index);
        if (index < 16) return std::to_string(base + 60 + index - 8);
        return std::to_string(base + 8) + ";5;" + std::to_string(index);
    };
    std::size_t bytes = 0;
    // Empty at first, so the first changed cell pays for its colours. It is kept from run to run,
    // as moving the cursor does not alter them.
    std::optional<std::pair<int, int>> current;
    const std::size_t size = std::min(before.size(), after.size());
    for (std::size_t i = 0; i < size; ++i) {
        if (after[i] == before[i]) continue;
        // Column 0 starts a new run even if the cell before it changed: on 80 columns, cells 79
        // and 80 lie on different rows and need two moves.
        const bool runStarts =
            i == 0 || after[i - 1] == before[i - 1] || static_cast<int>(i) % columns == 0;
        if (runStarts) {
            const int x = static_cast<int>(i) % columns;
            const int y = static_cast<int>(i) / columns;
            bytes += ("\x1b[" + std::to_string(y + 1) + ";" + std::to_string(x + 1) + "H").size();
        }
        const std::pair<int, int> wanted{after[i].fg, after[i].bg};
        if (current != wanted) {
            bytes +=
                ("\x1b[" + colour(wanted.first, false) + ";" + colour(wanted.second, true) + "m")
                    .size();
            current = wanted;
        }
        bytes += after[i].glyph.size();
    }
    return bytes;
}

Snapshot snapshot(const e2e::PtySession& session) {
    Snapshot cells;
    cells.reserve(static_cast<std::size_t>(session.columns() * session.rows()));
    for (int y = 0; y < session.rows(); ++y) {
        for (int x = 0; x < session.columns(); ++x)
            cells.push_back(session.cell(x, y));
    }
    return cells;
}

// The quiet time counts from the call, so even a still screen takes one full period. False means
// that the program ended or the limit passed.
bool settle(e2e::PtySession& session, std::chrono::milliseconds quiet,
            std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    auto lastOutput = Clock::now();
    while (Clock::now() < deadline) {
        if (session.pump(std::min(quiet, left(deadline)))) {
            lastOutput = Clock::now();
        } else if (!session.running()) {
            return false;
        } else if (Clock::now() - lastOutput >= quiet) {
            return true;
        }
    }
    return false;
}

// A dropped cell is not taken back by later merges, and the values stay those of the first
// snapshot.
void RestingScreen::merge(const Snapshot& other) {
    if (other.size() != cells_.size()) return;
    for (std::size_t i = 0; i < cells_.size(); ++i) {
        if (!(other[i] == cells_[i])) asked_[i] = false;
    }
}

bool RestingScreen::matches(const e2e::PtySession& session) const {
    const int columns = session.columns();
    if (cells_.size() != static_cast<std::size_t>(columns * session.rows())) return false;
    // Bottom row first: programs paint top down, so a half-drawn screen fails fast.
    for (std::size_t i = cells_.size(); i-- > 0;) {
        if (!asked_[i]) continue;
        int x = static_cast<int>(i) % columns;
        int y = static_cast<int>(i) / columns;
        if (!(session.cell(x, y) == cells_[i])) return false;
    }
    return true;
}

std::size_t RestingScreen::askedCells() const {
    return static_cast<std::size_t>(std::count(asked_.begin(), asked_.end(), true));
}

// The predicate is tested before the deadline, so a screen completed by the last read still
// counts. Waits of at most 100 ms let the end of the program be noticed early.
std::optional<Clock::time_point> readUntil(e2e::PtySession& session,
                                           const std::function<bool()>& predicate,
                                           std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    for (;;) {
        if (predicate()) return Clock::now();
        if (Clock::now() >= deadline) return std::nullopt;
        if (!session.pump(std::min(left(deadline), std::chrono::milliseconds{100})) &&
            !session.running()) {
            return std::nullopt;
        }
    }
}

// Silence ends the wait only after some output has come; until then it takes the limit or the
// program's end, so a slow answer is not mistaken for none. completeMs stops at the last read and
// leaves out the quiet time after it.
KeyCost pressAndMeasure(e2e::PtySession& session, e2e::Key key, std::chrono::milliseconds quiet,
                        std::chrono::milliseconds limit) {
    const Snapshot before = snapshot(session);
    const std::size_t bytesBefore = session.bytesWritten();
    KeyCost cost;
    const auto sent = Clock::now();
    session.press(key);
    const auto deadline = sent + limit;
    std::optional<Clock::time_point> firstOutput;
    auto lastOutput = sent;
    // Nothing but reading happens between the reads, so each time stamp is the arrival of its
    // bytes; the screen is compared only once the answer is over.
    for (;;) {
        if (session.pump(std::min(quiet, left(deadline)))) {
            lastOutput = Clock::now();
            if (!firstOutput) firstOutput = lastOutput;
            continue;
        }
        if (!session.running() || Clock::now() >= deadline) break;
        if (firstOutput && Clock::now() - lastOutput >= quiet) break;
    }
    cost.bytes = session.bytesWritten() - bytesBefore;
    if (firstOutput) {
        cost.firstByteMs = millisecondsBetween(sent, *firstOutput);
        cost.completeMs = millisecondsBetween(sent, lastOutput);
    }
    const Snapshot after = snapshot(session);
    for (std::size_t i = 0; i < after.size() && i < before.size(); ++i) {
        if (after[i] == before[i]) continue;
        ++cost.cells;
        cost.cellBytes += after[i].glyph.size();
    }
    cost.leastBytes = leastEncoding(before, after, session.columns());
    // Output that leaves every cell as it was does not count as a change, and pressAll stops at
    // such a key.
    cost.changed = cost.cells > 0;
    return cost;
}

}  // namespace bench
