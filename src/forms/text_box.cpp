#include "forms/text_box.h"

#include <algorithm>

#include "forms/application.h"
#include "forms/settings.h"
#include "text/utf8.h"

namespace forms {

const std::string& TextBox::text() const {
    return touch(), text_;
}

void TextBox::setText(std::string v) {
    touch();
    if (v == text_) return;
    text_ = std::move(v);
    selStart_ = length();
    selLength_ = 0;
    raise(onChange);
}

int TextBox::length() const {
    return static_cast<int>(text::charCount(text_));
}
int TextBox::selStart() const {
    return touch(), selStart_;
}
int TextBox::selLength() const {
    return touch(), selLength_;
}

void TextBox::setSelStart(int v) {
    touch();
    selStart_ = std::clamp(v, 0, length());
    selLength_ = 0;
}

void TextBox::setSelLength(int v) {
    touch();
    selLength_ = std::clamp(v, 0, length() - selStart_);
}

std::string TextBox::selText() const {
    touch();
    const auto off = text::charOffsets(text_);
    return text_.substr(off[static_cast<std::size_t>(selStart_)],
                        off[static_cast<std::size_t>(selStart_ + selLength_)] -
                            off[static_cast<std::size_t>(selStart_)]);
}

void TextBox::replaceSelection(std::string_view with) {
    const auto off = text::charOffsets(text_);
    const std::size_t a = off[static_cast<std::size_t>(selStart_)];
    const std::size_t b = off[static_cast<std::size_t>(selStart_ + selLength_)];
    std::string next = text_.substr(0, a);
    next += with;
    next += text_.substr(b);
    const int caret = selStart_ + static_cast<int>(text::charCount(with));
    const bool changed = next != text_;
    text_ = std::move(next);
    selStart_ = caret;
    selLength_ = 0;
    if (changed) raise(onChange);
}

void TextBox::setCaret(int pos) {
    selStart_ = std::clamp(pos, 0, length());
    selLength_ = 0;
}

Rect TextBox::textRect() const {
    const Rect r = screenRect();
    if (r.h >= 3) return {r.x + 1, r.y + r.h / 2, r.w - 2, 1};
    return {r.x, r.y, r.w, 1};
}

bool TextBox::key(const Event& e) {
    const bool shift = e.mods & mod::Shift;
    switch (e.key) {
        case Key::Char:
            if (e.mods & (mod::Ctrl | mod::Alt)) return false;
            replaceSelection(text::toUtf8(e.ch));
            return true;
        case Key::Backspace:
            if (selLength_ == 0 && selStart_ > 0) {
                --selStart_;
                selLength_ = 1;
            }
            replaceSelection("");
            return true;
        case Key::Delete:
            if (selLength_ == 0 && selStart_ < length()) selLength_ = 1;
            replaceSelection("");
            return true;
        case Key::Left:
            if (shift) return false;
            setCaret(selLength_ > 0 ? selStart_ : selStart_ - 1);
            return true;
        case Key::Right:
            if (shift) return false;
            setCaret(selLength_ > 0 ? selStart_ + selLength_ : selStart_ + 1);
            return true;
        case Key::Home:
            setCaret(0);
            return true;
        case Key::End:
            setCaret(length());
            return true;
        default:
            return false;
    }
}

void TextBox::mouseClick(int x, int) {
    const Rect t = textRect();
    setCaret(scroll_ + (x - t.x));
}

void TextBox::paint(Painter& p, bool focused) {
    const Rect r = screenRect();
    p.fill(r, U' ', foreColor(), backColor());
    if (r.h >= 3) p.box(r, foreColor(), backColor());
    const Rect t = textRect();
    if (t.w <= 0) return;
    const int caret = selStart_ + selLength_;
    const int len = length();
    if (caret < scroll_) scroll_ = caret;
    if (caret >= scroll_ + t.w) scroll_ = caret - t.w + 1;
    scroll_ = std::clamp(scroll_, 0, std::max(0, len));
    const auto cells = text::displayCells(text_);
    const Color selBack = static_cast<Color>(app().setting(setting::SelectionBack));
    const Color selFore = static_cast<Color>(app().setting(setting::SelectionFore));
    for (int i = 0; i < t.w && scroll_ + i < len; ++i) {
        const int k = scroll_ + i;
        const bool sel = focused && k >= selStart_ && k < selStart_ + selLength_;
        p.put(t.x + i, t.y, cells[static_cast<std::size_t>(k)], sel ? selFore : foreColor(),
              sel ? selBack : backColor());
    }
    if (focused && p.clip().contains(t.x + caret - scroll_, t.y)) {
        p.screen().cursor = Cursor{t.x + caret - scroll_, t.y, true};
    }
}

}  // namespace forms
