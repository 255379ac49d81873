/*
 * Buffers printed lines, dropping the oldest once they outnumber the inner rows, so that each
 * repaint can redraw the text from the buffer.
 */
#include "forms/picture_box.h"

#include "forms/application.h"
#include "forms/settings.h"

namespace forms {

bool PictureBox::border() const {
    return border_.get();
}
void PictureBox::setBorder(bool v) {
    border_.set(v);
}

void PictureBox::cls() {
    touch();
    lines_.clear();
}

void PictureBox::printLine(std::string_view line) {
    touch();
    lines_.emplace_back(line);
    // Clamped because a bordered box one row high has inner height -1; with no rows, nothing is
    // dropped.
    const auto rows = static_cast<std::size_t>(std::max(0, innerRect().h));
    // With 5 rows and a sixth line, one is erased from the front.
    if (rows > 0 && lines_.size() > rows)
        lines_.erase(lines_.begin(),
                     lines_.begin() + static_cast<std::ptrdiff_t>(lines_.size() - rows));
}

const std::vector<std::string>& PictureBox::lines() const {
    return touch(), lines_;
}

void PictureBox::paint(Painter& p, bool focused) {
    const Rect r = screenRect();
    p.fill(r, U' ', foreColor(), backColor());
    // A focused box shows the focus on its frame, in the focus colours.
    if (border_.stored()) {
        if (focused)
            p.box(r, Color(app().setting(setting::FocusFore)),
                  Color(app().setting(setting::FocusBack)));
        else
            p.box(r, foreColor(), backColor());
    }
    const Rect in = innerRect();
    // The height check still matters: lines are trimmed only on printing, so more may be held than
    // now fit.
    for (std::size_t i = 0; i < lines_.size() && static_cast<int>(i) < in.h; ++i)
        p.text(in.x, in.y + static_cast<int>(i), in.w, lines_[i], foreColor(), backColor());
    if (focused && !in.empty()) p.screen().cursor = Cursor{in.x, in.y, false};
}

}  // namespace forms
