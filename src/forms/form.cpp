// A form and the rules it keeps for its controls. In order:
//   controls     registered in design order; that order gives each its number
//   loading      a form loaded afresh runs its design over default properties; unloading
//                puts every property back at its default (property.h keeps the rule)
//   showing      modal and modeless showing, hiding
//   properties   the form's own, through its property row
//   lookup       controls by number and by name, the default and cancel buttons
//   focus        tab order, the focus on a new showing, closing
//   layout       the form's rectangle, its client area and control box
//   painting     the frame, caption, menu bar and controls, each clipped to its containers
//   input        keys and the mouse inside the active form
#include "forms/form.h"

#include <algorithm>

#include "forms/application.h"
#include "forms/command_button.h"
#include "forms/menu.h"
#include "forms/shortcuts.h"
#include "text/ascii.h"

namespace forms {

// --- Controls: each registers itself, in declaration order, as it is built ---

Form::Form(Application& app, std::string name) : app_(app), name_(std::move(name)) {
    app_.addForm(*this);
}

Form::~Form() {
    app_.removeShown(*this);
    app_.removeForm(*this);
}

int Form::registerControl(Control& c) {
    controls_.push_back(&c);
    return static_cast<int>(controls_.size());
}

// --- Loading: properties at their defaults, then the design, then what follows from it ---

void Form::ensureLoaded() {
    if (!loaded_ && !loading_) load();
}

void Form::load() {
    if (loaded_ || loading_) return;
    loading_ = true;
    props_.restoreDefaults();
    focused_ = nullptr;
    default_ = cancel_ = nullptr;
    for (Control* c : controls_)
        c->reset();
    try {
        design();
        for (Control* c : controls_)
            c->afterDesign();
    } catch (...) {
        loading_ = false;
        throw;
    }
    loading_ = false;
    loaded_ = true;
    menu_ = std::make_unique<MenuBar>(menuItems());
}

void Form::unload() {
    if (!loaded_) return;
    app_.removeShown(*this);
    loaded_ = false;
    menu_.reset();
    focused_ = nullptr;
    default_ = cancel_ = nullptr;
    props_.restoreDefaults();
    for (Control* c : controls_)
        c->reset();
}

// --- Showing: a modal show returns once the form is hidden or unloaded ---

void Form::show(ShowMode mode) {
    ensureLoaded();
    if (!app_.isShown(*this)) {
        app_.pushShown(*this);
        focusOnShow();
    }
    if (mode == ShowMode::Modal) app_.runModal(*this);
}

void Form::hide() {
    touch();
    if (menu_) menu_->close();
    app_.removeShown(*this);
}

bool Form::visible() const {
    return touch(), app_.isShown(*this);
}

void Form::setVisible(bool v) {
    if (v)
        show(ShowMode::Modeless);
    else
        hide();
}

// --- Properties: each reads and sets through its row (loading, compare, design default) ---

const std::string& Form::caption() const {
    return caption_.get();
}
void Form::setCaption(std::string v) {
    caption_.set(std::move(v));
}
int Form::left() const {
    return left_.get();
}
int Form::top() const {
    return top_.get();
}
int Form::width() const {
    return width_.get();
}
int Form::height() const {
    return height_.get();
}
void Form::move(int l, int t, int w, int h) {
    left_.set(l);
    top_.set(t);
    width_.set(std::max(0, w));
    height_.set(std::max(0, h));
}
int Form::borderStyle() const {
    return borderStyle_.get();
}
void Form::setBorderStyle(int v) {
    borderStyle_.set(v == 0 ? 0 : 1);
}
bool Form::controlBox() const {
    return controlBox_.get();
}
void Form::setControlBox(bool v) {
    controlBox_.set(v);
}
// Text-mode windows have no room for minimise and maximise buttons; the settings are accepted.
void Form::setMinButton(bool) {
    touch();
}
void Form::setMaxButton(bool) {
    touch();
}
Color Form::foreColor() const {
    return fore_.get();
}
Color Form::backColor() const {
    return back_.get();
}
void Form::setForeColor(int c) {
    fore_.set(static_cast<Color>(c & 15));
}
void Form::setBackColor(int c) {
    back_.set(static_cast<Color>(c & 15));
}
const std::string& Form::tag() const {
    return tag_.get();
}
void Form::setTag(std::string v) {
    tag_.set(std::move(v));
}
void Form::setDesign(const WindowDesign& d) {
    setCaption(d.caption);
    move(d.left, d.top, d.width, d.height);
    setBorderStyle(d.borderStyle);
    setControlBox(d.controlBox);
    setMinButton(d.minButton);
    setMaxButton(d.maxButton);
    setBackColor(d.backColor);
    setForeColor(d.foreColor);
}

void Form::setClosePressesCancel(bool v) {
    closePressesCancel_.set(v);
}

// --- Lookup: controls by number and by name, the buttons Enter and Esc press ---

Control& Form::control(int number) {
    touch();
    if (number < 1 || number > controlCount()) throw RuntimeError(err::SubscriptOutOfRange);
    return *controls_[static_cast<std::size_t>(number - 1)];
}

Control& Form::control(std::string_view name) {
    touch();
    for (Control* c : controls_)
        if (text::equalsIgnoringAsciiCase(c->name(), name)) return *c;
    throw RuntimeError(err::SubscriptOutOfRange);
}

CommandButton* Form::defaultButton() const {
    return touch(), default_;
}
CommandButton* Form::cancelButton() const {
    return touch(), cancel_;
}
void Form::setDefaultButton(CommandButton* b) {
    default_ = b;
}
void Form::setCancelButton(CommandButton* b) {
    cancel_ = b;
}

// --- Menus: the items among the controls, in design order ---

std::vector<MenuItem*> Form::menuItems() const {
    std::vector<MenuItem*> items;
    for (Control* c : controls_)
        if (auto* m = dynamic_cast<MenuItem*>(c)) items.push_back(m);
    return items;
}

bool Form::menuActive() const {
    return menu_ && menu_->active();
}

// --- Focus: Tab moves among the reachable tab stops by tab index, design order on ties ---

std::vector<Control*> Form::tabOrder() const {
    std::vector<Control*> order;
    for (Control* c : controls_)
        if (c->canFocus() && c->tabStop() && c->reachable()) order.push_back(c);
    std::stable_sort(order.begin(), order.end(), [](const Control* a, const Control* b) {
        return a->tabIndex() < b->tabIndex();
    });
    return order;
}

void Form::focusControl(Control& c) {
    focused_ = &c;
    if (c.onGotFocus) c.onGotFocus();
}

// A window shown again starts afresh on its first tab stop: the focus it had when it was hidden
// (a button just pressed) would otherwise take the next Enter.
void Form::focusOnShow() {
    const auto order = tabOrder();
    if (order.empty()) {
        focused_ = nullptr;
        return;
    }
    focusControl(*order[0]);
}

void Form::moveFocus(int step) {
    const auto order = tabOrder();
    if (order.empty()) return;
    const auto it = std::find(order.begin(), order.end(), focused_);
    const int n = static_cast<int>(order.size());
    int i = it == order.end() ? (step > 0 ? -1 : 0) : static_cast<int>(it - order.begin());
    i = ((i + step) % n + n) % n;
    focusControl(*order[static_cast<std::size_t>(i)]);
}

void Form::pressButton(CommandButton* b) {
    if (b && b->reachable()) b->press();
}

void Form::close() {
    if (closePressesCancel_.stored() && cancel_) {
        pressButton(cancel_);
        return;
    }
    unload();
}

// --- Layout: read from the loaded form's properties as they stand ---

Rect Form::screenRect() const {
    return {left_.stored(), top_.stored(), width_.stored(), height_.stored()};
}

Rect Form::clientRect() const {
    Rect r = screenRect();
    if (borderStyle_.stored() == 1) r = r.inset(1);
    if (menu_ && !menu_->empty()) {
        r.y += 1;
        r.h -= 1;
    }
    return r;
}

bool Form::onControlBox(int x, int y) const {
    const Rect r = screenRect();
    return borderStyle_.stored() == 1 && controlBox_.stored() && y == r.y && x == r.x + 1;
}

void Form::layout() {
    if (!menu_ || menu_->empty()) return;
    const Rect r = screenRect();
    const Rect inner = borderStyle_.stored() == 1 ? r.inset(1) : r;
    menu_->layout(inner.x, inner.right(), inner.y);
}

// --- Painting: the form, then each shown control clipped to the client area and its
// containers; only the focused control of the active form draws its focus ---

void Form::paint(Screen& screen, bool active) {
    const Rect r = screenRect();
    Painter p(screen, Rect{0, 0, kScreenWidth, kScreenHeight}.intersect(r));
    p.fill(r, U' ', fore_.stored(), back_.stored());
    const auto& s = app_;
    if (borderStyle_.stored() == 1) {
        const Color frameFg = active ? Color(s.setting(setting::ActiveTitleFore)) : fore_.stored();
        const Color frameBg = active ? Color(s.setting(setting::ActiveTitleBack)) : back_.stored();
        p.box(r, frameFg, frameBg);
        int room = r.w - 4;
        int from = r.x + 2;
        if (controlBox_.stored()) {
            p.put(r.x + 1, r.y, U'\u25A0', frameFg, frameBg);
            room -= 2;
            from += 2;
        }
        if (!caption_.stored().empty() && room > 2) {
            auto glyphs = fitText(caption_.stored(), room - 2);
            glyphs.insert(glyphs.begin(), U' ');
            glyphs.push_back(U' ');
            const int len = static_cast<int>(glyphs.size());
            int x = r.x + (r.w - len) / 2;
            x = std::max(x, from - 1);
            p.cells(x, r.y, glyphs, frameFg, frameBg);
        }
    }
    const Rect inner = borderStyle_.stored() == 1 ? r.inset(1) : r;
    if (menu_ && !menu_->empty()) {
        int values[setting::Count];
        for (int i = 0; i < setting::Count; ++i)
            values[i] = s.setting(i);
        Painter bar = p.clipped(inner);
        menu_->paint(bar, values);
    }
    const Rect client = clientRect();
    for (Control* c : controls_) {
        if (!c->shown()) continue;
        Rect clip = client;
        for (Control* k = c->container(); k; k = k->container())
            clip = clip.intersect(k->innerRect());
        Painter pc = p.clipped(clip);
        c->paint(pc, active && c == focused_);
    }
}

Interest Form::interest() const {
    const auto region = [](const Rect& r) { return Region{r.x, r.y, r.w, r.h}; };
    const Rect r = screenRect();
    Interest i{region(r), {}};
    if (focused_ && focused_->shown()) {
        i.focus = region(focused_->screenRect().intersect(r));
    } else if (borderStyle_.stored() == 1 || (menu_ && !menu_->empty())) {
        // Nothing has the focus: the keys go to the menu bar, and the title says what it is.
        const Rect inner = clientRect();
        i.focus = region(Rect{r.x, r.y, r.w, inner.y - r.y}.intersect(r));
    }
    return i;
}

void Form::paintMenus(Screen& screen) {
    if (!menu_ || !menu_->active()) return;
    int values[setting::Count];
    for (int i = 0; i < setting::Count; ++i)
        values[i] = app_.setting(i);
    Painter p(screen, Rect{0, 0, kScreenWidth, kScreenHeight});
    menu_->paintDrops(p, values);
}

// A character of a paste goes to a text box with the focus or nowhere. A letter with the eighth
// bit set (U+00C0 to U+00FF), which a terminal in meta mode sends for Alt and a letter, is Alt
// and the letter wherever no text box takes it as typed; in one it is the letter typed ("æ").
// Any other key for the active form, in this order:
//  1. the menus, while they are open or when a key opens them (they keep every key then), and
//     with them closed a menu item's shortcut, which chooses the item;
//  2. Ctrl+F4 closes the form, as its control box does;
//  3. the form's own keys, before its controls (previewKey);
//  4. the focused control, when it can be reached;
//  5. Tab and Shift+Tab move the focus; Enter presses the default button, Esc the cancel
//     button, when there is one that can be reached.
// A key no stage used is left to the caller, which rings the bell.
bool Form::keyEvent(const Event& e) {
    if (e.pasted) return pastedKey(e);
    if (const auto alt = metaLetter(e); alt && !textTakesKeys()) return keyEvent(*alt);
    return menuKey(e) || closeKey(e) || previewKey(e) || focusedKey(e) || formKey(e);
}

bool Form::textTakesKeys() const {
    if (menu_ && menu_->active()) return false;
    return focused_ && focused_->reachable() && focused_->takesText();
}

bool Form::pastedKey(const Event& e) {
    return textTakesKeys() && focused_->key(e);
}

bool Form::menuKey(const Event& e) {
    if (!menu_ || menu_->empty()) return false;
    if (!menu_->active()) {
        if (MenuItem* item = menu_->shortcutItem(e)) {
            if (item->onClick) item->onClick();
            return true;
        }
        if (!menu_->opensOn(e)) return false;
    }
    layout();
    MenuItem* chosen = nullptr;
    menu_->key(e, chosen);
    if (chosen && chosen->onClick) chosen->onClick();
    return true;
}

bool Form::closeKey(const Event& e) {
    if (commandOf(e) != Command::CloseWindow) return false;
    close();
    return true;
}

bool Form::focusedKey(const Event& e) {
    return focused_ && focused_->reachable() && focused_->key(e);
}

bool Form::formKey(const Event& e) {
    switch (e.key) {
        case Key::Tab:
            moveFocus((e.mods & mod::Shift) ? -1 : 1);
            return true;
        case Key::BackTab:
            moveFocus(-1);
            return true;
        case Key::Enter:
            if (!default_ || !default_->reachable()) return false;
            pressButton(default_);
            return true;
        case Key::Escape:
            if (!cancel_ || !cancel_->reachable()) return false;
            pressButton(cancel_);
            return true;
        default:
            return false;
    }
}

Control* Form::controlAt(int x, int y) const {
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        Control* c = *it;
        if (!c->shown()) continue;
        Rect clip = clientRect();
        for (Control* k = c->container(); k; k = k->container())
            clip = clip.intersect(k->innerRect());
        if (c->screenRect().intersect(clip).contains(x, y)) return c;
    }
    return nullptr;
}

