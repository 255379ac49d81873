// The main window and its menu, on the headless backend: the bar by keys and by the mouse, View
// shut until a load, Alt and a letter, Page Break's check mark, the control box, the numbering.
#include <gtest/gtest.h>

#include "app/program_fixture.h"
#include "forms/errors.h"
#include "forms/menu.h"

namespace {

using apptest::ProgramFixture;
using forms::Key;

TEST(MainWindow, FileMenuByKeysAndExitEndsTheProgram) {
    ProgramFixture f;
    f.startUp();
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
    auto alt = [](char32_t c) {
        forms::Event e = forms::Event::character(c);
        e.mods = forms::mod::Alt;
        return e;
    };
    ProgramFixture f;
    f.startUp();
    forms::Screen byF10;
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
            EXPECT_EQ(f.backend.bells(), 1);
            EXPECT_FALSE(f.shows("Active Crew"));
            f.program.frmMainMenu.mnuView.setEnabled(true);
        })
        .event(alt(U'F'))
        .then([&] { EXPECT_TRUE(f.shows("Delete")); })
        .event(alt(U'v'))  // from the open File menu to View
        .then([&] {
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
    m.mnuView.setEnabled(true);
    auto choosePageBreak = [&] {
        f.backend.then([&] { f.clickOn("View"); }).then([&] { f.clickOn("Page Break"); });
    };
    choosePageBreak();
    f.backend.then([&] { EXPECT_TRUE(m.mnuPageBreak.checked()); });
    f.backend.then([&] { f.clickOn("View"); }).then([&] { EXPECT_TRUE(f.shows("√Page Break")); });
    f.backend.key(Key::Escape).key(Key::Escape);
    choosePageBreak();
    f.backend.then([&] { EXPECT_FALSE(m.mnuPageBreak.checked()); }).quit();
    EXPECT_THROW(m.show(), forms::EndProgram);
}

TEST(MainWindow, ControlBoxByMouseEndsTheRun) {
    ProgramFixture f;
    f.backend.click(3, 1);
    EXPECT_EQ(f.program.run(), 0);
}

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
