// The base of every control: the properties all of them share, its place on its form, and the
// hooks through which the form hands it keys, mouse clicks and the chance to paint.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "forms/event.h"
#include "forms/painter.h"
#include "forms/screen.h"

namespace forms {

class Form;
class Application;

// A handler bound to one control and event: no arguments, no result.
using Handler = std::function<void()>;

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

    // --- for the toolkit ---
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
    // Press and release on the same cell (screen coordinates).
    virtual void mouseClick(int, int) {}
    // A second press on the same cell soon after a click.
    virtual void mouseDoubleClick(int x, int y) { mouseClick(x, y); }
    virtual void mouseWheel(int) {}

    // Back to the state the control had before its form's design ran.
    void reset();

protected:
    Application& app() const;
    // Every property access loads an unloaded form afresh from its design.
    void touch() const;
    void raise(const Handler& h) const {
        if (h) h();
    }
    virtual void resetOwn() {}

    // Text colour that reads on `back`.
    static Color contrastOn(Color back) {
        return (back == 0 || back == 1 || back == 2 || back == 4 || back == 5 || back == 6 ||
                back == 8)
                   ? 15
                   : 0;
    }

private:
    struct Common {
        int left = 0, top = 0, width = 0, height = 0;
        Color fore = 0, back = 7;
        bool enabled = true, visible = true;
        int tabIndex = -1;
        bool tabStop = true;
        std::string tag;
        Control* container = nullptr;
    };
    Form& form_;
    std::string name_;
    int number_;
    Common c_;
};

}  // namespace forms
