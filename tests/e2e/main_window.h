// What the program's first screen looks like, shared by the end-to-end tests and the
// first-paint benchmark so both wait for the same thing.
#pragma once

#include "e2e/harness.h"

namespace e2e {

// The main window's frame: columns 2-77, rows 1-23 (title bar on row 1, menu bar on row 2).
inline constexpr int kMainLeft = 2;
inline constexpr int kMainRight = 77;
inline constexpr int kMainTop = 1;
inline constexpr int kMainBottom = 23;
inline constexpr const char* kDesktopFill = "\u2591";  // ░

// True once the whole main window and the desktop around it are on the screen: the title on
// the top border, the bottom border, and the desktop fill on row 0 and (on a 25-row terminal)
// row 24.
bool mainWindowComplete(const PtySession& session);

// True when every cell of row y from x0 to x1 (inclusive) holds the desktop fill.
bool desktopRow(const PtySession& session, int y, int x0, int x1);

}  // namespace e2e
