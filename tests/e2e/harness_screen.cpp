// The screen as the tests read it: cells, colours in both orders, the cursor, the modes the
// program set, and the names tests print.
#include <vterm.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "e2e/harness.h"

namespace e2e {

namespace {

// Text-mode order is blue-green-cyan-red..., ANSI order red-green-yellow-blue...: the low three
// bits swap bit 0 and bit 2, brightness stays.
int swapRedBlue(int colour) {
    // Anything outside 0-15 passes through unchanged, so the -1 and -2 that colourIndex returns,
    // and palette indices above 15, are never mangled by the bit swap.
    if (colour < 0 || colour > 15) return colour;
    int low = colour & 7;
    // Text-mode 1 becomes 4, and 6 (binary 110) becomes 3 (011). With brightness kept, 9 becomes 8
    // + 4 = 12. Swapping twice restores the input, which is why both public converters can share
    // this function.
    int swapped = ((low & 1) << 2) | (low & 2) | ((low & 4) >> 2);
    return (colour & 8) | swapped;
}

std::string utf8(uint32_t codePoint) {
    std::string out;
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // Three bytes carry 4 + 6 + 6 bits. U+2591, the desktop fill, gives E2 from its top bits,
        // then 96 and 91.
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
    return out;
}

int colourIndex(const VTermColor& colour, bool isForeground) {
    // The default test must come first: libvterm marks a default colour with a flag that sits
    // beside an indexed or RGB value, so a later test would report that value instead. The result
    // is -1 for the default, the palette index for an indexed colour and -2 for RGB, whose
    // components are dropped.
    if (isForeground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
        return -1;
    }
    if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
    return -2;
}

}  // namespace

int ansiFromTextMode(int textMode) {
    return swapRedBlue(textMode);
}
int textModeFromAnsi(int ansi) {
    return swapRedBlue(ansi);
}

std::ostream& operator<<(std::ostream& out, const Position& position) {
    return out << "(" << position.x << ", " << position.y << ")";
}

std::ostream& operator<<(std::ostream& out, const Cell& cell) {
    auto name = [](int ansi) {
        // Only 0-15 have a text-mode counterpart, so other values print bare: 4 prints as "4
        // (text-mode 1)", -1 as "-1".
        if (ansi < 0 || ansi > 15) return std::to_string(ansi);
        return std::to_string(ansi) + " (text-mode " + std::to_string(textModeFromAnsi(ansi)) + ")";
    };
    return out << "{\"" << cell.glyph << "\" fg " << name(cell.fg) << " bg " << name(cell.bg)
               << "}";
}

Cell textModeCell(std::string glyph, int fgTextMode, int bgTextMode) {
    // Cells hold ANSI numbers, so expectations written in text-mode order are converted here
    // before any comparison: 7 on 1 is stored as fg 7, bg 4.
    return Cell{std::move(glyph), ansiFromTextMode(fgTextMode), ansiFromTextMode(bgTextMode)};
}

const char* keyName(Key key) {
    switch (key) {
        case Key::Enter:
            return "Enter";
        case Key::Esc:
            return "Esc";
        case Key::Tab:
            return "Tab";
        case Key::ShiftTab:
            return "ShiftTab";
        case Key::Backspace:
            return "Backspace";
        case Key::Space:
            return "Space";
        case Key::Up:
            return "Up";
        case Key::Down:
            return "Down";
        case Key::Right:
            return "Right";
        case Key::Left:
            return "Left";
        case Key::Home:
            return "Home";
        case Key::End:
            return "End";
        case Key::PageUp:
            return "PageUp";
        case Key::PageDown:
            return "PageDown";
        case Key::Insert:
            return "Insert";
        case Key::Delete:
            return "Delete";
        case Key::F10:
            return "F10";
        case Key::CtrlF4:
            return "CtrlF4";
    }
    // Reached only for a value that is none of the enumerators. Without a default case, a compiler
    // that warns about switches can point at a new key that has no name yet.
    return "?";
}

std::ostream& operator<<(std::ostream& out, Key key) {
    return out << keyName(key);
}

Cell PtySession::cell(int x, int y) const {
    // Coordinates count from zero, so on an 80x25 screen the last cell is (79, 24). The row and
    // search functions read through here and share this check.
    if (x < 0 || y < 0 || x >= columns_ || y >= rows_) {
        throw std::out_of_range("PtySession::cell(" + std::to_string(x) + ", " + std::to_string(y) +
                                ") is off the screen");
    }
    VTermScreenCell raw{};
    // VTermPos takes the row first, the reverse of the x, y order used in this class.
    vterm_screen_get_cell(screen_, VTermPos{y, x}, &raw);
    Cell result;
    // 0 is an empty cell; (uint32_t)-1 the right half of a wide character.
    if (raw.chars[0] == 0) {
        result.glyph = " ";
    } else if (raw.chars[0] != UINT32_MAX) {
        // A cell can hold a base character followed by combining marks. The list ends at the first
        // 0 or, when full, at the array's end, so both conditions are needed.
        for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
            result.glyph += utf8(raw.chars[i]);
        }
    }
    result.fg = colourIndex(raw.fg, true);
    result.bg = colourIndex(raw.bg, false);
    // The colours are returned as seen, so a reversed cell equals one painted with the two colours
    // exchanged. A test that must tell them apart asks style().
    if (raw.attrs.reverse) std::swap(result.fg, result.bg);
    return result;
}

