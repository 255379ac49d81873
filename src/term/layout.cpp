#include "term/layout.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "forms/screen.h"

namespace term {

namespace {

// Breaks `text` into lines of at most `width` characters at blanks. A word longer than a line
// is cut, and `cut` says so. The notices are ASCII: a character is a byte and a cell.
std::vector<std::string> wrap(const std::string& text, int width, bool& cut) {
    std::vector<std::string> lines;
    const auto w = static_cast<std::size_t>(width);
    cut = false;
    std::size_t pos = 0;
    for (;;) {
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        if (pos == text.size()) break;
        std::size_t end = std::min(text.size(), pos + w);
        if (end < text.size() && text[end] != ' ') {
            const std::size_t blank = text.rfind(' ', end);
            if (blank != std::string::npos && blank > pos)
                end = blank;
            else
                cut = true;
        }
        std::string line = text.substr(pos, end - pos);
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines.push_back(line);
        pos = end;
    }
    return lines;
}

}  // namespace

bool showsScreen(int columns, int rows) {
    return columns >= kSmallestColumns && rows >= kSmallestRows;
}

Layout screenLayout(int columns, int rows) {
    Layout l;
    if (columns < kMinColumns || rows < kMinRows) {
        // The hint row always: without it a user would not know there is more.
        l.part = true;
        l.columns = std::min(columns, forms::kScreenWidth);
        l.rows = std::min(rows - 1, forms::kScreenHeight);
        l.left = std::max(0, (columns - forms::kScreenWidth) / 2);
        l.top = std::max(0, (rows - l.rows - 1) / 2);
        l.hintRow = l.top + l.rows;
        return l;
    }
    l.rows = std::min(rows, forms::kScreenHeight);
    l.first = rows < forms::kScreenHeight - 1 ? 1 : 0;
    const bool hints = rows > forms::kScreenHeight;
    const int block = forms::kScreenHeight + (hints ? 1 : 0);
    l.left = std::max(0, (columns - forms::kScreenWidth) / 2);
    l.top = std::max(0, (rows - block) / 2);
    l.hintRow = hints ? l.top + forms::kScreenHeight : -1;
    return l;
}

std::string partHint(int columns) {
    const char* const wordings[] = {
        "The terminal is smaller than the screen: F6 or a click here shows the rest",
        "Smaller than the screen: F6 or a click here shows the rest",
        "Too small: F6 or a click shows the rest",
    };
    for (const char* w : wordings)
        if (static_cast<int>(std::string_view(w).size()) <= columns) return w;
    return std::string(wordings[std::size(wordings) - 1])
        .substr(0, static_cast<std::size_t>(std::max(0, columns)));
}

namespace {

// One axis of a view of `length` cells on a screen of `screen` cells: where it starts.
struct Axis {
    int length;
    int screen;

    int clamp(int start) const { return std::clamp(start, 0, std::max(0, screen - length)); }

    // From `from`: the area whole when it fits, else as much of it as the view holds; then the
    // focus, and the cursor's cell within it. A new area that does not fit is shown from its
    // start (a window's title, a drop-down's first item) as far as the focus lets it be.
    int follow(int from, int areaStart, int areaLength, bool newArea, int focusStart,
               int focusLength, int cursor) const {
        if (length >= screen) return 0;
        int at = from;
        if (areaLength > 0) {
            const int areaEnd = areaStart + areaLength;
            if (areaLength <= length) {
                if (at > areaStart)
                    at = areaStart;
                else if (at + length < areaEnd)
                    at = areaEnd - length;
            } else {
                at = newArea ? areaStart : std::clamp(at, areaStart, areaEnd - length);
            }
        }
        const auto bringIn = [&](int start, int count) {
            if (count <= 0) return;
            if (start < at || count > length)
                at = start;
            else if (start + count > at + length)
                at = start + count - length;
        };
        bringIn(focusStart, focusLength);
        // The cursor counts inside the focus only: it marks the row of a list taller than the
        // view, where nothing has the focus it stands wherever painting left it.
        if (cursor >= focusStart && cursor < focusStart + focusLength) bringIn(cursor, 1);
        return clamp(at);
    }

