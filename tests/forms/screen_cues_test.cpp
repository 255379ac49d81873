// What the screen tells a user besides the windows themselves: the box of keys behind F1, the
// place of the (hidden) cursor on the focused control, and the mark of the focus.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "forms/application.h"
#include "forms/command_button.h"
#include "forms/errors.h"
#include "forms/form.h"
#include "forms/headless.h"
#include "forms/list_box.h"
#include "forms/menu.h"
#include "forms/picture_box.h"
#include "forms/settings.h"
#include "forms/text_box.h"

namespace forms {
namespace {

class CuesForm : public Form {
public:
    explicit CuesForm(Application& app) : Form(app, "frmCues") {
        mnuOpen.onClick = [this] { log += "open;"; };
        cmdOK.onClick = [this] { log += "ok;"; };
        cmdCancel.onClick = [this] {
            log += "cancel;";
            hide();
        };
    }
    MenuItem mnuFile{*this, "mnuFile", 0, "File"};
    MenuItem mnuOpen{*this, "mnuOpen", 1, "Open"};
    MenuItem mnuExit{*this, "mnuExit", 1, "Exit"};
    TextBox txtName{*this, "txtName"};
    CommandButton cmdOK{*this, "cmdOK"};
    CommandButton cmdCancel{*this, "cmdCancel"};
    ListBox lstItems{*this, "lstItems"};
    PictureBox pctBox{*this, "pctBox"};
    std::string log;

protected:
    void design() override {
        setCaption("Cues");
        move(10, 3, 50, 18);
        txtName.move(1, 1, 20, 3);
        txtName.setText("abc");
        cmdOK.move(30, 1, 10, 3);
        cmdOK.setCaption("OK");
        cmdOK.setDefault(true);
        cmdCancel.move(30, 4, 10, 3);
        cmdCancel.setCaption("Cancel");
        cmdCancel.setCancel(true);
        lstItems.move(1, 5, 20, 6);
        pctBox.move(22, 8, 12, 5);
    }
};

struct Fixture {
    HeadlessBackend backend;
    Application app{backend};
    CuesForm form{app};

