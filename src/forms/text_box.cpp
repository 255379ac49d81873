#include "forms/text_box.h"

#include <algorithm>
#include <cstdlib>

#include "forms/application.h"
#include "forms/settings.h"
#include "text/utf8.h"

namespace forms {
namespace {

bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

const std::string& TextBox::text() const {
    return touch(), text_;
}

void TextBox::setText(std::string v) {
    touch();
    if (v == text_) return;
    text_ = std::move(v);
    count_ = static_cast<int>(text::charCount(text_));
    selStart_ = count_;
    selLength_ = 0;
    selFrom_ = selTo_ = text_.size();
    // A text from outside is read from its start, whatever the one before showed.
    scroll_ = 0;
    scrollByte_ = 0;
    raise(onChange);
}

void TextBox::resetOwn() {
    text_.clear();
    count_ = selStart_ = selLength_ = scroll_ = 0;
    selFrom_ = selTo_ = scrollByte_ = 0;
    lastRefusalMs_.reset();
}

int TextBox::selStart() const {
    return touch(), selStart_;
}
int TextBox::selLength() const {
    return touch(), selLength_;
}

void TextBox::setSelStart(int v) {
    touch();
    const int index = std::clamp(v, 0, count_);
    const std::size_t byte = byteOf(index);
    selStart_ = index;
    selLength_ = 0;
    selFrom_ = selTo_ = byte;
    keepCaretInView();
}

void TextBox::setSelLength(int v) {
    touch();
    const int length = std::clamp(v, 0, count_ - selStart_);
    const std::size_t byte = byteOf(selStart_ + length);
    selLength_ = length;
    selTo_ = byte;
}

std::string TextBox::selText() const {
    touch();
    return text_.substr(selFrom_, selTo_ - selFrom_);
}

std::size_t TextBox::nextAt(std::size_t pos) const {
    return pos + text::decodeAt(text_, pos).size;
}

// The character that ends at `pos` begins at the nearest byte before it that is no continuation
// byte, if that byte starts a valid sequence ending exactly at `pos`; otherwise the byte before
// `pos` is a stray byte and a character of its own. A sequence is at most four bytes long.
std::size_t TextBox::prevAt(std::size_t pos) const {
    const std::size_t floor = pos >= 4 ? pos - 4 : 0;
    for (std::size_t lead = pos; lead-- > floor;) {
        if (continuationByte(text_[lead])) continue;
        const text::Decoded d = text::decodeAt(text_, lead);
        return d.valid && lead + d.size == pos ? lead : pos - 1;
    }
    return pos - 1;
}

std::size_t TextBox::byteOf(int index) const {
    struct Known {
        int index;
        std::size_t byte;
    };
    const Known known[] = {{0, 0},
                           {selStart_, selFrom_},
                           {selStart_ + selLength_, selTo_},
                           {scroll_, scrollByte_},
                           {count_, text_.size()}};
    const Known* from = &known[0];
    for (const Known& k : known)
        if (std::abs(k.index - index) < std::abs(from->index - index)) from = &k;
    std::size_t byte = from->byte;
    for (int i = from->index; i < index; ++i)
        byte = nextAt(byte);
    for (int i = from->index; i > index; --i)
        byte = prevAt(byte);
    return byte;
}

void TextBox::replaceSelection(std::string_view with) {
    const std::size_t a = selFrom_;
    const std::size_t b = selTo_;
    // Joined bytes can decode differently from apart (a stray lead byte meeting stray
    // continuation bytes becomes one character), though never more than three bytes from the
    // join: only the characters that near are counted again.
    std::size_t lo = a;
    int before = 0;
    for (; lo > 0 && a - lo < 3; ++before)
        lo = prevAt(lo);
    std::size_t hi = b;
    int after = 0;
    for (; hi < text_.size() && hi - b < 3; ++after)
        hi = nextAt(hi);
    const bool changed = text_.compare(a, b - a, with) != 0;
    text_.replace(a, b - a, with);
    const std::size_t caretByte = a + with.size();
    const std::size_t newHi = hi - (b - a) + with.size();
    int chars = 0;
    int caretChars = 0;
    std::size_t caretAt = lo;
    for (std::size_t pos = lo;; pos = nextAt(pos), ++chars) {
        if (pos <= caretByte) caretChars = chars, caretAt = pos;  // inside a joined one: its start
        if (pos >= newHi) break;
    }
    const int shift = chars - (before + selLength_ + after);
    count_ += shift;
    if (scrollByte_ >= hi) {
        scroll_ += shift;
        scrollByte_ = scrollByte_ - (b - a) + with.size();
    } else if (scrollByte_ > lo) {
        scroll_ = selStart_ - before;
        scrollByte_ = lo;
    }
    setCaret(selStart_ - before + caretChars, caretAt);
    if (changed) raise(onChange);
}

void TextBox::setCaret(int index, std::size_t byte) {
    selStart_ = index;
    selLength_ = 0;
    selFrom_ = selTo_ = byte;
    keepCaretInView();
}

// The view moves only as far as it must to show the caret, and never leaves blank cells on the
// right while characters are hidden on the left.
void TextBox::keepCaretInView() {
    const int w = textRect().w;
    if (w <= 0) return;
    const int caret = selStart_ + selLength_;
    int first = std::clamp(scroll_, caret - w + 1, caret);
    first = std::min(first, std::max(0, count_ + 1 - w));
    if (first == scroll_) return;
    // Within one box width of the caret, so found from there.
    std::size_t byte = selTo_;
    for (int i = caret; i > first; --i)
        byte = prevAt(byte);
    scroll_ = first;
    scrollByte_ = byte;
}

void TextBox::refuse(const Event& e) {
    if (!lastRefusalMs_ || e.timeMs - *lastRefusalMs_ >= kBellQuietMs) app().backend().bell();
    lastRefusalMs_ = e.timeMs;
}

Rect TextBox::textRect() const {
    const Rect r = screenRect();
    if (r.h >= 3) return {r.x + 1, r.y + r.h / 2, r.w - 2, 1};
    return {r.x, r.y, r.w, 1};
}

// Every key the box takes brings the caret into view, a refused one and one that finds the
// caret already at the end it moves to as well.
bool TextBox::key(const Event& e) {
    const bool shift = e.mods & mod::Shift;
    switch (e.key) {
        case Key::Char: {
            if (e.mods & (mod::Ctrl | mod::Alt)) return false;
            const std::string ch = text::toUtf8(e.ch);
            if (text_.size() - (selTo_ - selFrom_) + ch.size() > kMaxBytes) {
                refuse(e);
                keepCaretInView();
                return true;
            }
            replaceSelection(ch);
            return true;
        }
        case Key::Backspace:
            if (selLength_ == 0 && selStart_ > 0) {
                --selStart_;
                selFrom_ = prevAt(selFrom_);
                selLength_ = 1;
            }
            replaceSelection("");
            return true;
        case Key::Delete:
            if (selLength_ == 0 && selStart_ < count_) {
                selTo_ = nextAt(selTo_);
                selLength_ = 1;
            }
            replaceSelection("");
            return true;
        case Key::Left:
            if (shift) return false;
            if (selLength_ > 0)
                setCaret(selStart_, selFrom_);
            else if (selStart_ > 0)
                setCaret(selStart_ - 1, prevAt(selFrom_));
            else
                keepCaretInView();
            return true;
        case Key::Right:
            if (shift) return false;
            if (selLength_ > 0)
                setCaret(selStart_ + selLength_, selTo_);
            else if (selStart_ < count_)
                setCaret(selStart_ + 1, nextAt(selTo_));
            else
                keepCaretInView();
            return true;
        case Key::Home:
            setCaret(0, 0);
            return true;
        case Key::End:
            setCaret(count_, text_.size());
            return true;
        default:
            return false;
    }
}

void TextBox::mouseClick(int x, int) {
    const Rect t = textRect();
    if (t.w <= 0) return;
    const int steps = std::min(std::clamp(x - t.x, 0, t.w - 1), count_ - scroll_);
    std::size_t byte = scrollByte_;
    for (int i = 0; i < steps; ++i)
        byte = nextAt(byte);
    setCaret(scroll_ + steps, byte);
}

void TextBox::paint(Painter& p, bool focused) {
    const Rect r = screenRect();
    p.fill(r, U' ', foreColor(), backColor());
    if (r.h >= 3) p.box(r, foreColor(), backColor());
    const Rect t = textRect();
    if (t.w <= 0) return;
    const Color selBack = static_cast<Color>(app().setting(setting::SelectionBack));
    const Color selFore = static_cast<Color>(app().setting(setting::SelectionFore));
    const int selEnd = selStart_ + selLength_;
    std::size_t pos = scrollByte_;
    for (int i = 0; i < t.w && pos < text_.size(); ++i) {
        const text::Decoded d = text::decodeAt(text_, pos);
        pos += d.size;
        const int k = scroll_ + i;
        const bool sel = focused && k >= selStart_ && k < selEnd;
        p.put(t.x + i, t.y, text::displayGlyph(d), sel ? selFore : foreColor(),
              sel ? selBack : backColor());
    }
    const int column = selEnd - scroll_;
    if (focused && column >= 0 && column < t.w && p.clip().contains(t.x + column, t.y)) {
        p.screen().cursor = Cursor{t.x + column, t.y, true};
    }
}

}  // namespace forms
