/*
 * Gathers the key lines, sizes a box from them, then fills, frames and writes it over what the
 * screen already holds. Nothing is kept between calls, so each call measures the lines afresh. It
 * has to run after the forms have painted, because it replaces their cells, cursor and interest.
 */
#include "forms/keys_help.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "forms/application.h"
#include "forms/menu.h"
#include "forms/painter.h"
#include "forms/settings.h"
#include "forms/shortcuts.h"
#include "text/utf8.h"

namespace forms {
namespace {

constexpr std::string_view kTitle = "Keys";
constexpr std::string_view kFooter = "Esc, Enter or a click closes this box";
constexpr int kKeysWidth = 16;

int cellsOf(std::string_view s) {
    return static_cast<int>(text::charCount(s));
}

}  // namespace

void paintKeysHelp(Screen& screen, const Application& app,
                   const std::vector<MenuItem*>& shortcuts) {
    // The description is only a view, so the text it points to must outlive the drawing below.
    struct Line {
        std::string keys;
        std::string_view does;
    };
    std::vector<Line> all;
    for (const KeyLine& l : keyTable())
        all.push_back({std::string(l.keys), l.does});
    for (const MenuItem* m : shortcuts)
        all.push_back({m->shortcut().chord.name(), m->shortcut().hint});
    // Starting from the footer's 37 cells keeps its centring offset from going negative; a 30-cell
    // description widens this to 16 + 30 = 46.
    int inner = cellsOf(kFooter);
    for (const Line& l : all)
        inner = std::max(inner, kKeysWidth + cellsOf(l.does));
    const int lines = static_cast<int>(all.size());
    const int w = inner + 4;
    const int h = lines + 4;  // frame, the lines, a blank row, the footer
    // The last screen row is left out of the centring, and a box too tall for the screen starts at
    // row 0, keeping its title visible.
    const Rect box{(kScreenWidth - w) / 2, std::max(0, (kScreenHeight - 1 - h) / 2), w, h};

    const auto back = static_cast<Color>(app.setting(setting::MessageBack));
    const auto fore = static_cast<Color>(app.setting(setting::MessageFore));
    const auto frameBack = static_cast<Color>(app.setting(setting::ActiveTitleBack));
    const auto frameFore = static_cast<Color>(app.setting(setting::ActiveTitleFore));
    Painter p(screen, Rect{0, 0, kScreenWidth, kScreenHeight});
    p.fill(box, U' ', fore, back);
    p.box(box, frameFore, frameBack);
    const std::string title = " " + std::string(kTitle) + " ";
    p.text(box.x + (w - cellsOf(title)) / 2, box.y, cellsOf(title), title, frameFore, frameBack);

    const int x = box.x + 2;
    for (int i = 0; i < lines; ++i) {
        const Line& l = all[static_cast<std::size_t>(i)];
        p.text(x, box.y + 1 + i, kKeysWidth, l.keys, fore, back);
        p.text(x + kKeysWidth, box.y + 1 + i, inner - kKeysWidth, l.does, fore, back);
    }
    const int footer = cellsOf(kFooter);
    p.text(x + (inner - footer) / 2, box.bottom() - 2, footer, kFooter, fore, back);
    screen.cursor = Cursor{x, box.y + 1, false};
    // The whole box, then its top two rows: the title and the first line.
    screen.interest = {{box.x, box.y, box.w, box.h}, {box.x, box.y, box.w, 2}};
}

}  // namespace forms