bool Form::mousePress(int x, int y) {
    if (previewPress(x, y)) return true;
    if (!menu_ || menu_->empty()) return false;
    layout();
    MenuItem* chosen = nullptr;
    return menu_->press(x, y, chosen);
}

bool Form::mouseRelease(int x, int y) {
    if (!menu_) return false;
    MenuItem* chosen = nullptr;
    const bool used = menu_->release(x, y, chosen);
    if (chosen && chosen->onClick) chosen->onClick();
    return used;
}

void Form::mouseClick(int x, int y) {
    if (onControlBox(x, y)) {
        close();
        return;
    }
    Control* c = controlAt(x, y);
    if (!c || !c->reachable()) return;
    if (c->canFocus()) focusControl(*c);
    c->mouseClick(x, y);
}

void Form::mouseDoubleClick(int x, int y) {
    if (onControlBox(x, y)) {
        close();
        return;
    }
    Control* c = controlAt(x, y);
    if (!c || !c->reachable()) return;
    if (c->canFocus() && focused_ != c) focusControl(*c);
    c->mouseDoubleClick(x, y);
}

void Form::mouseWheel(int x, int y, int delta) {
    Control* c = controlAt(x, y);
    if (c && c->reachable()) c->mouseWheel(delta);
}

}  // namespace forms
