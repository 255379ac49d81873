// Start-up, shutdown and the main window, on the headless backend.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "app/program_fixture.h"
#include "forms/errors.h"
#include "forms/menu.h"

namespace {

using apptest::ProgramFixture;
using forms::Key;

// The beforeLoad hook throws when frmAbout's turn comes, third in the load order, so two windows
// are already loaded by then.
TEST(StartUp, LoadFailureShowsItsMessageAndEndsWithoutTheMainWindow) {
    struct Case {
        std::function<void()> fail;
        std::string text;
    };
    const std::vector<Case> cases = {
        {[] { throw std::bad_alloc(); }, "Out of Memory.  Cannot load Dialogs."},
        {[] { throw forms::RuntimeError(57); }, "Device I/O error.  Cannot load Dialogs."},
    };
    for (const auto& c : cases) {
        ProgramFixture f;
        f.program.beforeLoad = [&](const forms::Form& form) {
            if (form.name() == "frmAbout") c.fail();
        };
        // The steps are queued before run() and played while it waits for input: this one looks at
        // the message box, and the Enter after it closes the box.
        f.backend.then([&] {
            EXPECT_TRUE(f.shows(c.text)) << f.screen().text();
            EXPECT_TRUE(f.shows(" Dialog "));
            EXPECT_FALSE(f.shows("BOMBER:"));
        });
        f.backend.key(Key::Enter);
        EXPECT_EQ(f.program.run(), 1);
        EXPECT_FALSE(f.program.DialogsLoaded);
        EXPECT_TRUE(f.program.frmMainMenu.loaded());  // loaded before the failure, and kept
        // An empty script proves that the step with the checks was really played.
        EXPECT_TRUE(f.backend.scriptEmpty());
    }
}

TEST(StartUp, EveryWindowIsLoadedInOrderAndUnloadedAtTheEnd) {
    ProgramFixture f;
    // Every form made on the program's toolkit is one of its listed windows.
    const auto listed = f.program.windowList.inLoadOrder();
    // Each form made must be listed, and the equal counts below then leave no room for a listed
    // window that the toolkit does not know.
    for (const forms::Form* made : f.program.app.allForms())
        EXPECT_NE(std::find(listed.begin(), listed.end(), made), listed.end())
            << made->name() << " is left out of the window list";
    EXPECT_EQ(f.program.app.allForms().size(), listed.size());
    std::vector<std::string> loads;
    // The hook notes each name before that form loads, so the list gives the order of the loads
    // themselves.
    f.program.beforeLoad = [&](const forms::Form& form) { loads.push_back(form.name()); };
    ASSERT_TRUE(f.program.LoadDialogs());
    EXPECT_EQ(loads, (std::vector<std::string>{"frmGetFile", "frmMainMenu", "frmAbout",
                                               "frmCrewStat", "frmHospital"}));
    for (const forms::Form* w : listed)
        EXPECT_TRUE(w->loaded()) << w->name();
    EXPECT_EQ(f.program.frmGetFile.tag(), "H");
    f.program.CloseDialogs();
    for (const forms::Form* w : listed)
        EXPECT_FALSE(w->loaded()) << w->name();
}

TEST(StartUp, DesktopIsBlueAndTheActiveTitleBarMagenta) {
    ProgramFixture f;
    f.backend.then([&] {
        const auto& s = f.screen();
        // Rows 0 and 24 are the top and bottom of the 80 by 25 screen, outside the main window, so
        // the desktop shows there across the full width.
        for (int x = 0; x < 80; ++x) {
            EXPECT_EQ(s.at(x, 0).ch, U'\u2591');
            EXPECT_EQ(s.at(x, 0).bg, 1);
            EXPECT_EQ(s.at(x, 0).fg, 7);
            EXPECT_EQ(s.at(x, 24).bg, 1);
        }
        // The window covers columns 2 to 77, with two columns of desktop on either side.
        for (int x = 2; x < 78; ++x)
            EXPECT_EQ(s.at(x, 1).bg, 5) << x;
        EXPECT_EQ(s.at(3, 1).ch, U'\u25A0');  // the control box
        EXPECT_EQ(f.program.frmGetFile.tag(), "H");
        EXPECT_TRUE(f.program.frmHospital.loaded() && f.program.frmCrewStat.loaded() &&
                    f.program.frmAbout.loaded());
    });
    f.backend.key(Key::F4, forms::mod::Ctrl);  // closing the main window ends the run
    EXPECT_EQ(f.program.run(), 0);
    EXPECT_FALSE(f.program.frmMainMenu.loaded());
    EXPECT_FALSE(f.program.frmGetFile.loaded());
}

TEST(StartUp, TheMainWindowAsTheUserFirstSeesIt) {
    ProgramFixture f;
    f.startUp();
    f.backend.then([&] {
        // These glyphs take several bytes each in UTF-8, so std::string(n, c) can repeat a blank
        // but not one of them.
        auto repeat = [](const char* glyph, int n) {
            std::string s;
            for (int i = 0; i < n; ++i)
                s += glyph;
            return s;
        };
        const std::string desktop = repeat("░", 80);
        EXPECT_EQ(f.screen().rowText(0), desktop);
        // The columns add up to 80: 2 of desktop, 2 for the corner and control box, 31 of line, 9
        // for the caption with its blanks, 33 of line, 1 corner and 2 of desktop.
        EXPECT_EQ(f.screen().rowText(1),
                  "░░┌■" + repeat("─", 31) + " BOMBER: " + repeat("─", 33) + "┐░░");
        EXPECT_EQ(f.screen().rowText(2), "░░│ File  View" + std::string(63, ' ') + "│░░");
        EXPECT_EQ(f.screen().rowText(12), "░░│" + std::string(74, ' ') + "│░░");
        EXPECT_EQ(f.screen().rowText(23), "░░└" + repeat("─", 74) + "┘░░");
        EXPECT_EQ(f.screen().rowText(24), desktop);
        auto [vx, vy] = f.where("View");
        EXPECT_EQ(f.screen().at(vx, vy).fg, 8);  // disabled
    });
    // show() leaves by an EndProgram exception when the script quits, which the next line expects.
    f.backend.quit();
    EXPECT_THROW(f.program.frmMainMenu.show(), forms::EndProgram);
}

TEST(MainWindow, FileMenuByKeysAndExitEndsTheProgram) {
    ProgramFixture f;
    f.startUp();
    // F10 only highlights the first bar item and Enter opens it. Escape closes the drop-down but
    // leaves the bar active, so the later Down can open the menu again.
    f.backend.key(Key::F10)
        .then([&] {
            auto [x, y] = f.where("File");
            EXPECT_EQ(f.screen().at(x, y).bg, 0);  // highlighted
            EXPECT_FALSE(f.shows("Open"));
        })
        .key(Key::Enter)
        .then([&] {
            for (const char* item : {"Open", "Delete", "About", "Exit"})
                EXPECT_TRUE(f.shows(item));
            EXPECT_TRUE(f.shows("├"));
        })
        .key(Key::Escape)
        .then([&] { EXPECT_FALSE(f.shows("Delete")); })
        .key(Key::Down)
        .key(Key::Up)  // wraps to Exit, skipping the separator
        .key(Key::Enter);
    // Caught by hand and not with EXPECT_THROW, because the status inside the exception is checked
    // too.
    try {
        f.program.frmMainMenu.show();
        FAIL() << "Exit did not end the program";
    } catch (const forms::EndProgram& end) {
        EXPECT_EQ(end.status, 0);
    }
}

TEST(MainWindow, ViewCannotBeOpenedUntilALoadThenItCan) {
    ProgramFixture f;
    f.startUp();
    // No crew is loaded here; the script enables mnuView itself halfway. Before that, both Enter
    // and a click must leave the menu shut. clickOn finds its text on the current screen, so it
    // has to be called from a step, once the window is drawn.
    f.backend.key(Key::F10)
        .key(Key::Right)
        .key(Key::Enter)
        .then([&] { EXPECT_FALSE(f.shows("Active Crew")); })
        .key(Key::Escape)
        .then([&] { f.clickOn("View"); })
        .then([&] { EXPECT_FALSE(f.shows("Active Crew")); })
        .then([&] { f.program.frmMainMenu.mnuView.setEnabled(true); })
        .then([&] { f.clickOn("View"); })
        .then([&] {
            // The items must all be on screen at once, which shows that the click opened the whole
            // drop-down.
            for (const char* item : {"Active Crew", "Hospital", "Print Active", "Print Hospital",
                                     "Print All", "Page Break"})
                EXPECT_TRUE(f.shows(item)) << item;
        })
        .key(Key::Right)  // opens the Active Crew submenu
        .then([&] {
            EXPECT_TRUE(f.shows("Ball Gunner"));
            EXPECT_TRUE(f.shows("Engineer/Top Gunner"));
            EXPECT_TRUE(f.shows("Bombadier"));
        })
        .quit();
    EXPECT_THROW(f.program.frmMainMenu.show(), forms::EndProgram);
}

// Alt and a bar item's first letter, in either case, opens its drop-down as F10 and Enter do,
// and draws the same screen; a disabled View stays shut, and rings the bell.
TEST(MainWindow, AltWithTheFirstLetterOpensThatMenu) {
    // Builds the key event by hand, since the script's key() takes a named key and not a letter.
    auto alt = [](char32_t c) {
        forms::Event e = forms::Event::character(c);
        e.mods = forms::mod::Alt;
        return e;
    };
    ProgramFixture f;
    f.startUp();
    // Keeps the screen as F10 and Enter leave it, to be compared cell by cell with the one that
    // Alt+F draws.
    forms::Screen byF10;
    // Escape is sent twice after an open menu, once for the drop-down and once for the bar, so
    // that the next Alt key starts from the plain window.
    f.backend.key(Key::F10)
        .key(Key::Enter)
        .then([&] { byF10 = f.screen(); })
        .key(Key::Escape)
        .key(Key::Escape)
        .event(alt(U'f'))
        .then([&] { EXPECT_EQ(f.screen(), byF10) << f.screen().text(); })
        .key(Key::Escape)
        .key(Key::Escape)
        .event(alt(U'V'))
        .then([&] {
            // The count runs from the start of the fixture, so 1 also shows that the Alt+F before
            // it did not ring.
            EXPECT_EQ(f.backend.bells(), 1);
            EXPECT_FALSE(f.shows("Active Crew"));
            f.program.frmMainMenu.mnuView.setEnabled(true);
        })
        .event(alt(U'F'))
        .then([&] { EXPECT_TRUE(f.shows("Delete")); })
        .event(alt(U'v'))  // from the open File menu to View
        .then([&] {
            // One Alt key is enough to change menus: File's drop-down must be gone when View's
            // appears.
            EXPECT_FALSE(f.shows("Delete"));
            EXPECT_TRUE(f.shows("Page Break"));
        })
        .key(Key::Escape)
        .key(Key::Escape)
        .event(alt(U'x'))  // no menu of that letter
        .then([&] { EXPECT_EQ(f.backend.bells(), 2); })
        .quit();
    EXPECT_THROW(f.program.frmMainMenu.show(), forms::EndProgram);
}

TEST(MainWindow, PageBreakTogglesItsCheckMark) {
    ProgramFixture f;
    f.startUp();
    auto& m = f.program.frmMainMenu;
    // View starts out disabled, and its items could not be reached by a click.
    m.mnuView.setEnabled(true);
    // The two clicks are separate steps because "Page Break" can be found on screen only after the
    // first has opened View.
    auto choosePageBreak = [&] {
        f.backend.then([&] { f.clickOn("View"); }).then([&] { f.clickOn("Page Break"); });
    };
    choosePageBreak();
    f.backend.then([&] { EXPECT_TRUE(m.mnuPageBreak.checked()); });
    // The mark must stand directly in front of the caption, and this is seen by opening the menu
    // again.
    f.backend.then([&] { f.clickOn("View"); }).then([&] { EXPECT_TRUE(f.shows("√Page Break")); });
    // Leaves the drop-down and the bar, so that the second choice starts as the first one did.
    f.backend.key(Key::Escape).key(Key::Escape);
    choosePageBreak();
    f.backend.then([&] { EXPECT_FALSE(m.mnuPageBreak.checked()); }).quit();
    EXPECT_THROW(m.show(), forms::EndProgram);
}

// Column 3 of row 1 is the cell of the control box. run() does the start-up itself, so startUp()
// is not called first.
TEST(MainWindow, ControlBoxByMouseEndsTheRun) {
    ProgramFixture f;
    f.backend.click(3, 1);
    EXPECT_EQ(f.program.run(), 0);
}

// startUp() is not called, so all this holds for a program just built. Addresses are compared to
// show that a number and a name lead to the same object, and the name is found whatever its case.
TEST(MainWindow, MenuItemsByNumber) {
    ProgramFixture f;
    auto& m = f.program.frmMainMenu;
    EXPECT_EQ(&m.control(7), &m.mnuView);
    EXPECT_EQ(&m.control(24), &m.mnuPageBreak);
    EXPECT_EQ(&m.control("MNUPAGEBREAK"), &m.mnuPageBreak);
    EXPECT_EQ(m.mnuBall.caption(), "Ball Gunner");
    EXPECT_FALSE(m.mnuView.enabled());
    EXPECT_EQ(m.caption(), "BOMBER:");
}

}  // namespace
