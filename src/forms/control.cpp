/*
 * Holds what all controls share: properties, position, and whether input can reach them. The
 * public getters and setters work through the property rows, while layout reads stored values
 * directly. Containers form a chain that ends at the form, and both the screen position and the
 * visible and enabled tests are worked out along it.
 */
#include "forms/control.h"

#include "forms/application.h"
#include "forms/form.h"

namespace forms {

// Members are initialised in declaration order, so registerControl gets a control whose name is
// set but whose properties and derived part do not exist yet; it must not use them.
Control::Control(Form& form, std::string name)
    : form_(form), name_(std::move(name)), number_(form.registerControl(*this)) {}

Application& Control::app() const {
    return form_.app();
}

// --- Properties: each reads and sets through its row (loading, compare, design default) ---

int Control::left() const {
    return left_.get();
}
int Control::top() const {
    return top_.get();
}
int Control::width() const {
    return width_.get();
}
int Control::height() const {
    return height_.get();
}
void Control::setLeft(int v) {
    left_.set(v);
}
void Control::setTop(int v) {
    top_.set(v);
}
void Control::setWidth(int v) {
    width_.set(v < 0 ? 0 : v);
}
void Control::setHeight(int v) {
    height_.set(v < 0 ? 0 : v);
}
void Control::move(int l, int t, int w, int h) {
    setLeft(l);
    setTop(t);
    setWidth(w);
    setHeight(h);
}

Color Control::foreColor() const {
    return fore_.get();
}
Color Control::backColor() const {
    return back_.get();
}
void Control::setForeColor(int c) {
    // Keeps the low four bits, so the colour stays within 0 to 15: 17 becomes 1.
    fore_.set(static_cast<Color>(c & 15));
}
void Control::setBackColor(int c) {
    back_.set(static_cast<Color>(c & 15));
}

bool Control::enabled() const {
    return enabled_.get();
}
void Control::setEnabled(bool v) {
    enabled_.set(v);
}
bool Control::visible() const {
    return visible_.get();
}
void Control::setVisible(bool v) {
    visible_.set(v);
}
int Control::tabIndex() const {
    const int v = tabIndex_.get();
    // Any negative index means design order. Numbers start at 1 and tab positions at 0, so control
    // number 3 answers 2.
    return v < 0 ? number_ - 1 : v;
}
void Control::setTabIndex(int v) {
    tabIndex_.set(v);
}
bool Control::tabStop() const {
    return tabStop_.get();
}
void Control::setTabStop(bool v) {
    tabStop_.set(v);
}
const std::string& Control::tag() const {
    return tag_.get();
}
void Control::setTag(std::string v) {
    tag_.set(std::move(v));
}
Control* Control::container() const {
    return container_.get();
}
void Control::setContainer(Control* c) {
    container_.set(c);
}

void Control::setFocus() {
    touch();
    form_.focusControl(*this);
}

// --- Layout and reach: the toolkit's own reads of a loaded form, which never load it ---

Rect Control::screenRect() const {
    // Positions are relative to the container's inner area: left 3 in a frame whose inner area
    // starts at column 10 gives column 13. Nested frames add up because innerRect by default calls
    // screenRect in turn.
    const Control* box = container_.stored();
    const Rect origin = box ? box->innerRect() : form_.clientRect();
    return {origin.x + left_.stored(), origin.y + top_.stored(), width_.stored(), height_.stored()};
}

bool Control::shown() const {
    for (const Control* c = this; c; c = c->container_.stored())
        if (!c->visible_.stored()) return false;
    return true;
}

bool Control::reachable() const {
    // A disabled or hidden frame cuts off everything inside it, though the inner controls' own
    // settings stay unchanged.
    for (const Control* c = this; c; c = c->container_.stored())
        if (!c->visible_.stored() || !c->enabled_.stored()) return false;
    return true;
}

void Control::reset() {
    // Defaults come first so that resetOwn can put its own starting values over them.
    props_.restoreDefaults();
    resetOwn();
}

}  // namespace forms
