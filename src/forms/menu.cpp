// Menus, in five parts:
//   items             a menu item's own properties, back to its design on unloading
//   the tree          the bar, its drop-downs and their submenus, from the items' levels
//   opening           which drop-downs are open, where they stand and what is selected in them
//   keys, the mouse   the menus' share of input, each along its numbered stages
//   layout, painting  the bar placed before it is painted; the open drop-downs drawn on top
#include "forms/menu.h"

#include <algorithm>

#include "forms/form.h"
#include "forms/settings.h"
#include "text/ascii.h"
#include "text/utf8.h"

namespace forms {
namespace {

int cellsOf(std::string_view s) {
    return static_cast<int>(text::charCount(s));
}

}  // namespace

// --- Items ---
// Captions and check marks are properties of the item; unloading its form restores the design.

MenuItem::MenuItem(Form& form, std::string name, int level, std::string caption, Handler click,
                   MenuShortcut shortcut)
    : Control(form, std::move(name)),
      onClick(std::move(click)),
      level_(level),
      shortcut_(shortcut),
      caption_(properties(), std::move(caption)) {}

const std::string& MenuItem::caption() const {
    return caption_.get();
}
void MenuItem::setCaption(std::string v) {
    caption_.set(std::move(v));
}
bool MenuItem::checked() const {
    return checked_.get();
}
void MenuItem::setChecked(bool v) {
    checked_.set(v);
}

// --- The tree ---
// Items in display order: a level 0 item starts a bar item, a level 1 item joins its drop-down,
// a level 2 item the submenu of the last level 1 item (the drop-down itself while it has none).
// Items before the first bar item have no place and are left out.

MenuBar::MenuBar(std::vector<MenuItem*> items) {
    for (MenuItem* m : items) {
        if (m->level() <= 0) {
            bar_.push_back({m, {}});
        } else if (bar_.empty()) {
            continue;
        } else if (m->level() == 1 || bar_.back().children.empty()) {
            bar_.back().children.push_back({m, {}});
        } else {
            bar_.back().children.back().children.push_back({m, {}});
        }
    }
}

// --- Opening ---
// Only visible, enabled items that are not separators can be selected or chosen. A drop-down
// stands below its bar item and a submenu beside its item, both kept on the screen.

bool MenuBar::usable(const Node& n) const {
    return n.item->visible() && n.item->enabled() && !n.item->separator();
}

void MenuBar::close() {
    active_ = false;
    drops_.clear();
}

Rect MenuBar::dropBox(const std::vector<Node>& nodes, int x, int y) const {
    int widest = 0;
    int widestKey = 0;  // the shortcuts' names stand right of the captions, two blanks apart
    for (const Node& n : nodes) {
        widest = std::max(widest, cellsOf(n.item->caption()));
        if (!n.item->shortcut().chord.empty())
            widestKey = std::max(widestKey, cellsOf(n.item->shortcut().chord.name()) + 2);
    }
    const int w = widest + widestKey + 6;
    const int h = static_cast<int>(nodes.size()) + 2;
    x = std::clamp(x, 0, std::max(0, kScreenWidth - w));
    y = std::clamp(y, 0, std::max(0, kScreenHeight - 1 - h));
    return {x, y, w, h};
}

int MenuBar::step(const std::vector<Node>& nodes, int from, int dir) const {
    const int n = static_cast<int>(nodes.size());
    for (int k = 1; k <= n; ++k) {
        const int i = ((from + dir * k) % n + n) % n;
        if (usable(nodes[static_cast<std::size_t>(i)])) return i;
    }
    return -1;
}

void MenuBar::openBar(int index, bool withDrop) {
    active_ = true;
    barIndex_ = index;
    drops_.clear();
    const Node& n = bar_[static_cast<std::size_t>(index)];
    if (!withDrop || !usable(n) || n.children.empty()) return;
    const int x =
        barX_.size() > static_cast<std::size_t>(index) ? barX_[static_cast<std::size_t>(index)] : 0;
    drops_.push_back({&n.children, dropBox(n.children, x, barRow_ + 1), step(n.children, -1, 1)});
}

void MenuBar::openChild() {
    const Drop& d = drops_.back();
    if (d.selected < 0) return;
    const Node& n = (*d.nodes)[static_cast<std::size_t>(d.selected)];
    if (n.children.empty() || !usable(n)) return;
    Rect box = dropBox(n.children, d.box.right() - 1, d.box.y + d.selected);
    if (box.x < d.box.right() - 1) box.x = std::max(0, d.box.x - box.w + 1);
    drops_.push_back({&n.children, box, step(n.children, -1, 1)});
}

bool MenuBar::choose(MenuItem*& chosen) {
    const Drop& d = drops_.back();
    if (d.selected < 0) return false;
    const Node& n = (*d.nodes)[static_cast<std::size_t>(d.selected)];
    if (!usable(n)) return false;
    if (!n.children.empty()) {
        openChild();
        return true;
    }
    chosen = n.item;
    close();
    return true;
}

// --- Shortcuts ---
// An item's shortcut works while the item can be used and so can each item above it: a shortcut
// of a disabled menu is no key at all.

void MenuBar::collectShortcuts(const std::vector<Node>& nodes,
                               std::vector<MenuItem*>& found) const {
    for (const Node& n : nodes) {
        if (!usable(n)) continue;
        if (!n.item->shortcut().chord.empty()) found.push_back(n.item);
        collectShortcuts(n.children, found);
    }
}

std::vector<MenuItem*> MenuBar::shortcutItems() const {
    std::vector<MenuItem*> found;
    collectShortcuts(bar_, found);
    return found;
}

MenuItem* MenuBar::shortcutItem(const Event& e) const {
    for (MenuItem* m : shortcutItems())
        if (m->shortcut().chord.matches(e)) return m;
    return nullptr;
}

// --- Keys ---
// A key for the menus, in this order (F9 is a second F10: some terminals keep F10 for their own
// menu, and no measured one keeps F9):
//  1. with the menus closed, F10 opens the bar, with no drop-down, and Alt with a bar item's
//     first letter opens that item's drop-down; no other key is theirs;
//  2. with them open, F10 and Esc close a level, Alt and a letter opens that item's drop-down
//     instead, the arrows, Home and End move, Enter chooses; every other key is kept as well,
//     so nothing reaches the form behind an open menu.
bool MenuBar::key(const Event& e, MenuItem*& chosen) {
    if (bar_.empty()) return false;
    if (!active_) return openKey(e);
    if (!closeKey(e) && !altKey(e) && !moveKey(e)) enterKey(e, chosen);
    return true;
}

namespace {

bool isMenuKey(const Event& e) {
    return commandOf(e) == Command::Menu;
}

}  // namespace

bool MenuBar::opensOn(const Event& e) const {
    return isMenuKey(e) || altTarget(e) >= 0;
}

int MenuBar::altTarget(const Event& e) const {
    if (e.key != Key::Char || e.mods != mod::Alt || e.ch > 0x7F) return -1;
    const char letter = text::lowerAscii(static_cast<char>(e.ch));
    if (letter < 'a' || letter > 'z') return -1;
    for (std::size_t i = 0; i < bar_.size(); ++i) {
        const std::string& c = bar_[i].item->caption();
        if (!c.empty() && text::lowerAscii(c[0]) == letter && usable(bar_[i]))
            return static_cast<int>(i);
    }
    return -1;
}

bool MenuBar::openKey(const Event& e) {
    if (altKey(e)) return true;
    if (!isMenuKey(e)) return false;
    openBar(0, false);
    return true;
}

bool MenuBar::altKey(const Event& e) {
    const int target = altTarget(e);
    if (target < 0) return false;
    openBar(target, true);
    return true;
}

bool MenuBar::closeKey(const Event& e) {
    // The menu key closes the open menus with any modifier held.
    if (e.type == Event::Type::Key && !e.pasted && isMenuKey(Event::keyPress(e.key))) {
        close();
        return true;
    }
    switch (e.key) {
        case Key::Escape:
            if (drops_.empty())
                close();
            else
                drops_.pop_back();
            return true;
        default:
            return false;
    }
}

bool MenuBar::moveKey(const Event& e) {
    const int n = static_cast<int>(bar_.size());
    switch (e.key) {
        case Key::Left:
            if (drops_.size() > 1)
                drops_.pop_back();
            else
                openBar((barIndex_ + n - 1) % n, !drops_.empty());
            return true;
        case Key::Right: {
            if (!drops_.empty()) {
                const Drop& d = drops_.back();
                if (d.selected >= 0 &&
                    !(*d.nodes)[static_cast<std::size_t>(d.selected)].children.empty()) {
                    openChild();
                    return true;
                }
            }
            openBar((barIndex_ + 1) % n, !drops_.empty());
            return true;
        }
        case Key::Down:
        case Key::Up:
            if (drops_.empty()) {
                if (e.key == Key::Down) openBar(barIndex_, true);
            } else {
                Drop& d = drops_.back();
                const int next = step(*d.nodes, d.selected, e.key == Key::Down ? 1 : -1);
                if (next >= 0) d.selected = next;
            }
            return true;
        case Key::Home:
        case Key::End:
            if (!drops_.empty()) {
                Drop& d = drops_.back();
                const int next = e.key == Key::Home
                                     ? step(*d.nodes, -1, 1)
                                     : step(*d.nodes, static_cast<int>(d.nodes->size()), -1);
                if (next >= 0) d.selected = next;
            }
            return true;
        default:
            return false;
    }
}

bool MenuBar::enterKey(const Event& e, MenuItem*& chosen) {
    if (e.key != Key::Enter) return false;
    if (!drops_.empty()) {
        choose(chosen);
        return true;
    }
    const Node& b = bar_[static_cast<std::size_t>(barIndex_)];
    if (b.children.empty() && usable(b)) {
        chosen = b.item;
        close();
    } else {
        openBar(barIndex_, true);
    }
    return true;
}

// --- The mouse ---
// Hit-testing reads the layout, never what painting left behind.

bool MenuBar::contains(int x, int y) const {
    if (y == barRow_ && !barX_.empty() && x >= barX_.front() && x < barEnd_) return true;
    return std::any_of(drops_.begin(), drops_.end(),
                       [&](const Drop& d) { return d.box.contains(x, y); });
}

// A press, in this order:
//  1. on an open drop-down (the innermost first): closes the ones inside it and selects the item
//     under the pointer, opening its submenu;
//  2. on a bar item: opens its drop-down, or closes the menus when it is open already or the
//     item cannot be used;
//  3. anywhere else with the menus open: closes them, and the press goes no further.
// A press on the closed menus' row outside the items is not theirs.
bool MenuBar::press(int x, int y, MenuItem*&) {
    return pressDrop(x, y) || pressBar(x, y) || pressOutside();
}

bool MenuBar::pressDrop(int x, int y) {
    for (int k = static_cast<int>(drops_.size()) - 1; k >= 0; --k) {
        Drop& d = drops_[static_cast<std::size_t>(k)];
        if (!d.box.contains(x, y)) continue;
        const int row = y - d.box.y - 1;
        drops_.resize(static_cast<std::size_t>(k) + 1);
        Drop& top = drops_.back();
        if (row >= 0 && row < static_cast<int>(top.nodes->size()) &&
            usable((*top.nodes)[static_cast<std::size_t>(row)])) {
            top.selected = row;
            openChild();
        }
        return true;
    }
    return false;
}

bool MenuBar::pressBar(int x, int y) {
    if (y != barRow_) return false;
    for (std::size_t i = 0; i < bar_.size() && i < barX_.size(); ++i) {
        const int x0 = barX_[i];
        const int x1 = x0 + cellsOf(bar_[i].item->caption()) + 2;
        if (x < x0 || x >= x1) continue;
        if (active_ && !drops_.empty() && barIndex_ == static_cast<int>(i)) {
            close();
        } else if (usable(bar_[i])) {
            openBar(static_cast<int>(i), true);
        } else {
            close();
        }
        return true;
    }
    return false;
}

bool MenuBar::pressOutside() {
    if (!active_) return false;
    close();
    return true;
}

// The release of a press the menus took: on the selected item of the innermost drop-down it
// chooses that item. While the menus are open it is theirs wherever it falls.
bool MenuBar::release(int x, int y, MenuItem*& chosen) {
    if (!active_ || drops_.empty()) return active_;
    Drop& d = drops_.back();
    if (!d.box.contains(x, y)) return true;
    const int row = y - d.box.y - 1;
    if (row == d.selected && row >= 0) {
        const Node& n = (*d.nodes)[static_cast<std::size_t>(row)];
        if (n.children.empty() && usable(n)) {
            chosen = n.item;
            close();
        }
    }
    return true;
}

// --- Layout and painting ---
// Each bar item stands where the ones before it end, its label " caption " cut to the room left
// by the long-text rule; a hidden item takes no room. Painting draws the layout as it is.

void MenuBar::layout(int x0, int x1, int row) {
    barRow_ = row;
    barLeft_ = x0;
    barRight_ = x1;
    barX_.clear();
    barLabels_.clear();
    int x = x0;
    for (const Node& n : bar_) {
        barX_.push_back(x);
        barLabels_.emplace_back();
        if (!n.item->visible()) continue;
        barLabels_.back() = fitText(" " + n.item->caption() + " ", x1 - x);
        x += static_cast<int>(barLabels_.back().size());
    }
    barEnd_ = x;
}

void MenuBar::paint(Painter& p, const int* s) const {
    const auto back = static_cast<Color>(s[setting::MenuBack]);
    const auto fore = static_cast<Color>(s[setting::MenuFore]);
    p.fill(Rect{barLeft_, barRow_, barRight_ - barLeft_, 1}, U' ', fore, back);
    for (std::size_t i = 0; i < bar_.size() && i < barX_.size(); ++i) {
        const MenuItem* m = bar_[i].item;
        if (!m->visible()) continue;
        const bool lit = active_ && barIndex_ == static_cast<int>(i);
        const Color bg = lit ? Color(s[setting::MenuHighlightBack]) : back;
        const Color fg = lit ? Color(s[setting::MenuHighlightFore])
                             : (m->enabled() ? fore : Color(s[setting::MenuDisabledFore]));
        p.cells(barX_[i], barRow_, barLabels_[i], fg, bg);
    }
}

void MenuBar::paintDrops(Painter& p, const int* s) const {
    const auto back = static_cast<Color>(s[setting::MenuBack]);
    const auto fore = static_cast<Color>(s[setting::MenuFore]);
    for (const Drop& d : drops_) {
        p.fill(d.box, U' ', fore, back);
        p.box(d.box, fore, back);
        for (std::size_t i = 0; i < d.nodes->size(); ++i) {
            const Node& n = (*d.nodes)[i];
            const int y = d.box.y + 1 + static_cast<int>(i);
            if (n.item->separator()) {
                p.separator(d.box.x, y, d.box.w, fore, back);
                continue;
            }
            const bool lit = static_cast<int>(i) == d.selected;
            const Color bg = lit ? Color(s[setting::MenuHighlightBack]) : back;
            const Color fg = lit ? Color(s[setting::MenuHighlightFore])
                                 : (usable(n) ? fore : Color(s[setting::MenuDisabledFore]));
            const Rect line{d.box.x + 1, y, d.box.w - 2, 1};
            p.fill(line, U' ', fg, bg);
            if (n.item->checked()) p.put(line.x, y, U'\u221A', fg, bg);
            p.text(line.x + 1, y, line.w - 4, n.item->caption(), fg, bg);
            if (!n.children.empty()) p.put(line.right() - 2, y, U'\u25BA', fg, bg);
            if (const Chord& key = n.item->shortcut().chord; !key.empty()) {
                const std::string name = key.name();
                p.text(line.right() - 2 - cellsOf(name), y, cellsOf(name), name, fg, bg);
            }
        }
    }
    // The cursor on the highlighted item's caption: in the last open drop-down, else on the bar.
    // What takes the keys now is the open menus: the bar item and its drop-downs.
    Screen& screen = p.screen();
    if (!drops_.empty()) {
        const Drop& d = drops_.back();
        screen.cursor = Cursor{d.box.x + 2, d.box.y + 1 + std::max(0, d.selected), false};
    } else if (active_ && static_cast<std::size_t>(barIndex_) < barX_.size()) {
        screen.cursor = Cursor{barX_[static_cast<std::size_t>(barIndex_)] + 1, barRow_, false};
    }
    if (!active_ || static_cast<std::size_t>(barIndex_) >= barX_.size()) return;
    const auto index = static_cast<std::size_t>(barIndex_);
    Rect area{barX_[index], barRow_, static_cast<int>(barLabels_[index].size()), 1};
    Rect focus = area;
    for (const Drop& d : drops_) {
        const int x = std::min(area.x, d.box.x);
        const int y = std::min(area.y, d.box.y);
        area = {x, y, std::max(area.right(), d.box.right()) - x,
                std::max(area.bottom(), d.box.bottom()) - y};
        focus = {d.box.x + 1, d.box.y + 1 + std::max(0, d.selected), d.box.w - 2, 1};
    }
    screen.interest = {{area.x, area.y, area.w, area.h}, {focus.x, focus.y, focus.w, focus.h}};
}

}  // namespace forms
