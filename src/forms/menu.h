// Menus: items are numbered controls of their form, declared in display order with a level
// (0 the bar, 1 a drop-down, 2 a submenu), as a menu editor lists them. MenuBar draws them and
// handles the keyboard (F10, arrows, Enter, Esc) and the mouse.
#pragma once

#include <string>
#include <vector>

#include "forms/control.h"
#include "forms/shortcuts.h"

namespace forms {

// A key that chooses a menu item with the menus closed, as a click on it does, while the item and
// the items it hangs from can be used. The drop-down shows the key's name beside the caption, and
// the box of keys shows the key with its hint ("opens a save file").
struct MenuShortcut {
    Chord chord;
    std::string_view hint;
};

class MenuItem : public Control {
public:
    // A caption of "-" makes a separator line. `click` is the Click handler, given where the
    // item is declared so that a menu reads as one list of what it shows and what each entry does,
    // and so is its shortcut, if it has one.
    MenuItem(Form& form, std::string name, int level, std::string caption, Handler click = {},
             MenuShortcut shortcut = {});
    int level() const { return level_; }
    bool separator() const { return caption_.designDefault() == "-"; }
    const std::string& caption() const;
    void setCaption(std::string v);
    bool checked() const;
    void setChecked(bool v);
    const MenuShortcut& shortcut() const { return shortcut_; }
    Handler onClick;

protected:
    // The toolkit's hooks (control.h).
    void paint(Painter&, bool) override {}

private:
    int level_;
    MenuShortcut shortcut_;
    Property<std::string> caption_;  // its design default is the caption it was declared with
    Property<bool> checked_{properties(), false};
};

class MenuBar {
public:
    explicit MenuBar(std::vector<MenuItem*> items);
    bool empty() const { return bar_.empty(); }
    bool active() const { return active_; }
    void close();
    // Places the bar on screen row `row`, columns [x0, x1), with the captions as they are now.
    // Called before painting and before the menus take input; painting only reads it.
    void layout(int x0, int x1, int row);
    void paint(Painter& p, const int* settings) const;
    void paintDrops(Painter& p, const int* settings) const;
    // Input while the form is active. Returns true when the menu used it; a chosen item is
    // returned through `chosen` (its Click is raised by the caller after the menu has closed).
    bool key(const Event& e, MenuItem*& chosen);
    // Whether a key opens the closed menus: F10, or Alt with the first letter of a bar item
    // that can be used (either case), which opens that item's drop-down.
    bool opensOn(const Event& e) const;
    // The item whose shortcut `e` is, when it and the items it hangs from can be used; else null.
    MenuItem* shortcutItem(const Event& e) const;
    // The items with a shortcut that can be used now, in menu order.
    std::vector<MenuItem*> shortcutItems() const;
    bool press(int x, int y, MenuItem*& chosen);
    bool release(int x, int y, MenuItem*& chosen);
    bool contains(int x, int y) const;

private:
    struct Node {
        MenuItem* item;
        std::vector<Node> children;
    };
    struct Drop {
        const std::vector<Node>* nodes;
        Rect box;
        int selected;
    };
    bool usable(const Node& n) const;
    void collectShortcuts(const std::vector<Node>& nodes, std::vector<MenuItem*>& found) const;
    void openBar(int index, bool withDrop);
    void openChild();
    int step(const std::vector<Node>& nodes, int from, int dir) const;
    Rect dropBox(const std::vector<Node>& nodes, int x, int y) const;
    bool choose(MenuItem*& chosen);
    // The stages of key() and press(); each returns whether it used the input.
    bool openKey(const Event& e);
    bool altKey(const Event& e);
    // The bar item that Alt and the key name, or -1.
    int altTarget(const Event& e) const;
    bool closeKey(const Event& e);
    bool moveKey(const Event& e);
    bool enterKey(const Event& e, MenuItem*& chosen);
    bool pressDrop(int x, int y);
    bool pressBar(int x, int y);
    bool pressOutside();

    std::vector<Node> bar_;
    // The layout of the bar.
    int barRow_ = 0;
    int barLeft_ = 0, barRight_ = 0;                // the columns of the bar's row
    std::vector<int> barX_;                         // column of each bar item
    std::vector<std::vector<char32_t>> barLabels_;  // each bar item's label as it fits
    int barEnd_ = 0;                                // one past the last label
    bool active_ = false;
    int barIndex_ = 0;
    std::vector<Drop> drops_;  // open drop-down, then its submenu
};

}  // namespace forms
