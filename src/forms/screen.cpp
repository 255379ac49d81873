/*
 * Turns the cell grid into UTF-8 text, row by row, keeping trailing blanks.
 */
#include "forms/screen.h"

#include "text/utf8.h"

namespace forms {

std::string Screen::rowText(int y) const {
    std::string row;
    for (int x = 0; x < kScreenWidth; ++x)
        text::appendUtf8(row, at(x, y).ch);
    return row;
}

// The last row ends in a newline too.
std::string Screen::text() const {
    std::string all;
    for (int y = 0; y < kScreenHeight; ++y) {
        all += rowText(y);
        all += '\n';
    }
    return all;
}

}  // namespace forms
