// A form: a window with a fixed design, its controls as members declared in design order, load
// and unload, modal show and hide, focus and the routing of input inside it.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "forms/control.h"
#include "forms/errors.h"
#include "forms/event.h"
#include "forms/painter.h"
#include "forms/property.h"

namespace forms {

class Application;
class CommandButton;
class MenuBar;
class MenuItem;

enum class ShowMode { Modeless, Modal };

// The form's own row of a window's design table.
struct WindowDesign {
    std::string caption;
    int left = 0, top = 0, width = 40, height = 10;
    int borderStyle = 1;  // 0 none, 1 single line
    bool controlBox = true;
    bool minButton = false;
    bool maxButton = false;
    int backColor = 7;
    int foreColor = 0;
};

class Form {
public:
    Form(Application& app, std::string name);
    virtual ~Form();
    Form(const Form&) = delete;
    Form& operator=(const Form&) = delete;

    Application& app() const { return app_; }
    const std::string& name() const { return name_; }

    // Loading makes the form exist with its designed controls and settings, hidden. Unloading
    // an unloaded form does nothing; using an unloaded form loads it afresh.
    void load();
    void unload();
    bool loaded() const { return loaded_; }

    // A modal show returns when the form is hidden or unloaded, once the handler that did so
    // has finished.
    void show(ShowMode mode = ShowMode::Modal);
    void hide();
    bool visible() const;
    void setVisible(bool v);

    const std::string& caption() const;
    void setCaption(std::string v);
    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void move(int left, int top, int width, int height);
    int borderStyle() const;
    void setBorderStyle(int v);  // 0 none, 1 single line
    bool controlBox() const;
    void setControlBox(bool v);
    void setMinButton(bool v);
    void setMaxButton(bool v);
    Color foreColor() const;
    Color backColor() const;
    void setForeColor(int c);
    void setBackColor(int c);
    const std::string& tag() const;
    void setTag(std::string v);
    // Sets every property of the form's design row at once.
    void setDesign(const WindowDesign& d);
    // Design flag: closing the form (control box, Ctrl+F4) presses its cancel button instead of
    // unloading it.
    void setClosePressesCancel(bool v);

    // Controls by number (1 = first in design order) and by name, without regard to case.
    Control& control(int number);
    Control& control(std::string_view name);
    template <class T>
    T& controlAs(std::string_view name) {
        auto* c = dynamic_cast<T*>(&control(name));
        if (!c) throw RuntimeError(err::IllegalFunctionCall);
        return *c;
    }
    int controlCount() const { return static_cast<int>(controls_.size()); }

    CommandButton* defaultButton() const;
    CommandButton* cancelButton() const;
    Control* focused() const { return focused_; }

protected:
    // Sets every property from the window's design table. Handlers are bound once, in the
    // constructor of the concrete form, because they belong to the design, not the instance.
    virtual void design() = 0;
    // A key for the form before its focused control sees it; true when used.
    virtual bool previewKey(const Event&) { return false; }
    // A left-button press for the form before its menus see it; true when used.
    virtual bool previewPress(int, int) { return false; }

private:
    // What only the toolkit calls: its controls, their properties and the application reach
    // the form through these. Windows reach none of it; tests and benchmarks go through
    // forms/internals.h.
    friend class Application;
    friend class Control;
    friend class CommandButton;
    friend class PropertyList;
    friend struct Internals;

    int registerControl(Control& c);
    void ensureLoaded();
    void setDefaultButton(CommandButton* b);
    void setCancelButton(CommandButton* b);
    void focusControl(Control& c);  // moves the focus and raises GotFocus
    void focusOnShow();
    void close();  // the control box
    Rect screenRect() const;
    // The inner area below the menu bar, where controls are measured from.
    Rect clientRect() const;
    // Places what painting and hit-testing read (the menu bar); painting only reads it.
    void layout();
    void paint(Screen& screen, bool active);
    void paintMenus(Screen& screen);
    // The form and its focused control, where they stand on the screen (screen.h); with no
    // control focused, its title bar and menu bar.
    Interest interest() const;
    // Input for the active form; returns true when something used it.
    bool keyEvent(const Event& e);
    bool mousePress(int x, int y);    // true when the press was taken (menus, previewPress)
    bool mouseRelease(int x, int y);  // the release of a press the menus took
    void mouseClick(int x, int y);
    void mouseDoubleClick(int x, int y);
    void mouseWheel(int x, int y, int delta);
    bool menuActive() const;
    bool onControlBox(int x, int y) const;
    std::vector<MenuItem*> menuItems() const;

    // Reading anything of an unloaded form loads it, as its first use does.
    void touch() const { props_.load(); }
    // The stages of keyEvent(); each returns whether it used the key.
    bool menuKey(const Event& e);
    bool closeKey(const Event& e);
    bool focusedKey(const Event& e);
    bool formKey(const Event& e);
    // Whether the focused control would take a typed character as text (no menu is open).
    bool textTakesKeys() const;
    bool pastedKey(const Event& e);
    std::vector<Control*> tabOrder() const;
    void moveFocus(int step);
    Control* controlAt(int x, int y) const;
    void pressButton(CommandButton* b);

    Application& app_;
    std::string name_;
    std::vector<Control*> controls_;
    // The form's own properties (property.h); its controls keep theirs.
    PropertyList props_{*this};
    Property<std::string> caption_{props_, std::string()};
    Property<int> left_{props_, 0};
    Property<int> top_{props_, 0};
    Property<int> width_{props_, 40};
    Property<int> height_{props_, 10};
    Property<int> borderStyle_{props_, 1};
    Property<bool> controlBox_{props_, true};
    Property<Color> fore_{props_, 0};
    Property<Color> back_{props_, 7};
    Property<std::string> tag_{props_, std::string()};
    Property<bool> closePressesCancel_{props_, false};
    bool loaded_ = false;
    bool loading_ = false;
    Control* focused_ = nullptr;
    CommandButton* default_ = nullptr;
    CommandButton* cancel_ = nullptr;
    std::unique_ptr<MenuBar> menu_;
};

}  // namespace forms
