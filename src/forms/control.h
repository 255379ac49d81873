// The base of every control: the properties all of them share, its place on its form, and the
// hooks through which the form hands it keys, mouse clicks and the chance to paint.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "forms/event.h"
#include "forms/painter.h"
#include "forms/property.h"
#include "forms/screen.h"

namespace forms {

class Form;
class Application;

class Control {
public:
    Control(Form& form, std::string name);
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    Form& form() const { return form_; }
    const std::string& name() const { return name_; }
    int number() const { return number_; }  // design order, from 1 (the form is 0)

    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void setLeft(int v);
    void setTop(int v);
    void setWidth(int v);
    void setHeight(int v);
    void move(int left, int top, int width, int height);

    Color foreColor() const;
    Color backColor() const;
    virtual void setForeColor(int c);
    void setBackColor(int c);

    bool enabled() const;
    void setEnabled(bool v);
    bool visible() const;
    void setVisible(bool v);
    int tabIndex() const;
    void setTabIndex(int v);
    bool tabStop() const;
    void setTabStop(bool v);
    const std::string& tag() const;
    void setTag(std::string v);

    // The control that contains this one (a frame), or nullptr for the form itself.
    Control* container() const;
    void setContainer(Control* c);

    // Moves the input focus here and raises GotFocus.
    void setFocus();
    Handler onGotFocus;

protected:
    // What only the toolkit calls: the form routes input and painting to its controls through
    // these, and a kind of control overrides the ones it needs (keeping its overrides out of
    // its public part too). Windows reach none of it; tests and benchmarks go through
    // forms/internals.h.
    friend class Form;
    friend struct Internals;

    virtual bool canFocus() const { return false; }
    // The control's rectangle on the screen, and the area its children are measured from.
    Rect screenRect() const;
    virtual Rect innerRect() const { return screenRect(); }
    // Visible and enabled along the chain of containers.
    bool reachable() const;
    bool shown() const;

    virtual void paint(Painter& p, bool focused) = 0;
    // A key while this control has the focus; true when it used the key.
    virtual bool key(const Event&) { return false; }
    // Whether typed characters are its text (a text box), not keys to act on.
    virtual bool takesText() const { return false; }
    // Press and release on the same cell (screen coordinates).
    virtual void mouseClick(int, int) {}
    // A second press on the same cell soon after a click.
    virtual void mouseDoubleClick(int x, int y) { mouseClick(x, y); }
    virtual void mouseWheel(int) {}

    // Back to the state the control had before its form's design ran: every property at its
    // design default, then what the control keeps besides (resetOwn).
    void reset();
    // The form's design has just run: a control sets up here what follows from its designed
    // properties taken together.
    virtual void afterDesign() {}

    Application& app() const;
    // The row the control's own properties join; see property.h for the rules they keep.
    PropertyList& properties() { return props_; }
    // Loads an unloaded form afresh from its design, as reading a property does: for a member
    // function that reads no property but is a use of the form all the same.
    void touch() const { props_.load(); }
    void raise(const Handler& h) const {
        if (h) h();
    }
    // What the control keeps besides its properties (a selection, lines printed) back to its
    // state before the design ran.
    virtual void resetOwn() {}

    // Text colour that reads on `back`.
    static Color contrastOn(Color back) {
        return (back == 0 || back == 1 || back == 2 || back == 4 || back == 5 || back == 6 ||
                back == 8)
                   ? 15
                   : 0;
    }

private:
    Form& form_;
    std::string name_;
    int number_;
    PropertyList props_{form_};
    Property<int> left_{props_, 0};
    Property<int> top_{props_, 0};
    Property<int> width_{props_, 0};
    Property<int> height_{props_, 0};
    Property<Color> fore_{props_, 0};
    Property<Color> back_{props_, 7};
    Property<bool> enabled_{props_, true};
    Property<bool> visible_{props_, true};
    Property<int> tabIndex_{props_, -1};  // -1: the design order
    Property<bool> tabStop_{props_, true};
    Property<std::string> tag_{props_, std::string()};
    Property<Control*> container_{props_, nullptr};
};

}  // namespace forms
