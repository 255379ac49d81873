// What the screen says of where the user's eyes belong, for a terminal that shows only a part
// of it: what takes the input, and the part of it the keys act on.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "forms/application.h"
#include "forms/command_button.h"
#include "forms/form.h"
#include "forms/headless.h"
#include "forms/list_box.h"
#include "forms/menu.h"
#include "forms/text_box.h"

namespace forms {

// For the failure messages: where a region stands and its size.
void PrintTo(const Region& r, std::ostream* out);
void PrintTo(const Region& r, std::ostream* out) {
    *out << r.x << "," << r.y << " " << r.w << "x" << r.h;
}

namespace {

class WatchedForm : public Form {
public:
    explicit WatchedForm(Application& app) : Form(app, "frmWatched") {
        cmdAsk.onClick = [this] { this->app().msgBox("Really?", msgbox::OkCancel, "Ask"); };
    }
    MenuItem mnuFile{*this, "mnuFile", 0, "File"};
    MenuItem mnuOpen{*this, "mnuOpen", 1, "Open"};
    MenuItem mnuMore{*this, "mnuMore", 1, "More"};
    MenuItem mnuDeep{*this, "mnuDeep", 2, "Deeper still"};
    TextBox txtName{*this, "txtName"};
    ListBox lstItems{*this, "lstItems"};
    CommandButton cmdAsk{*this, "cmdAsk"};

protected:
    void design() override {
        setCaption("Watched");
        move(5, 2, 60, 16);  // its client area from 6,4: a border and the menu bar
        txtName.move(1, 1, 20, 3);
        lstItems.move(1, 5, 20, 6);
        cmdAsk.move(30, 1, 10, 3);
        cmdAsk.setCaption("Ask");
    }
};

struct Fixture {
    HeadlessBackend backend;
    Application app{backend};
    WatchedForm form{app};

    const Interest& interest() const { return backend.screen().interest; }
    Region at(std::string_view text, int w, int h) const {
        const auto found = findText(backend.screen(), text);
        EXPECT_TRUE(found.has_value()) << text << ":\n" << backend.screen().text();
        return found ? Region{found->first, found->second, w, h} : Region{};
    }
    void expect(const char* what, Region area, Region focus) {
        backend.then([this, what, area, focus] {
            SCOPED_TRACE(what);
            EXPECT_EQ(interest().area, area);
            EXPECT_EQ(interest().focus, focus);
        });
    }
};

// The window and its focused control; the open menus and their highlighted item; a message box
// and its button; the box of keys and its first lines: each as the screen shows it.
TEST(Interest, FollowsTheFocusThroughWindowsMenusAndBoxes) {
    Fixture f;
    const Region window{5, 2, 60, 16};
    f.expect("the focus on the text box", window, {7, 5, 20, 3});
    f.backend.key(Key::Tab);
    f.expect("on the list", window, {7, 9, 20, 6});
    f.backend.key(Key::F10);
    f.expect("the bar alone", {6, 3, 6, 1}, {6, 3, 6, 1});
    f.backend.key(Key::Down).key(Key::Down).key(Key::Right);
    // " File " at 6,3; its drop-down of "Open" and "More" below it; "More"'s submenu beside it.
    f.backend.then([&f] {
        const Region deep = f.at("Deeper still", 1, 1);
        const Region& area = f.interest().area;
        EXPECT_EQ(area.x, 6);
        EXPECT_EQ(area.y, 3);
        EXPECT_GT(area.x + area.w, deep.x + 12) << "the submenu is in it";
        EXPECT_EQ(f.interest().focus.y, deep.y) << "the highlighted item";
        EXPECT_LE(f.interest().focus.x, deep.x);
        EXPECT_GE(f.interest().focus.x + f.interest().focus.w, deep.x + 12);
    });
    f.backend.key(Key::Escape).key(Key::Escape).key(Key::Escape);
    f.expect("closed again: the list", window, {7, 9, 20, 6});
    f.backend.key(Key::Tab).key(Key::Enter);
    f.backend.then([&f] {
        const Region ok = f.at(" OK ", 1, 1);
        const Region& area = f.interest().area;
        EXPECT_TRUE(area.w < 60 && area.x > 5) << "the message box, not the window";
        EXPECT_EQ(f.interest().focus.y, ok.y);
        EXPECT_LE(f.interest().focus.x, ok.x);
    });
    f.backend.key(Key::F1);
    f.backend.then([&f] {
        const Region title = f.at(" Keys ", 1, 1);
        const Region& area = f.interest().area;
        EXPECT_EQ(area.y, title.y);
        EXPECT_GT(area.h, 10);
        EXPECT_EQ(f.interest().focus.y, title.y);
    });
    f.backend.key(Key::Escape).key(Key::Escape);
    f.expect("the message box answered: the button again", window, {36, 5, 10, 3});
    f.backend.quit();
    EXPECT_THROW(f.form.show(), EndProgram);
    EXPECT_TRUE(f.backend.scriptEmpty());
}

}  // namespace
}  // namespace forms
