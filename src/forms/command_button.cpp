/*
 * Draws a push button and turns Enter, Space or a click into its Click event. Key and mouse input
 * both end in press, which raises onClick. The default and cancel roles are kept as the form's two
 * button pointers, not as flags here, so giving a role to one button takes it from another, and
 * painting asks the form who has it.
 */
#include "forms/command_button.h"

#include "forms/application.h"
#include "forms/form.h"
#include "forms/settings.h"
#include "text/utf8.h"

namespace forms {

const std::string& CommandButton::caption() const {
    return caption_.get();
}
void CommandButton::setCaption(std::string v) {
    caption_.set(std::move(v));
}

bool CommandButton::isDefault() const {
    // The role is read from the form and not through a property, so touch has to do the loading
    // that a property read would.
    return touch(), form().defaultButton() == this;
}
bool CommandButton::isCancel() const {
    return touch(), form().cancelButton() == this;
}

void CommandButton::setDefault(bool v) {
    touch();
    // Setting false clears the role only if this button holds it; another button's role stays as
    // it was.
    if (v)
        form().setDefaultButton(this);
    else if (form().defaultButton() == this)
        form().setDefaultButton(nullptr);
}

void CommandButton::setCancel(bool v) {
    touch();
    if (v)
        form().setCancelButton(this);
    else if (form().cancelButton() == this)
        form().setCancelButton(nullptr);
}

void CommandButton::press() {
    raise(onClick);
}

bool CommandButton::key(const Event& e) {
    if (e.mods == 0 && (e.key == Key::Enter || (e.key == Key::Char && e.ch == U' '))) {
        press();
        return true;
    }
    return false;
}

void CommandButton::mouseClick(int, int) {
    press();
}

void CommandButton::paint(Painter& p, bool focused) {
    const Rect r = screenRect();
    const Color back = backColor();
    const Color fore = enabled() ? contrastOn(back) : Color(app().setting(setting::DisabledFore));
    p.fill(r, U' ', fore, back);
    const bool isDef = form().defaultButton() == this;
    int row = r.y;
    int room = r.w;
    int x0 = r.x;
    if (r.h >= 3) {
        p.box(r, fore, back, isDef ? BoxStyle::Double : BoxStyle::Single);
        row = r.y + r.h / 2;
        room = r.w - 2;
        x0 = r.x + 1;
    } else if (r.w >= 4) {
        p.put(r.x, row, isDef ? U'\u00AB' : U'<', fore, back);
        p.put(r.right() - 1, row, isDef ? U'\u00BB' : U'>', fore, back);
        room = r.w - 2;
        x0 = r.x + 1;
    }
    // Two cells of the room go to the blanks around the caption: a button 12 wide and 3 high has
    // room 10 inside its box, so the caption is fitted to 8.
    auto glyphs = fitText(caption_.stored(), room - 2);
    glyphs.insert(glyphs.begin(), U' ');
    glyphs.push_back(U' ');
    // A room under 2 cannot hold both blanks; a negative one, as in a box 1 wide, leaves no glyphs
    // at all.
    if (static_cast<int>(glyphs.size()) > room)
        glyphs.resize(static_cast<std::size_t>(room > 0 ? room : 0));
    const int x = x0 + (room - static_cast<int>(glyphs.size())) / 2;
    const Color fg = focused ? Color(app().setting(setting::FocusFore)) : fore;
    const Color bg = focused ? Color(app().setting(setting::FocusBack)) : back;
    p.cells(x, row, glyphs, fg, bg);
    // The cursor on the caption's first character (after its blank).
    if (focused && !glyphs.empty())
        p.screen().cursor = Cursor{glyphs.size() > 1 ? x + 1 : x, row, false};
}

}  // namespace forms
