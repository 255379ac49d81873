#include "forms/label.h"

#include "text/utf8.h"

namespace forms {

const std::string& Label::caption() const {
    return touch(), caption_;
}
void Label::setCaption(std::string v) {
    touch();
    caption_ = std::move(v);
    if (autoSize_) setWidth(static_cast<int>(text::charCount(caption_)));
}
bool Label::autoSize() const {
    return touch(), autoSize_;
}
void Label::setAutoSize(bool v) {
    touch();
    autoSize_ = v;
    if (v) setWidth(static_cast<int>(text::charCount(caption_)));
}

void Label::paint(Painter& p, bool) {
    const Rect r = screenRect();
    p.fill(r, U' ', foreColor(), backColor());
    p.text(r.x, r.y, r.w, caption_, foreColor(), backColor());
}

const std::string& Frame::caption() const {
    return touch(), caption_;
}
void Frame::setCaption(std::string v) {
    touch(), caption_ = std::move(v);
}

void Frame::paint(Painter& p, bool) {
    const Rect r = screenRect();
    p.fill(r, U' ', foreColor(), backColor());
    p.box(r, foreColor(), backColor());
    if (!caption_.empty() && r.w > 4)
        p.text(r.x + 2, r.y, r.w - 4, caption_, foreColor(), backColor());
}

}  // namespace forms
