#include "term/layout.h"

#include <algorithm>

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

Layout screenLayout(int columns, int rows) {
    Layout l;
    l.rows = std::min(rows, forms::kScreenHeight);
    l.first = rows < forms::kScreenHeight - 1 ? 1 : 0;
    const bool hints = rows > forms::kScreenHeight;
    const int block = forms::kScreenHeight + (hints ? 1 : 0);
    l.left = std::max(0, (columns - forms::kScreenWidth) / 2);
    l.top = std::max(0, (rows - block) / 2);
    l.hintRow = hints ? l.top + forms::kScreenHeight : -1;
    return l;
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
