// The toolkit's event loop: the stack of shown forms, modal loops, mouse clicks and double
// clicks, message boxes, the screen-wide settings and painting the screen.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/backend.h"
#include "forms/click_machine.h"
#include "forms/screen.h"
#include "forms/settings.h"

namespace forms {

class Form;

namespace msgbox {
inline constexpr int OkOnly = 0;
inline constexpr int OkCancel = 1;
inline constexpr int DefaultButton2 = 256;
// The program's own: a question whose OK cannot be undone, answered only by input that comes
// after it is on the screen (what was typed ahead is dropped, and the bell says so once).
inline constexpr int FreshAnswer = 1 << 16;
inline constexpr int Ok = 1;  // answers
inline constexpr int Cancel = 2;
}  // namespace msgbox

class Application {
public:
    explicit Application(Backend& backend);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Backend& backend() { return backend_; }

    // Screen-wide settings by index (see settings.h); changing one repaints.
    int setting(int index) const;
    void setSetting(int index, int value);

    // A modal message box; style 0 OK, 1 OK/Cancel with OK the default, 257 with Cancel the
    // default. Returns 1 for OK, 2 for Cancel.
    int msgBox(std::string_view text, int style, std::string_view title);

    // Ends the program from inside a handler (throws EndProgram).
    [[noreturn]] void end(int status = 0);

    // The form that takes input now: the top of the stack of shown forms.
    Form* activeForm() const;

    // Every form made on this application and not yet destroyed, in the order they were made.
    const std::vector<Form*>& allForms() const { return forms_; }

    const Screen& screen() const { return screen_; }
    // Composes the screen from the desktop and the shown forms and presents it.
    void repaint();
    // What a loop does before it takes the next event: the layout always (a click must hit what
    // the screen would show), the painting only when no more input waits.
    void beforeEvent();

    // --- for forms ---
    void addForm(Form& f) { forms_.push_back(&f); }
    void removeForm(Form& f) { std::erase(forms_, &f); }
    void runModal(Form& f);
    void pushShown(Form& f);
    void removeShown(Form& f);
    bool isShown(const Form& f) const;
    // The double-click interval, in milliseconds.
    static constexpr std::int64_t kDoubleClickMs = ClickMachine::kDoubleClickMs;

private:
    void layoutShown();
    void dispatch(const Event& e);
    void route(const Event& e);
    void routeKey(const Event& e);
    void routeMouse(const Event& e);
    // The stages of the routing; each returns whether it used the input.
    bool keysBoxKey(const Event& e);
    bool activeFormKey(const Event& e);
    bool wheel(const Event& e);
    bool leftButton(const Event& e);
    void reportUntrapped(int number);
    // F1 or Ctrl+G: the box of keys over the screen until Esc, Enter, either key again or a
    // click; other keys ring the bell, and nothing else changes.
    void showKeys();

    Backend& backend_;
    Screen screen_;
    ScreenSettings settings_;
    std::vector<Form*> forms_;
    std::vector<Form*> shown_;  // bottom to top
    bool keysShown_ = false;

    ClickMachine clicks_;
};

}  // namespace forms
