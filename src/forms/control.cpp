#include "forms/control.h"

#include "forms/application.h"
#include "forms/form.h"

namespace forms {

Control::Control(Form& form, std::string name)
    : form_(form), name_(std::move(name)), number_(form.registerControl(*this)) {}

Application& Control::app() const {
    return form_.app();
}
void Control::touch() const {
    form_.ensureLoaded();
}

int Control::left() const {
    return touch(), c_.left;
}
int Control::top() const {
    return touch(), c_.top;
}
int Control::width() const {
    return touch(), c_.width;
}
int Control::height() const {
    return touch(), c_.height;
}
void Control::setLeft(int v) {
    touch(), c_.left = v;
}
void Control::setTop(int v) {
    touch(), c_.top = v;
}
void Control::setWidth(int v) {
    touch(), c_.width = v < 0 ? 0 : v;
}
void Control::setHeight(int v) {
    touch(), c_.height = v < 0 ? 0 : v;
}
void Control::move(int l, int t, int w, int h) {
    touch();
    c_.left = l, c_.top = t;
    setWidth(w);
    setHeight(h);
}

Color Control::foreColor() const {
    return touch(), c_.fore;
}
Color Control::backColor() const {
    return touch(), c_.back;
}
void Control::setForeColor(int c) {
    touch(), c_.fore = static_cast<Color>(c & 15);
}
void Control::setBackColor(int c) {
    touch(), c_.back = static_cast<Color>(c & 15);
}

bool Control::enabled() const {
    return touch(), c_.enabled;
}
void Control::setEnabled(bool v) {
    touch(), c_.enabled = v;
}
bool Control::visible() const {
    return touch(), c_.visible;
}
void Control::setVisible(bool v) {
    touch(), c_.visible = v;
}
int Control::tabIndex() const {
    return touch(), c_.tabIndex < 0 ? number_ - 1 : c_.tabIndex;
}
void Control::setTabIndex(int v) {
    touch(), c_.tabIndex = v;
}
bool Control::tabStop() const {
    return touch(), c_.tabStop;
}
void Control::setTabStop(bool v) {
    touch(), c_.tabStop = v;
}
const std::string& Control::tag() const {
    return touch(), c_.tag;
}
void Control::setTag(std::string v) {
    touch(), c_.tag = std::move(v);
}
Control* Control::container() const {
    return touch(), c_.container;
}
void Control::setContainer(Control* c) {
    touch(), c_.container = c;
}

void Control::setFocus() {
    touch();
    form_.focusControl(*this);
}

Rect Control::screenRect() const {
    const Rect origin = c_.container ? c_.container->innerRect() : form_.clientRect();
    return {origin.x + c_.left, origin.y + c_.top, c_.width, c_.height};
}

bool Control::shown() const {
    for (const Control* c = this; c; c = c->c_.container)
        if (!c->c_.visible) return false;
    return true;
}

bool Control::reachable() const {
    for (const Control* c = this; c; c = c->c_.container)
        if (!c->c_.visible || !c->c_.enabled) return false;
    return true;
}

void Control::reset() {
    c_ = Common{};
    resetOwn();
}

}  // namespace forms