CellStyle PtySession::style(int x, int y) const {
    (void)cell(x, y);  // the same range check
    VTermScreenCell raw{};
    vterm_screen_get_cell(screen_, VTermPos{y, x}, &raw);
    return {raw.attrs.bold != 0, raw.attrs.reverse != 0};
}

Position PtySession::cursor() const {
    VTermPos p{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_.get()), &p);
    return {p.col, p.row};
}

std::string PtySession::rowText(int y) const {
    std::string text;
    // The result is UTF-8, so a byte offset in it is not a column once a glyph takes more than one
    // byte; find() gives columns.
    for (int x = 0; x < columns_; ++x)
        text += cell(x, y).glyph;
    return text;
}

std::string PtySession::screenText() const {
    std::string text;
    for (int y = 0; y < rows_; ++y) {
        if (y > 0) text += '\n';
        text += rowText(y);
    }
    return text;
}

// Searches row by row from the top, left to right, and returns the cell where the first match
// starts. Text that continues on the next row is not matched.
std::optional<Position> PtySession::find(std::string_view text) const {
    if (text.empty()) return Position{};
    for (int y = 0; y < rows_; ++y) {
        std::vector<std::string> glyphs;
        for (int x = 0; x < columns_; ++x)
            glyphs.push_back(cell(x, y).glyph);
        for (int x = 0; x < columns_; ++x) {
            std::string run;
            // Glyphs vary in byte length, so the run grows cell by cell until it has at least as
            // many bytes as the text. The last glyph may overshoot, hence starts_with rather than
            // equality.
            for (int end = x; end < columns_ && run.size() < text.size(); ++end) {
                run += glyphs[static_cast<std::size_t>(end)];
            }
            if (run.starts_with(text)) return Position{x, y};
        }
    }
    return std::nullopt;
}

std::string PtySession::statusText() const {
    if (!exitStatus_) return "running";
    return "ended with status " + std::to_string(*exitStatus_);
}

std::string PtySession::dump() const {
    std::ostringstream out;
    out << program_ << ": " << statusText() << ", " << bytesWritten_ << " bytes written, "
        << columns_ << "x" << rows_ << " screen:\n    ";
    // Two ruler lines number the columns, tens above units. Only one tens digit is kept, so column
    // 100 shows 0 over 0.
    for (int x = 0; x < columns_; ++x)
        out << (x % 10 == 0 ? char('0' + (x / 10) % 10) : ' ');
    out << "\n    ";
    for (int x = 0; x < columns_; ++x)
        out << char('0' + x % 10);
    out << '\n';
    for (int y = 0; y < rows_; ++y) {
        // The padded row number, space and bar make four characters for rows up to 99, matching
        // the ruler's indent so that digits stand over their cells.
        out << (y < 10 ? " " : "") << y << " |" << rowText(y) << "|\n";
    }
    auto m = modes();
    out << "modes: alternate screen " << (m.altScreen ? "on" : "off") << ", cursor "
        << (m.cursorVisible ? "visible" : "hidden") << ", mouse reporting "
        << (m.mouseReporting ? "on" : "off") << '\n';
    return out.str();
}

TerminalModes PtySession::modes() const {
    TerminalModes result = modes_;
    // The alternate screen and cursor flags come from modes_ as they are; the fields set here are
    // worked out from the scanner's records at each call. Mouse reporting counts as on while at
    // least one mouse mode is recorded.
    result.mouseReporting = !scanner_.mouseModes.empty();
    result.bracketedPaste = scanner_.bracketedPaste;
    result.ownKeyModes =
        std::all_of(scanner_.keyModes.begin(), scanner_.keyModes.end(),
                    [](const auto& m) { return m.second == PrivateModeScanner::Setting::Own; });
    return result;
}

termios PtySession::lineSettings() const {
    termios settings{};
    // The settings are read through the master end, which on Linux reports those of the terminal
    // the program runs on, so no second descriptor is needed.
    if (master_ < 0 || tcgetattr(master_, &settings) != 0) {
        throw std::system_error(errno, std::generic_category(), "tcgetattr");
    }
    return settings;
}

std::string PtySession::terminalPath() const {
    char name[128];
    if (master_ < 0 || ptsname_r(master_, name, sizeof name) != 0) {
        throw std::system_error(errno, std::generic_category(), "ptsname_r");
    }
    return name;
}

}  // namespace e2e