    // Where the parts of the area start that F6 steps through: from the area's start, each a
    // quarter over the one before (so a word cut at the edge of one stands whole in the next),
    // the last ending with the area. An area that fits has one part: where the view is.
    std::vector<int> parts(int at, int areaStart, int areaLength) const {
        if (areaLength <= length) return {at};
        const int last = clamp(areaStart + areaLength - length);
        std::vector<int> starts;
        for (int start = clamp(areaStart); start < last; start += length - length / 4)
            starts.push_back(start);
        starts.push_back(last);
        return starts;
    }
};

}  // namespace

Layout View::place(Layout frame, const forms::Screen& screen) {
    const Seen now{screen.interest, screen.cursor.x, screen.cursor.y};
    const bool newArea = now.interest.area != seen_.interest.area;
    const bool sameFrame = frame.columns == placed_.columns && frame.rows == placed_.rows;
    if (panned_ && now == seen_ && sameFrame) {
        frame.firstColumn = placed_.firstColumn;
        frame.first = placed_.first;
    } else {
        const forms::Interest& i = now.interest;
        const Axis across{frame.columns, forms::kScreenWidth};
        const Axis down{frame.rows, forms::kScreenHeight};
        frame.firstColumn = across.follow(placed_.firstColumn, i.area.x, i.area.w, newArea,
                                          i.focus.x, i.focus.w, now.cursorX);
        frame.first = down.follow(placed_.first, i.area.y, i.area.h, newArea, i.focus.y, i.focus.h,
                                  now.cursorY);
        panned_ = false;
    }
    seen_ = now;
    placed_ = frame;
    return frame;
}

bool View::pan() {
    const forms::Region& area = seen_.interest.area;
    if (area.empty() ||
        (placed_.shows(area.x, area.y) && placed_.shows(area.x + area.w - 1, area.y + area.h - 1)))
        return false;
    const Axis across{placed_.columns, forms::kScreenWidth};
    const Axis down{placed_.rows, forms::kScreenHeight};
    const auto xs = across.parts(placed_.firstColumn, area.x, area.w);
    const auto ys = down.parts(placed_.first, area.y, area.h);
    // The next part in reading order after the one on show, else the first.
    const auto next = [&]() -> std::pair<int, int> {
        for (const int py : ys)
            for (const int px : xs)
                if (py > placed_.first || (py == placed_.first && px > placed_.firstColumn))
                    return {px, py};
        return {xs.front(), ys.front()};
    };
    const auto [x, y] = next();
    if (x == placed_.firstColumn && y == placed_.first) return false;
    placed_.firstColumn = x;
    placed_.first = y;
    panned_ = true;
    return true;
}

std::vector<std::string> sizeNotice(int columns, int rows) {
    if (columns <= 0 || rows <= 0) return {};
    const std::string size = std::to_string(columns) + " x " + std::to_string(rows);
    const std::string wordings[] = {
        "Z38 needs an 80 x 24 terminal; this one is " + size +
            ". Resize the terminal, or press Ctrl+C to quit.",
        "Z38 needs 80 x 24; this is " + size + ". Resize, or Ctrl+C to quit.",
        "Needs 80 x 24. Ctrl+C quits.",
        "80 x 24",
        "80x24",
    };
    bool cut = false;
    for (const std::string& w : wordings) {
        auto lines = wrap(w, columns, cut);
        if (!cut && static_cast<int>(lines.size()) <= rows) return lines;
    }
    // Nothing fits whole: as much of the shortest wording as the cells hold.
    auto lines = wrap(wordings[std::size(wordings) - 1], columns, cut);
    lines.resize(std::min(lines.size(), static_cast<std::size_t>(rows)));
    return lines;
}

}  // namespace term
