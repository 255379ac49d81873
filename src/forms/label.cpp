#include "forms/label.h"

#include "text/utf8.h"

namespace forms {

const std::string& Label::caption() const {
    return caption_.get();
}
// An auto-sized label takes the width of its caption at every setting, a caption set again
// after the width was changed included.
void Label::setCaption(std::string v) {
    caption_.set(std::move(v));
    if (autoSize_.stored()) setWidth(static_cast<int>(text::charCount(caption_.stored())));
}
bool Label::autoSize() const {
    return autoSize_.get();
}
void Label::setAutoSize(bool v) {
    autoSize_.set(v);
    if (v) setWidth(static_cast<int>(text::charCount(caption_.stored())));
}

void Label::paint(Painter& p, bool) {
    const Rect r = screenRect();
    p.fill(r, U' ', foreColor(), backColor());
    p.text(r.x, r.y, r.w, caption_.stored(), foreColor(), backColor());
}

const std::string& Frame::caption() const {
    return caption_.get();
}
void Frame::setCaption(std::string v) {
    caption_.set(std::move(v));
}

void Frame::paint(Painter& p, bool) {
    const Rect r = screenRect();
    p.fill(r, U' ', foreColor(), backColor());
    p.box(r, foreColor(), backColor());
    const std::string& caption = caption_.stored();
    if (!caption.empty() && r.w > 4)
        p.text(r.x + 2, r.y, r.w - 4, caption, foreColor(), backColor());
}

}  // namespace forms
