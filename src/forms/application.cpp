#include "forms/application.h"

#include <algorithm>
#include <new>

#include "forms/errors.h"
#include "forms/form.h"
#include "forms/keys_help.h"
#include "forms/message_box.h"
#include "text/cp437.h"

namespace forms {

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

void Application::repaint() {
    const auto fill =
        text::cp437ToUnicode(static_cast<std::uint8_t>(setting(setting::DesktopFill)));
    screen_.fill(Cell{fill, static_cast<Color>(setting(setting::DesktopFore)),
                      static_cast<Color>(setting(setting::DesktopBack))});
    screen_.cursor = Cursor{};
    for (Form* f : shown_)
        f->paint(screen_, f == shown_.back());
    if (!shown_.empty()) shown_.back()->paintMenus(screen_);
    if (keysShown_) paintKeysHelp(screen_, *this);
    backend_.present(screen_);
}

void Application::runModal(Form& f) {
    while (isShown(f)) {
        repaint();
        dispatch(backend_.nextEvent());
    }
}

void Application::reportUntrapped(int number) {
    const Form* f = activeForm();
    msgBox(standardText(number), msgbox::OkOnly, f ? f->caption() : std::string());
}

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
            if (e.key == Key::F1 && e.mods == 0 && !keysShown_) {
                showKeys();
                return;
            }
            if (Form* f = activeForm()) f->keyEvent(e);
            return;
        case Event::Type::Mouse:
            routeMouse(e);
            return;
    }
}

void Application::showKeys() {
    struct Shown {
        bool& flag;
        explicit Shown(bool& f) : flag(f) { flag = true; }
        ~Shown() { flag = false; }
        Shown(const Shown&) = delete;
        Shown& operator=(const Shown&) = delete;
    } shown(keysShown_);
    // A press from before the box, and a click that might pair with one after it, are over.
    pressed_ = false;
    haveClick_ = false;
    bool pressedHere = false;
    for (;;) {
        repaint();
        const Event e = backend_.nextEvent();
        switch (e.type) {
            case Event::Type::Quit:
                route(e);
                return;
            case Event::Type::Key:
                if (e.mods == 0 &&
                    (e.key == Key::Escape || e.key == Key::Enter || e.key == Key::F1))
                    return;
                break;
            case Event::Type::Mouse:
                if (e.button != 0) break;
                if (e.action == MouseAction::Press) pressedHere = true;
                if (e.action == MouseAction::Release && pressedHere) return;
                break;
        }
    }
}

void Application::routeMouse(const Event& e) {
    Form* f = activeForm();
    if (!f) return;
    switch (e.action) {
        case MouseAction::WheelUp:
            f->mouseWheel(e.x, e.y, -3);
            return;
        case MouseAction::WheelDown:
            f->mouseWheel(e.x, e.y, 3);
            return;
        case MouseAction::Move:
            return;
        case MouseAction::Press: {
            if (e.button != 0) return;
            const bool twice = haveClick_ && e.x == clickX_ && e.y == clickY_ &&
                               e.timeMs - clickTime_ <= kDoubleClickMs;
            haveClick_ = false;
            pressed_ = true;
            pressX_ = e.x, pressY_ = e.y;
            swallowRelease_ = false;
            pressTaken_ = f->mousePress(e.x, e.y);
            if (!pressTaken_ && twice) {
                swallowRelease_ = true;
                f->mouseDoubleClick(e.x, e.y);
            }
            return;
        }
        case MouseAction::Release: {
            if (e.button != 0 || !pressed_) return;
            pressed_ = false;
            if (pressTaken_) {
                f->mouseRelease(e.x, e.y);
                return;
            }
            if (swallowRelease_) {
                swallowRelease_ = false;
                return;
            }
            if (e.x != pressX_ || e.y != pressY_) return;
            haveClick_ = true;
            clickX_ = e.x, clickY_ = e.y, clickTime_ = e.timeMs;
            f->mouseClick(e.x, e.y);
            return;
        }
    }
}

}  // namespace forms
