// A menu item's shortcut: with the menus closed it chooses the item, as a click on it does, while
// the item and every item above it can be used; its name stands beside the caption in the
// drop-down and, with its hint, in the box of keys. The program's own keys come from one table.
#include <gtest/gtest.h>

#include <string>

#include "forms/application.h"
#include "forms/form.h"
#include "forms/headless.h"
#include "forms/menu.h"
#include "forms/shortcuts.h"

namespace forms {
namespace {

class ShortcutForm : public Form {
public:
    explicit ShortcutForm(Application& app) : Form(app, "frmShortcuts") {}
    MenuItem mnuFile{*this, "mnuFile", 0, "File"};
    MenuItem mnuOpen{
        *this, "mnuOpen", 1, "Open", [this] { log += "open;"; }, {ctrl(U'o'), "opens a file"}};
    MenuItem mnuQuiet{*this,
                      "mnuQuiet",
                      1,
                      "Quiet",
                      [this] { log += "quiet;"; },
                      {ctrl(U'q'), "does nothing loud"}};
    MenuItem mnuView{*this, "mnuView", 0, "View"};
    MenuItem mnuShow{
        *this, "mnuShow", 1, "Show", [this] { log += "show;"; }, {plain(Key::F5), "shows it"}};
    std::string log;

protected:
    void design() override {
        setCaption("Shortcuts");
        move(2, 1, 60, 16);
        mnuQuiet.setEnabled(false);
        mnuView.setEnabled(false);  // the items below it cannot be reached either
    }
};

Event ctrlKey(char32_t letter) {
    Event e = Event::character(letter);
    e.mods = mod::Ctrl;
    return e;
}

struct Shortcuts {
    HeadlessBackend backend;
    Application app{backend};
    ShortcutForm form{app};
    void run() {
        backend.then([&] { form.hide(); }).event(Event::mouse(MouseAction::Move, 0, 0));
        form.show();
        EXPECT_TRUE(backend.scriptEmpty());
    }
};

TEST(MenuShortcut, ChoosesItsItemOnlyWhileItCanBeUsed) {
    Shortcuts s;
    s.backend.event(ctrlKey(U'o'))
        .then([&] { EXPECT_EQ(s.form.log, "open;"); })
        .event(ctrlKey(U'q'))                       // a disabled item
        .key(Key::F5)                               // under a disabled bar item
        .event(Event::pastedCharacter(U'o', true))  // a paste is no key
        .then([&] {
            EXPECT_EQ(s.form.log, "open;");
            EXPECT_EQ(s.backend.bells(), 3);
            s.form.mnuView.setEnabled(true);
        })
        .key(Key::F5)
        .then([&] { EXPECT_EQ(s.form.log, "open;show;"); })
        .key(Key::F10)  // with the menus open, their keys come first
        .event(ctrlKey(U'o'))
        .then([&] { EXPECT_EQ(s.form.log, "open;show;"); });
    s.run();
}

TEST(MenuShortcut, ItsNameStandsBesideTheCaptionAndInTheBoxOfKeys) {
    Shortcuts s;
    s.backend.key(Key::F10)
        .key(Key::Enter)
        .then([&] {
            const auto open = findText(s.backend.screen(), "Open");
            const auto key = findText(s.backend.screen(), "Ctrl+O");
            ASSERT_TRUE(open && key) << s.backend.screen().text();
            EXPECT_EQ(open->second, key->second) << "on the item's own line";
            EXPECT_GT(key->first, open->first + 4);
        })
        .key(Key::Escape)
        .key(Key::Escape)
        .key(Key::F1)
        .then([&] {
            const auto key = findText(s.backend.screen(), "Ctrl+O");
            const auto hint = findText(s.backend.screen(), "opens a file");
            ASSERT_TRUE(key && hint) << s.backend.screen().text();
            EXPECT_EQ(key->second, hint->second);
            // The disabled item's shortcut is no key now, so the box does not offer it.
            EXPECT_FALSE(findText(s.backend.screen(), "Ctrl+Q"));
            EXPECT_FALSE(findText(s.backend.screen(), "shows it"));
        })
        .key(Key::Escape);
    s.run();
}

// Every program-wide key of the table is told from the keys around it: the chord exactly, with
// the modifiers a table line allows, and never from a paste.
TEST(KeyTable, EachCommandIsItsOwnKeysAndNoOthers) {
    struct Case {
        Event e;
        Command command;
    };
    Event ctrlF4 = Event::keyPress(Key::F4, mod::Ctrl);
    Event ctrlShiftF4 = Event::keyPress(Key::F4, mod::Ctrl | mod::Shift);
    Event ctrlAltG = ctrlKey(U'g');
    ctrlAltG.mods |= mod::Alt;
    Event pastedCtrlC = ctrlKey(U'c');
    pastedCtrlC.pasted = true;
    for (const Case& c : {
             Case{Event::keyPress(Key::F9), Command::Menu},
             Case{Event::keyPress(Key::F10), Command::Menu},
             Case{Event::keyPress(Key::F10, mod::Shift), Command::None},
             Case{Event::keyPress(Key::F1), Command::KeysBox},
             Case{ctrlKey(U'g'), Command::KeysBox},
             Case{ctrlAltG, Command::None},
             Case{Event::character(U'g'), Command::None},
             Case{ctrlF4, Command::CloseWindow},
             Case{ctrlShiftF4, Command::CloseWindow},
             Case{Event::keyPress(Key::F4), Command::None},
             Case{ctrlKey(U'l'), Command::Redraw},
             Case{ctrlKey(U'c'), Command::Quit},
             Case{pastedCtrlC, Command::None},
             Case{ctrlKey(U'z'), Command::Suspend},
             Case{ctrlKey(U'x'), Command::None},
             Case{Event::keyPress(Key::F6), Command::ShowRest},
             Case{Event::keyPress(Key::F6, mod::Shift), Command::None},
         }) {
        EXPECT_EQ(commandOf(c.e), c.command) << describe(c.e);
    }
    EXPECT_EQ(ctrl(U'g').name(), "Ctrl+G");
    EXPECT_EQ((Chord{.key = Key::F4, .mods = mod::Ctrl}.name()), "Ctrl+F4");
    EXPECT_EQ(plain(Key::F10).name(), "F10");
}

}  // namespace
}  // namespace forms
