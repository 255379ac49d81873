#include "forms/form.h"

#include <algorithm>

#include "forms/application.h"
#include "forms/command_button.h"
#include "forms/menu.h"
#include "text/ascii.h"

namespace forms {

Form::Form(Application& app, std::string name) : app_(app), name_(std::move(name)) {}

Form::~Form() {
    app_.removeShown(*this);
}

int Form::registerControl(Control& c) {
    controls_.push_back(&c);
    return static_cast<int>(controls_.size());
}

void Form::ensureLoaded() {
    if (!loaded_ && !loading_) load();
}

// Reading a property of an unloaded form loads it, as its first use does.
void Form::touch() const {
    const_cast<Form*>(this)->ensureLoaded();
}

void Form::load() {
    if (loaded_ || loading_) return;
    loading_ = true;
    p_ = Props{};
    focused_ = nullptr;
    default_ = cancel_ = nullptr;
    for (Control* c : controls_)
        c->reset();
    try {
        design();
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
    p_ = Props{};
    for (Control* c : controls_)
        c->reset();
}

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

const std::string& Form::caption() const {
    return touch(), p_.caption;
}
void Form::setCaption(std::string v) {
    touch(), p_.caption = std::move(v);
}
int Form::left() const {
    return touch(), p_.left;
}
int Form::top() const {
    return touch(), p_.top;
}
int Form::width() const {
    return touch(), p_.width;
}
int Form::height() const {
    return touch(), p_.height;
}
void Form::move(int l, int t, int w, int h) {
    touch();
    p_.left = l, p_.top = t, p_.width = std::max(0, w), p_.height = std::max(0, h);
}
int Form::borderStyle() const {
    return touch(), p_.borderStyle;
}
void Form::setBorderStyle(int v) {
    touch(), p_.borderStyle = v == 0 ? 0 : 1;
}
bool Form::controlBox() const {
    return touch(), p_.controlBox;
}
void Form::setControlBox(bool v) {
    touch(), p_.controlBox = v;
}
// Text-mode windows have no room for minimise and maximise buttons; the settings are accepted.
void Form::setMinButton(bool) {
    touch();
}
void Form::setMaxButton(bool) {
    touch();
}
Color Form::foreColor() const {
    return touch(), p_.fore;
}
Color Form::backColor() const {
    return touch(), p_.back;
}
void Form::setForeColor(int c) {
    touch(), p_.fore = static_cast<Color>(c & 15);
}
void Form::setBackColor(int c) {
    touch(), p_.back = static_cast<Color>(c & 15);
}
const std::string& Form::tag() const {
    return touch(), p_.tag;
}
void Form::setTag(std::string v) {
    touch(), p_.tag = std::move(v);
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
    touch(), p_.closePressesCancel = v;
}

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

std::vector<MenuItem*> Form::menuItems() const {
    std::vector<MenuItem*> items;
    for (Control* c : controls_)
        if (auto* m = dynamic_cast<MenuItem*>(c)) items.push_back(m);
    return items;
}

bool Form::menuActive() const {
    return menu_ && menu_->active();
}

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
    if (p_.closePressesCancel && cancel_) {
        pressButton(cancel_);
        return;
    }
    unload();
}

Rect Form::screenRect() const {
    return {p_.left, p_.top, p_.width, p_.height};
}

Rect Form::clientRect() const {
    Rect r = screenRect();
    if (p_.borderStyle == 1) r = r.inset(1);
    if (menu_ && !menu_->empty()) {
        r.y += 1;
        r.h -= 1;
    }
    return r;
}

bool Form::onControlBox(int x, int y) const {
    const Rect r = screenRect();
    return p_.borderStyle == 1 && p_.controlBox && y == r.y && x == r.x + 1;
}

void Form::paint(Screen& screen, bool active) {
    const Rect r = screenRect();
    Painter p(screen, Rect{0, 0, kScreenWidth, kScreenHeight}.intersect(r));
    p.fill(r, U' ', p_.fore, p_.back);
    const auto& s = app_;
    if (p_.borderStyle == 1) {
        const Color frameFg = active ? Color(s.setting(setting::ActiveTitleFore)) : p_.fore;
        const Color frameBg = active ? Color(s.setting(setting::ActiveTitleBack)) : p_.back;
        p.box(r, frameFg, frameBg);
        int room = r.w - 4;
        int from = r.x + 2;
        if (p_.controlBox) {
            p.put(r.x + 1, r.y, U'\u25A0', frameFg, frameBg);
            room -= 2;
            from += 2;
        }
        if (!p_.caption.empty() && room > 2) {
            auto glyphs = fitText(p_.caption, room - 2);
            glyphs.insert(glyphs.begin(), U' ');
            glyphs.push_back(U' ');
            const int len = static_cast<int>(glyphs.size());
            int x = r.x + (r.w - len) / 2;
            x = std::max(x, from - 1);
            p.cells(x, r.y, glyphs, frameFg, frameBg);
        }
    }
    const Rect inner = p_.borderStyle == 1 ? r.inset(1) : r;
    if (menu_ && !menu_->empty()) {
        int values[setting::Count];
        for (int i = 0; i < setting::Count; ++i)
            values[i] = s.setting(i);
        Painter bar = p.clipped(inner);
        menu_->paint(bar, inner.x, inner.right(), inner.y, values);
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

void Form::paintMenus(Screen& screen) {
    if (!menu_ || !menu_->active()) return;
    int values[setting::Count];
    for (int i = 0; i < setting::Count; ++i)
        values[i] = app_.setting(i);
    Painter p(screen, Rect{0, 0, kScreenWidth, kScreenHeight});
    menu_->paintDrops(p, values);
}

bool Form::keyEvent(const Event& e) {
    MenuItem* chosen = nullptr;
    if (menu_ && !menu_->empty() && (menu_->active() || (e.key == Key::F10 && e.mods == 0))) {
        menu_->key(e, chosen);
        if (chosen && chosen->onClick) chosen->onClick();
        return true;
    }
    if (e.key == Key::F4 && (e.mods & mod::Ctrl)) {
        close();
        return true;
    }
    if (previewKey(e)) return true;
    if (focused_ && focused_->reachable() && focused_->key(e)) return true;
    switch (e.key) {
        case Key::Tab:
            moveFocus((e.mods & mod::Shift) ? -1 : 1);
            return true;
        case Key::BackTab:
            moveFocus(-1);
            return true;
        case Key::Enter:
            if (default_ && default_->reachable()) {
                pressButton(default_);
                return true;
            }
            return false;
        case Key::Escape:
            if (cancel_ && cancel_->reachable()) {
                pressButton(cancel_);
                return true;
            }
            return false;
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
    if (!menu_ || menu_->empty()) return false;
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
