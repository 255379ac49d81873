/*
 * Keeps a scrolling list with at most one selected row: ListControl handles selection, input and
 * painting over rows it knows through rowCount() and rowText(), and ListBox keeps the strings.
 * Both sides share index_, the selected row or -1, and top_, the first row in view. Program
 * changes go through selectRow(), which raises nothing; keys and clicks go through userSelect(),
 * which also raises onClick. Scrolling by wheel or scroll bar moves top_ alone, so the selected
 * row may be out of sight.
 */
#include "forms/list_box.h"

#include <algorithm>

#include "forms/application.h"
#include "forms/errors.h"
#include "forms/settings.h"

namespace forms {

// The comma operator makes touch() finish before index_ is read, so the result reflects anything
// it changes.
int ListControl::listIndex() const {
    return touch(), index_;
}

void ListControl::setListIndex(int v) {
    touch();
    if (v < -1 || v >= rowCount()) throw RuntimeError(err::IllegalFunctionCall);
    selectRow(v);
}

int ListControl::topIndex() const {
    return touch(), top_;
}

int ListControl::visibleRows() const {
    return std::max(0, height() - 2);
}

void ListControl::scrollTo(int top) {
    // With 20 rows and 8 visible, top_ stays within 0 to 12. The inner max() matters for short
    // lists, since std::clamp needs its upper bound not to be below its lower one.
    top_ = std::clamp(top, 0, std::max(0, rowCount() - visibleRows()));
}

void ListControl::selectRow(int row) {
    if (row < 0) {
        index_ = row;
        scrollTo(top_);
        return;
    }
    showRow(row);
    scrollTo(top_);
}

// Scrolls no further than needed: with top_ at 0 and 8 rows visible, row 10 sets top_ to 3 and
// becomes the last row in view. It does not check top_ against the row count; selectRow() does
// that next.
void ListControl::showRow(int row) {
    index_ = row;
    const int rows = std::max(1, visibleRows());
    if (row < top_) top_ = row;
    if (row >= top_ + rows) top_ = row - rows + 1;
}

void ListControl::userSelect(int row) {
    selectRow(row);
    raise(onClick);
}

int ListControl::rowAt(int y) const {
    const Rect in = innerRect();
    if (y < in.y || y >= in.bottom()) return -1;
    const int row = top_ + (y - in.y);
    return row < rowCount() ? row : -1;
}

bool ListControl::key(const Event& e) {
    const int count = rowCount();
    // A page keeps one row of the previous view in sight.
    const int page = std::max(1, visibleRows() - 1);
    // With no row selected yet, every move lands on the first.
    const auto from = [this](int step) { return index_ < 0 ? 0 : index_ + step; };
    int next = 0;
    switch (e.key) {
        case Key::Up:
            next = from(-1);
            break;
        case Key::Down:
            next = from(1);
            break;
        case Key::PageUp:
            next = from(-page);
            break;
        case Key::PageDown:
            next = from(page);
            break;
        case Key::Home:  // the first row, as `next` starts
            break;
        case Key::End:
            next = count - 1;
            break;
        default:
            return false;
    }
    // Movement keys count as used even in an empty list. This test must precede the clamp, whose
    // upper bound would be -1.
    if (count == 0) return true;
    next = std::clamp(next, 0, count - 1);
    if (next != index_) userSelect(next);
    return true;
}

void ListControl::mouseClick(int x, int y) {
    const Rect r = screenRect();
    const Rect in = innerRect();
    // The scroll bar lies on the right border and exists only when rows overflow. Its end rows
    // scroll by one, the halves between them by a page, wherever the thumb stands.
    if (x == r.right() - 1 && rowCount() > visibleRows()) {
        if (y <= in.y)
            scrollTo(top_ - 1);
        else if (y >= in.bottom() - 1)
            scrollTo(top_ + 1);
        else
            scrollTo(y < in.y + in.h / 2 ? top_ - visibleRows() : top_ + visibleRows());
        return;
    }
    if (!in.contains(x, y)) return;
    const int row = rowAt(y);
    if (row >= 0) userSelect(row);
}

void ListControl::mouseDoubleClick(int x, int y) {
    const Rect in = innerRect();
    if (!in.contains(x, y)) {
        // Rapid clicks on the scroll bar arrive here too and must each scroll.
        mouseClick(x, y);
        return;
    }
    const int row = rowAt(y);
    if (row < 0) return;
    if (row != index_) userSelect(row);
    userActivate();
}

void ListControl::mouseWheel(int delta) {
    scrollTo(top_ + delta);
}

void ListControl::paint(Painter& p, bool focused) {
    const Rect r = screenRect();
    const Color fore = foreColor();
    const Color back = backColor();
    const Rect in = innerRect();
    const int count = rowCount();
    // The row count or height may have changed since the last scroll. Clamping first also keeps
    // top_ at 0 or above, so an index_ of -1 never counts as shown below.
    scrollTo(top_);
    // A focused list shows its focus on the selected row; with no row selected, or the selected
    // row scrolled out of sight, its frame shows it in the focus colours instead.
    const bool selectionShown = index_ >= top_ && index_ < top_ + in.h;
    const bool frameMark = focused && !selectionShown;
    const Color frameFg = frameMark ? Color(app().setting(setting::FocusFore)) : fore;
    const Color frameBg = frameMark ? Color(app().setting(setting::FocusBack)) : back;
    p.fill(r, U' ', fore, back);
    p.box(r, frameFg, frameBg);
    const Color selBack = focused ? Color(app().setting(setting::SelectionBack)) : fore;
    const Color selFore = focused ? Color(app().setting(setting::SelectionFore)) : back;
    for (int i = 0; i < in.h && top_ + i < count; ++i) {
        const int row = top_ + i;
        const bool sel = row == index_;
        const Color fg = sel ? selFore : fore;
        const Color bg = sel ? selBack : back;
        p.fill(Rect{in.x, in.y + i, in.w, 1}, U' ', fg, bg);
        p.text(in.x, in.y + i, in.w, rowText(row), fg, bg);
    }
    if (count > in.h && in.h >= 2) {
        const int x = r.right() - 1;
        const Color bar = static_cast<Color>(app().setting(setting::ScrollBarFore));
        p.put(x, in.y, U'\u25B2', frameFg, frameBg);
        p.put(x, in.bottom() - 1, U'\u25BC', frameFg, frameBg);
        const int track = in.h - 2;
        if (track > 0) {
            for (int k = 0; k < track; ++k)
                p.put(x, in.y + 1 + k, U'\u2591', bar, back);
            const int maxTop = std::max(1, count - in.h);
            // Adding maxTop / 2 rounds to the nearest cell. With 20 rows and 8 visible, track is 6
            // and maxTop 12: top_ 0, 6 and 12 give positions 0, 3 and 5, the last cell.
            const int pos = (top_ * (track - 1) + maxTop / 2) / maxTop;
            p.put(x, in.y + 1 + pos, U'\u2588', bar, back);
        }
    }
    // The cursor on the selected row, else on the first: where a screen reader looks.
    if (focused && !in.empty())
        p.screen().cursor = Cursor{in.x, selectionShown ? in.y + index_ - top_ : in.y, false};
}

void ListBox::addItem(std::string item) {
    touch();
    items_.push_back(std::move(item));
}

// The selection stays with its item: removing row 2 while row 5 is selected selects row 4, and
// removing the selected row leaves none. The last branch still calls selectRow() to clamp the
// scroll position.
void ListBox::removeItem(int index) {
    touch();
    if (index < 0 || index >= listCount()) throw RuntimeError(err::IllegalFunctionCall);
    items_.erase(items_.begin() + index);
    const int sel = listIndex();
    if (sel == index)
        selectRow(-1);
    else if (sel > index)
        selectRow(sel - 1);
    else
        selectRow(sel);
}

void ListBox::clear() {
    touch();
    items_.clear();
    selectRow(-1);
}

const std::string& ListBox::list(int index) const {
    touch();
    if (index < 0 || index >= listCount()) throw RuntimeError(err::IllegalFunctionCall);
    // The reference points into items_, so copy the string before changing the list.
    return items_[static_cast<std::size_t>(index)];
}

int ListBox::listCount() const {
    return touch(), static_cast<int>(items_.size());
}

}  // namespace forms
