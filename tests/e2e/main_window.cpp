/*
 * Judges from a session's cells whether the program's first screen is fully drawn, testing the
 * terminal's size first because reading a cell off the screen throws.
 */
#include "e2e/main_window.h"

namespace e2e {

bool desktopRow(const PtySession& session, int y, int x0, int x1) {
    for (int x = x0; x <= x1; ++x) {
        if (session.cell(x, y).glyph != kDesktopFill) return false;
    }
    return true;
}

bool mainWindowComplete(const PtySession& session) {
    if (session.columns() < 80 || session.rows() < 24) return false;
    if (session.rowText(kMainTop).find("BOMBER:") == std::string::npos) return false;
    if (session.cell(kMainLeft, kMainBottom).glyph != "\u2514" ||
        session.cell(kMainRight, kMainBottom).glyph != "\u2518") {
        return false;
    }
    for (int x = kMainLeft + 1; x < kMainRight; ++x) {
        if (session.cell(x, kMainBottom).glyph != "\u2500") return false;
    }
    if (!desktopRow(session, 0, 0, 79)) return false;
    // On 24 rows the first condition already answers, so row 24 is never read.
    return session.rows() < 25 || desktopRow(session, 24, 0, 79);
}

}  // namespace e2e
