// The routing of input: the click machine on its own, the bell for keys nothing used, input
// that waits handled as one batch, and the menu bar hit where its layout puts it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/click_machine.h"
#include "forms/command_button.h"
#include "forms/form.h"
#include "forms/headless.h"
#include "forms/internals.h"
#include "forms/list_box.h"
#include "forms/menu.h"
#include "forms/text_box.h"

namespace forms {
namespace {

using P = ClickMachine::Press;
using R = ClickMachine::Release;

struct Step {
    bool press;  // else a release
    int x, y;
    std::int64_t ms;
    bool taken;  // presses: the menus took it
    int expected;
};
Step press(int x, int y, std::int64_t ms, P expected, bool taken = false) {
    return {true, x, y, ms, taken, static_cast<int>(expected)};
}
Step release(int x, int y, std::int64_t ms, R expected) {
    return {false, x, y, ms, false, static_cast<int>(expected)};
}

struct ClickCase {
    const char* name;
    std::vector<Step> steps;
};

TEST(ClickMachine, TellsClicksDragsAndDoubleClicks) {
    const ClickCase cases[] = {
        {"same-cell release", {press(3, 4, 0, P::Plain), release(3, 4, 80, R::Click)}},
        {"a drag off the cell",
         {press(3, 4, 0, P::Plain), release(4, 4, 80, R::Ignored), press(4, 4, 100, P::Plain)}},
        {"second press at 499 ms",
         {press(3, 4, 0, P::Plain), release(3, 4, 1000, R::Click),
          press(3, 4, 1499, P::DoubleClick), release(3, 4, 1550, R::Ignored)}},
        {"second press at 500 ms",
         {press(3, 4, 0, P::Plain), release(3, 4, 1000, R::Click),
          press(3, 4, 1500, P::DoubleClick)}},
        {"second press at 501 ms",
         {press(3, 4, 0, P::Plain), release(3, 4, 1000, R::Click), press(3, 4, 1501, P::Plain),
          release(3, 4, 1550, R::Click)}},
        {"second press on another cell",
         {press(3, 4, 0, P::Plain), release(3, 4, 10, R::Click), press(4, 4, 20, P::Plain)}},
        {"a third press starts afresh",
         {press(3, 4, 0, P::Plain), release(3, 4, 10, R::Click), press(3, 4, 20, P::DoubleClick),
          release(3, 4, 30, R::Ignored), press(3, 4, 40, P::Plain), release(3, 4, 50, R::Click)}},
        {"a taken press keeps its release",
         {press(3, 4, 0, P::Taken, true), release(9, 9, 10, R::Taken),
          release(9, 9, 20, R::Ignored)}},
        {"a taken press ends a pending click",
         {press(3, 4, 0, P::Plain), release(3, 4, 10, R::Click), press(7, 1, 20, P::Taken, true),
          release(7, 1, 30, R::Taken), press(3, 4, 40, P::Plain)}},
        {"a release with no press", {release(3, 4, 0, R::Ignored)}},
    };
    for (const ClickCase& c : cases) {
        ClickMachine m;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const Step& s = c.steps[i];
            const int got = s.press ? static_cast<int>(m.press(s.x, s.y, s.ms, s.taken))
                                    : static_cast<int>(m.release(s.x, s.y, s.ms));
            EXPECT_EQ(got, s.expected) << c.name << ", step " << i + 1;
        }
    }
}

TEST(ClickMachine, ForgettingDropsThePressAndTheClick) {
    ClickMachine m;
    EXPECT_EQ(m.press(3, 4, 0, false), P::Plain);
    EXPECT_EQ(m.release(3, 4, 10), R::Click);
    m.press(3, 4, 20, false);
    m.forget();
    EXPECT_EQ(m, ClickMachine{});
    EXPECT_EQ(m.release(3, 4, 30), R::Ignored);
    EXPECT_EQ(m.press(3, 4, 40, false), P::Plain);
}

class RoutedForm : public Form {
public:
    explicit RoutedForm(Application& app) : Form(app, "frmRouted") {
        mnuOpen.onClick = [this] { log += "open;"; };
        mnuEdit.onClick = [this] { log += "edit;"; };
    }
    MenuItem mnuFile{*this, "mnuFile", 0, "File"};
    MenuItem mnuOpen{*this, "mnuOpen", 1, "Open"};
    MenuItem mnuEdit{*this, "mnuEdit", 0, "Edit"};
    TextBox txtName{*this, "txtName"};
    ListBox lstItems{*this, "lstItems"};
    CommandButton cmdGo{*this, "cmdGo"};
    std::string log;

protected:
    void design() override {
        setCaption("Routed");
        move(5, 2, 60, 16);
        txtName.move(1, 1, 20, 3);
        lstItems.move(1, 5, 20, 6);
        lstItems.addItem("a");
        lstItems.addItem("b");
        cmdGo.move(30, 1, 10, 3);
        cmdGo.setCaption("Go");
    }
};

Event ctrl(char32_t letter) {
    Event e = Event::character(letter);
    e.mods = mod::Ctrl;
    return e;
}

// What the terminal makes of a bracketed paste: its printable characters, marked as pasted.
HeadlessBackend& paste(HeadlessBackend& b, std::string_view ascii) {
    bool first = true;
    for (const char c : ascii) {
        if (c < 0x20 || c == 0x7F) continue;
        b.event(Event::pastedCharacter(static_cast<char32_t>(c), first));
        first = false;
    }
    return b;
}

struct Routed {
    HeadlessBackend backend;
    Application app{backend};
    RoutedForm form{app};
};

// The focus starts on the text box; Tab moves it on to the list, then the button.
struct BellCase {
    const char* name;
    std::function<void(HeadlessBackend&, RoutedForm&)> script;
    int bells;
};

TEST(Routing, OnlyAKeyThatNothingUsedRingsTheBell) {
    const BellCase cases[] = {
        {"F2 on a button",
         [](HeadlessBackend& b, RoutedForm&) { b.key(Key::Tab).key(Key::Tab).key(Key::F2); }, 1},
        {"Esc with no cancel button", [](HeadlessBackend& b, RoutedForm&) { b.key(Key::Escape); },
         1},
        {"F4 without Ctrl, which closes nothing",
         [](HeadlessBackend& b, RoutedForm&) { b.key(Key::F4).key(Key::F4, mod::Shift); }, 2},
        {"Shift+Left, which the text box leaves",
         [](HeadlessBackend& b, RoutedForm&) { b.key(Key::Left, mod::Shift); }, 1},
        {"typing and moving in the text box",
         [](HeadlessBackend& b, RoutedForm&) { b.type("ab").key(Key::Left).key(Key::Home); }, 0},
        {"Tab and Shift+Tab",
         [](HeadlessBackend& b, RoutedForm&) { b.key(Key::Tab).key(Key::Tab, mod::Shift); }, 0},
        {"Down and Up in the list",
         [](HeadlessBackend& b, RoutedForm&) { b.key(Key::Tab).key(Key::Down).key(Key::Up); }, 0},
        {"any key in an open menu",
         [](HeadlessBackend& b, RoutedForm&) {
             b.key(Key::F10).type("x").key(Key::F2).key(Key::Escape);
         },
         0},
        {"a key in the box of keys",
         [](HeadlessBackend& b, RoutedForm&) { b.key(Key::F1).type("x").key(Key::Escape); }, 1},
        {"Ctrl+G and a key in the box of keys",
         [](HeadlessBackend& b, RoutedForm&) { b.event(ctrl(U'g')).type("x").event(ctrl(U'g')); },
         1},
        {"a paste into the text box",
         [](HeadlessBackend& b, RoutedForm&) { paste(b, "a\x1b[21~"); }, 0},
        {"a paste on the button, of a blank and a line end, once",
         [](HeadlessBackend& b, RoutedForm&) { paste(b.key(Key::Tab).key(Key::Tab), " \r x"); }, 1},
        {"a paste in the box of keys, once",
         [](HeadlessBackend& b, RoutedForm&) { paste(b.key(Key::F1), "xyz").key(Key::Escape); }, 1},
        {"the wheel, clicks and double clicks anywhere",
         [](HeadlessBackend& b, RoutedForm& f) {
             const Rect in = Internals::innerRect(f.lstItems);
             b.wheel(in.x, in.y, true).click(0, 0).doubleClick(in.x, in.y).click(50, 12);
         },
         0},
    };
    for (const BellCase& c : cases) {
        Routed r;
        r.form.load();
        c.script(r.backend, r.form);
        // Hidden, the form's loop ends with the next event, which must not be a key.
        r.backend.then([&] { r.form.hide(); }).event(Event::mouse(MouseAction::Move, 0, 0));
        r.form.show();
        EXPECT_EQ(r.backend.bells(), c.bells) << c.name;
    }
}

// The keys a terminal that keeps F10, F1 or Alt for itself still delivers, and what a terminal
// in meta mode sends for Alt: F9 opens the bar as F10 does; a letter with the eighth bit set is
// Alt and the letter outside a text box and the character typed in one; a paste is text for
// the text box and works no menu and no button.
TEST(Routing, SecondKeysMetaLettersAndPastes) {
    struct Case {
        const char* name;
        std::function<void(HeadlessBackend&)> script;
        const char* log;
        const char* text;
    };
    const Case cases[] = {
        {"F9, Enter, Enter: File, Open",
         [](HeadlessBackend& b) { b.key(Key::F9).key(Key::Enter).key(Key::Enter); }, "open;", ""},
        {"F9 twice closes the bar",
         [](HeadlessBackend& b) { b.key(Key::F9).key(Key::F9).type("q"); }, "", "q"},
        {"\u00c6 on the list: Alt+F",
         [](HeadlessBackend& b) { b.key(Key::Tab).type("\u00c6").key(Key::Enter); }, "open;", ""},
        {"\u00e5 on the button: Alt+e",
         [](HeadlessBackend& b) { b.key(Key::Tab).key(Key::Tab).type("\u00e5").key(Key::Enter); },
         "edit;", ""},
        {"\u00e6 and \u00c5 in the text box: typed",
         [](HeadlessBackend& b) { b.type("\u00e6\u00c5"); }, "", "\u00e6\u00c5"},
        {"\u00e6 in the text box with the menu open: Alt+f",
         [](HeadlessBackend& b) { b.key(Key::F10).type("\u00e6").key(Key::Enter); }, "open;", ""},
        {"a pasted \u00e5 on the list opens nothing",
         [](HeadlessBackend& b) { b.key(Key::Tab).event(Event::pastedCharacter(U'\u00e5', true)); },
         "", ""},
        {"a paste with the menu open chooses nothing",
         [](HeadlessBackend& b) {
             b.key(Key::F10).key(Key::Down);
             paste(b, "\rx\r").key(Key::Escape).key(Key::Escape);
         },
         "", ""},
        {"a paste in the text box, control bytes left out",
         [](HeadlessBackend& b) { paste(b.type("<"), "a\x1b[21~\r b"); }, "", "<a[21~ b"},
    };
    for (const Case& c : cases) {
        Routed r;
        r.form.load();
        c.script(r.backend);
        r.backend.then([&] { r.form.hide(); }).event(Event::mouse(MouseAction::Move, 0, 0));
        r.form.show();
        EXPECT_EQ(r.form.log, c.log) << c.name;
        EXPECT_EQ(r.form.txtName.text(), c.text) << c.name;
    }
}

// Input that waits is one batch: its keys take their effects in order, a message box that one
// of them opens and another closes takes only its own keys and leaves the rest to the window
// below, and the screen is painted once, when the batch is over.
TEST(Routing, InputThatWaitsIsHandledInOrderAndPaintedOnceAfterIt) {
    Routed r;
    r.form.load();
    int answer = 0;
    r.form.cmdGo.onClick = [&] {
        r.form.log += "go;";
        answer = r.app.msgBox("Sure?", msgbox::OkCancel, "Routed");
    };
    r.backend.type("ab").key(Key::Tab).key(Key::Tab).key(Key::Enter);  // Go: the box opens
    r.backend.key(Key::Right).key(Key::Enter);                         // Cancel: it closes
    r.backend.key(Key::Tab, mod::Shift).key(Key::Tab, mod::Shift).type("c");
    r.backend.then([&] {
        EXPECT_EQ(r.backend.presentCount(), 1) << "one paint, after the batch";
        EXPECT_EQ(r.form.log, "go;");
        EXPECT_EQ(answer, msgbox::Cancel);
        EXPECT_EQ(r.form.txtName.text(), "abc");
        EXPECT_TRUE(findText(r.backend.screen(), "abc"));
        EXPECT_FALSE(findText(r.backend.screen(), "Sure?"));
        r.form.hide();
    });
    r.backend.event(Event::mouse(MouseAction::Move, 0, 0));
    r.form.show();
}

TEST(Routing, KeysAndEventsReadInFailureMessages) {
    EXPECT_EQ(testing::PrintToString(Key::F10), "F10");
    EXPECT_EQ(testing::PrintToString(Event::keyPress(Key::F4, mod::Ctrl)), "Key Ctrl+F4");
    EXPECT_EQ(testing::PrintToString(Event::mouse(MouseAction::Press, 3, 4)),
              "Mouse Press 3,4 button 0");
}

TEST(Routing, TheMenuBarIsHitWhereItsLayoutPutsIt) {
    Routed r;
    r.form.load();
    MenuBar bar(Internals::menuItems(r.form));
    bar.layout(10, 40, 3);  // " File " at 10..15, " Edit " at 16..21; nothing painted
    MenuItem* chosen = nullptr;
    EXPECT_TRUE(bar.press(16, 3, chosen));
    EXPECT_TRUE(bar.active());
    EXPECT_FALSE(bar.contains(12, 4)) << "Edit has no drop-down";
    bar.close();
    r.form.mnuFile.setCaption("A longer File");
    bar.layout(10, 40, 3);  // the new caption pushes Edit to 25
    EXPECT_TRUE(bar.press(16, 3, chosen));
    EXPECT_TRUE(bar.contains(12, 4)) << "File's drop-down is open under it";
    EXPECT_TRUE(bar.press(60, 10, chosen)) << "a press elsewhere closes the open menus";
    EXPECT_FALSE(bar.active());
    EXPECT_FALSE(bar.press(60, 10, chosen)) << "with the menus closed it is not theirs";
}

}  // namespace
}  // namespace forms
