// The event loop, in four parts:
//   settings and services   the screen-wide settings, message boxes, ending the program
//   the stack of forms      which forms are shown and which one is active
//   painting                the screen composed afresh from the bottom form up, then presented
//   routing input           keys and the mouse, each kind along its own numbered stages
// and the box of keys that F1 shows over all of it.
#include "forms/application.h"

#include <algorithm>
#include <new>

#include "forms/errors.h"
#include "forms/form.h"
#include "forms/keys_help.h"
#include "forms/menu.h"
#include "forms/message_box.h"
#include "forms/shortcuts.h"
#include "text/cp437.h"

namespace forms {

// --- Settings and services ---
// A setting out of range is an error of the caller; values are kept to their bits.

Application::Application(Backend& backend) : backend_(backend) {}
Application::~Application() = default;

int Application::setting(int index) const {
    if (index < 0 || index >= setting::Count) throw RuntimeError(err::IllegalFunctionCall);
    return settings_.values[static_cast<std::size_t>(index)];
}

void Application::setSetting(int index, int value) {
    if (index < 0 || index >= setting::Count) throw RuntimeError(err::IllegalFunctionCall);
    settings_.values[static_cast<std::size_t>(index)] =
        index == setting::DesktopFill ? value & 255 : value & 15;
}

int Application::msgBox(std::string_view text, int style, std::string_view title) {
    MessageBoxForm box(*this, text, style, title);
    return box.run();
}

void Application::end(int status) {
    throw EndProgram{status};
}

// --- The stack of forms ---
// The last form shown is the active one; a form is on the stack at most once.

Form* Application::activeForm() const {
    return shown_.empty() ? nullptr : shown_.back();
}

bool Application::isShown(const Form& f) const {
    return std::find(shown_.begin(), shown_.end(), &f) != shown_.end();
}

void Application::pushShown(Form& f) {
    removeShown(f);
    shown_.push_back(&f);
}

void Application::removeShown(Form& f) {
    shown_.erase(std::remove(shown_.begin(), shown_.end(), &f), shown_.end());
}

// --- Painting ---
// Layout first, for every shown form, then painting, which only reads it: what a click hits is
// what the screen shows. A modal loop lays the forms out before each event and repaints before
// it waits for one: the keys of a paste each take their effect in turn, and the screen is
// composed once, after the last of them.

void Application::layoutShown() {
    for (Form* f : shown_)
        f->layout();
}

void Application::repaint() {
    const auto fill =
        text::cp437ToUnicode(static_cast<std::uint8_t>(setting(setting::DesktopFill)));
    screen_.fill(Cell{fill, static_cast<Color>(setting(setting::DesktopFore)),
                      static_cast<Color>(setting(setting::DesktopBack))});
    screen_.cursor = Cursor{};
    screen_.interest = shown_.empty() ? Interest{} : shown_.back()->interest();
    layoutShown();
    for (Form* f : shown_)
        f->paint(screen_, f == shown_.back());
    if (!shown_.empty()) shown_.back()->paintMenus(screen_);
    if (keysShown_) {
        const Form* f = activeForm();
        paintKeysHelp(screen_, *this,
                      f && f->menu_ ? f->menu_->shortcutItems() : std::vector<MenuItem*>());
    }
    backend_.present(screen_);
}

void Application::beforeEvent() {
    if (backend_.eventWaiting())
        layoutShown();
    else
        repaint();
}

// The events stay with the backend until taken, so a loop that ends in the middle of a batch
// leaves the rest of it to the loop that reads next.
void Application::runModal(Form& f) {
    while (isShown(f)) {
        beforeEvent();
        dispatch(backend_.nextEvent());
    }
}

void Application::reportUntrapped(int number) {
    const Form* f = activeForm();
    msgBox(standardText(number), msgbox::OkOnly, f ? f->caption() : std::string());
}

// --- Routing input ---
// Every event goes to one routing function for its kind; each stage is a function that returns
// whether it used the input, and the first that does ends the event's way. Ctrl+C, Ctrl+Z and
// Ctrl+L never come here: the terminal acts on them itself.

// An error that no handler trapped does not end the program: it is reported and the loop goes
// on with the next event.
void Application::dispatch(const Event& e) {
    if (const auto number = trapError([&] { route(e); })) reportUntrapped(*number);
}

void Application::route(const Event& e) {
    switch (e.type) {
        case Event::Type::Quit:
            end(0);
        case Event::Type::Key:
            routeKey(e);
            return;
        case Event::Type::Mouse:
            routeMouse(e);
            return;
    }
}

// A key, in this order:
//  1. F1 or Ctrl+G (which no terminal keeps for itself) shows the box of keys over whatever is
//     up;
//  2. the active form routes it (its menus, its own keys, the focused control, then Tab, Enter
//     and Esc);
//  3. a key that nothing used rings the bell; a paste that no text box took rings it once.
void Application::routeKey(const Event& e) {
    if (keysBoxKey(e)) return;
    if (activeFormKey(e)) return;
    if (!e.pasted || e.pasteBegins) backend_.bell();
}

namespace {

bool isKeysBoxKey(const Event& e) {
    return commandOf(e) == Command::KeysBox;
}

}  // namespace

bool Application::keysBoxKey(const Event& e) {
    if (!isKeysBoxKey(e) || keysShown_) return false;
    showKeys();
    return true;
}

bool Application::activeFormKey(const Event& e) {
    Form* f = activeForm();
    return f && f->keyEvent(e);
}

// The mouse, in this order; it never rings the bell:
//  1. the wheel scrolls the control under the pointer;
//  2. the left button: a press goes to the menus first; one they do not take may be the second
//     press of a double click; a release on the cell of its press is a click (see ClickMachine).
// Motion and the other buttons do nothing.
void Application::routeMouse(const Event& e) {
    if (wheel(e)) return;
    leftButton(e);
}

bool Application::wheel(const Event& e) {
    if (e.action != MouseAction::WheelUp && e.action != MouseAction::WheelDown) return false;
    if (Form* f = activeForm()) f->mouseWheel(e.x, e.y, e.action == MouseAction::WheelUp ? -3 : 3);
    return true;
}

bool Application::leftButton(const Event& e) {
    if (e.button != 0) return false;
    Form* f = activeForm();
    if (!f) return false;
    switch (e.action) {
        case MouseAction::Press: {
            const bool taken = f->mousePress(e.x, e.y);
            if (clicks_.press(e.x, e.y, e.timeMs, taken) == ClickMachine::Press::DoubleClick)
                f->mouseDoubleClick(e.x, e.y);
            return true;
        }
        case MouseAction::Release:
            switch (clicks_.release(e.x, e.y, e.timeMs)) {
                case ClickMachine::Release::Ignored:
                    return false;
                case ClickMachine::Release::Taken:
                    f->mouseRelease(e.x, e.y);
                    return true;
                case ClickMachine::Release::Click:
                    f->mouseClick(e.x, e.y);
                    return true;
            }
            return false;
        default:
            return false;
    }
}

// --- The box of keys ---
// F1 or Ctrl+G shows it over everything and it keeps all input until it closes; the forms below
// never see what it took.
void Application::showKeys() {
    struct Shown {
        bool& flag;
        explicit Shown(bool& f) : flag(f) { flag = true; }
        ~Shown() { flag = false; }
        Shown(const Shown&) = delete;
        Shown& operator=(const Shown&) = delete;
    } shown(keysShown_);
    // A press from before the box, and a click that might pair with one after it, are over.
    clicks_.forget();
    bool pressedHere = false;
    for (;;) {
        beforeEvent();
        const Event e = backend_.nextEvent();
        switch (e.type) {
            case Event::Type::Quit:
                route(e);
                return;
            case Event::Type::Key:
                if (isKeysBoxKey(e) ||
                    (e.mods == 0 && !e.pasted && (e.key == Key::Escape || e.key == Key::Enter)))
                    return;
                if (!e.pasted || e.pasteBegins) backend_.bell();
                break;
            case Event::Type::Mouse:
                if (e.button != 0) break;
                if (e.action == MouseAction::Press) pressedHere = true;
                if (e.action == MouseAction::Release && pressedHere) return;
                break;
        }
    }
}

}  // namespace forms