    const Screen& screen() const { return backend.screen(); }
    std::pair<int, int> where(std::string_view text) const {
        const auto at = findText(screen(), text);
        EXPECT_TRUE(at.has_value()) << text << " is not on the screen:\n" << screen().text();
        return at.value_or(std::pair{-1, -1});
    }
    void run() {
        backend.quit();
        EXPECT_THROW(form.show(), EndProgram);
        EXPECT_TRUE(backend.scriptEmpty());
    }
};

bool showsKeys(const Screen& s) {
    const std::string all = s.text();
    return all.find(" Keys ") != std::string::npos && all.find("Ctrl+C") != std::string::npos &&
           all.find("Ctrl+Z") != std::string::npos &&
           all.find("Ctrl+F4, \u25A0") != std::string::npos;
}

// Whatever is up, F1 and then any way of closing the box give back every cell, the cursor, the
// focus and the open menu; keys and clicks meanwhile reach nothing beneath.
TEST(ScreenCues, KeysBoxClosesAndGivesEveryCellBack) {
    using Step = std::function<void(HeadlessBackend&)>;
    struct Close {
        const char* how;
        Step close;
    };
    const std::vector<Close> closes = {
        {"Esc", [](HeadlessBackend& b) { b.key(Key::Escape); }},
        {"Enter", [](HeadlessBackend& b) { b.key(Key::Enter); }},
        {"F1", [](HeadlessBackend& b) { b.key(Key::F1); }},
        {"a click", [](HeadlessBackend& b) { b.click(45, 6); }},  // on OK, beneath the box
    };
    const std::vector<std::pair<const char*, Step>> situations = {
        {"the window", [](HeadlessBackend&) {}},
        {"the File menu", [](HeadlessBackend& b) { b.key(Key::F10).key(Key::Down); }},
        {"the focus on the list",
         [](HeadlessBackend& b) { b.key(Key::Tab).key(Key::Tab).key(Key::Tab); }},
    };
    for (const auto& [situation, enter] : situations) {
        for (const Close& c : closes) {
            SCOPED_TRACE(std::string(situation) + ", closed by " + c.how);
            Fixture f;
            enter(f.backend);
            Screen before;
            const Control* focused = nullptr;
            f.backend.then([&] {
                before = f.screen();
                focused = f.form.focused();
                EXPECT_FALSE(showsKeys(before));
            });
            f.backend.key(Key::F1).then([&] { EXPECT_TRUE(showsKeys(f.screen())); });
            // Keys and clicks for the windows beneath do nothing while the box is up.
            f.backend.key(Key::Tab).type("x").key(Key::F10).key(Key::F4, mod::Ctrl);
            f.backend.then([&] {
                EXPECT_TRUE(showsKeys(f.screen()));
                EXPECT_EQ(f.form.focused(), focused);
            });
            c.close(f.backend);
            f.backend.then([&] {
                EXPECT_FALSE(showsKeys(f.screen()));
                EXPECT_EQ(f.screen(), before) << f.screen().text();
                EXPECT_EQ(f.form.focused(), focused);
                EXPECT_EQ(f.form.log, "");
            });
            f.run();
        }
    }
}

TEST(ScreenCues, KeysBoxOverAMenuLeavesTheMenuWorking) {
    Fixture f;
    f.backend.key(Key::F10).key(Key::Down).key(Key::F1).key(Key::Escape).key(Key::Enter);
    f.backend.then([&] { EXPECT_EQ(f.form.log, "open;"); });
    f.run();
}

TEST(ScreenCues, KeysBoxOverAMessageBoxLeavesItsAnswerToTheUser) {
    Fixture f;
    int answer = 0;
    f.form.mnuOpen.onClick = [&] { answer = f.app.msgBox("Sure?", msgbox::OkCancel, "Q"); };
    f.backend.key(Key::F10).key(Key::Down).key(Key::Enter);
    f.backend.key(Key::F1).then([&] { EXPECT_TRUE(showsKeys(f.screen())); });
    f.backend.key(Key::Enter).then([&] {
        EXPECT_EQ(answer, 0) << "Enter closed the keys box only";
        EXPECT_TRUE(findText(f.screen(), "Sure?"));
    });
    f.backend.key(Key::Right).key(Key::Enter).then([&] { EXPECT_EQ(answer, msgbox::Cancel); });
    f.run();
}

// The cursor stands on the focused control, hidden but for the text box's caret: on the
// button's caption, the list's selected row (else its first), the menu's highlighted item.
TEST(ScreenCues, CursorStandsOnTheFocusedControl) {
    Fixture f;
    const auto cursorAt = [&](int x, int y, bool visible) {
        const Cursor& c = f.screen().cursor;
        EXPECT_EQ(c, (Cursor{x, y, visible}))
            << "cursor at " << c.x << "," << c.y << (c.visible ? " shown" : " hidden");
    };
    // The text box: the caret after the selected text (design 12,5 in a border).
    f.backend.then([&] { cursorAt(13 + 3, 7, true); });
    f.backend.key(Key::Tab).then([&] {
        const auto [x, y] = f.where(" OK ");
        cursorAt(x + 1, y, false);
    });
    f.backend.key(Key::Tab).then([&] {
        const auto [x, y] = f.where(" Cancel ");
        cursorAt(x + 1, y, false);
    });
    f.backend.key(Key::Tab).then([&] { cursorAt(13, 11, false); });  // the empty list
    f.backend.then([&] {
        for (const char* row : {"a", "b", "c", "d", "e", "f", "g"})
            f.form.lstItems.addItem(row);
    });
    f.backend.key(Key::Down).key(Key::Down).then([&] { cursorAt(13, 12, false); });
    f.backend.key(Key::End).then([&] { cursorAt(13, 14, false); });  // scrolled: the last row
    // The selection scrolled out of sight: the first row on show.
    f.backend.wheel(14, 12, false).then([&] { cursorAt(13, 11, false); });
    f.backend.key(Key::Tab).then([&] { cursorAt(34, 14, false); });  // the picture box
    f.backend.key(Key::F10).then([&] {
        const auto [x, y] = f.where(" File ");
        cursorAt(x + 1, y, false);
    });
    f.backend.key(Key::Down).then([&] {
        const auto [x, y] = f.where("Open");
        cursorAt(x, y, false);
    });
    f.backend.key(Key::Down).then([&] {
        const auto [x, y] = f.where("Exit");
        cursorAt(x, y, false);
    });
    f.run();
}

// Every tab stop shows its focus: a list with no selected row in sight and a picture box on
// their frames, in the focus colours; a list with its selection on show by the selection alone.
TEST(ScreenCues, FocusIsVisibleOnEveryTabStop) {
    Fixture f;
    const auto focusFore = static_cast<Color>(f.app.setting(setting::FocusFore));
    const auto focusBack = static_cast<Color>(f.app.setting(setting::FocusBack));
    const auto frame = [&](int x, int y) { return f.screen().at(x, y); };
    const auto marked = [&](const Cell& c) { return c.fg == focusFore && c.bg == focusBack; };
    // The list's frame runs round 12..31 x 10..15, the picture box's round 33..44 x 13..17.
    f.backend.then([&] {
        EXPECT_FALSE(marked(frame(12, 10)));
        EXPECT_FALSE(marked(frame(33, 13)));
    });
    f.backend.key(Key::Tab).key(Key::Tab).key(Key::Tab).then([&] {
        EXPECT_EQ(f.form.focused(), &f.form.lstItems);
        for (const auto& [x, y] :
             {std::pair{12, 10}, {31, 10}, {12, 15}, {31, 15}, {20, 10}, {12, 12}})
            EXPECT_TRUE(marked(frame(x, y))) << x << "," << y;
        EXPECT_EQ(frame(13, 11).bg, 7) << "no row looks selected";
        EXPECT_EQ(frame(12, 10).ch, U'\u250C') << "the same glyphs";
        f.form.lstItems.addItem("row");
    });
    f.backend.key(Key::Down).then([&] {
        EXPECT_FALSE(marked(frame(12, 10)));
        EXPECT_EQ(frame(13, 11).bg, f.app.setting(setting::SelectionBack));
    });
    f.backend.key(Key::Tab).then([&] {
        EXPECT_EQ(f.form.focused(), &f.form.pctBox);
        EXPECT_FALSE(marked(frame(12, 10)));
        for (const auto& [x, y] : {std::pair{33, 13}, {44, 13}, {33, 17}, {44, 17}, {40, 17}})
            EXPECT_TRUE(marked(frame(x, y))) << x << "," << y;
        EXPECT_EQ(frame(34, 14).bg, 7) << "the inside keeps its colours";
    });
    f.backend.key(Key::Tab).then([&] { EXPECT_FALSE(marked(frame(33, 13))); });
    f.run();
}

}  // namespace
}  // namespace forms
