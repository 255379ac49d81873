// The hospital window: which members it lists and how, the two value labels, View in hospital
// view, and the list left empty by every way of closing it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "text/cp437.h"
#include "windows/window_fixture.h"

namespace {

using forms::Key;
using windowstest::CrewBuilder;
using windowstest::RecordBuilder;
using windowstest::WindowFixture;
using windowstest::wounded;

// Screen rows of the list's first rows and the screen column of its first cell.
constexpr int kFirstRowY = 8;
// A click at kRowX and kFirstRowY + n picks row n, counted from 0, as long as the list has not
// scrolled. Both numbers are read off the golden screen below.
constexpr int kRowX = 13;

// The navigator (Captain, 3 missions left) and the ball turret gunner (rank 9, 255 left).
CrewBuilder navigatorAndBallGunner() {
    CrewBuilder c;
    // Positions 2 and 7 become rows 0 and 1, so code that takes a row number for a position would
    // show the wrong member.
    c.set(2, wounded("Hal Dunmore", 3, 7));
    c.set(7, wounded("Quentin Harrowgate", 255, 9));
    return c;
}

// Reads the items as the list stores them, with their NUL fill and full length; what is left of
// them on the screen is a separate question, tested at the end.
std::vector<std::string> rows(windows::Hospital& w) {
    std::vector<std::string> all;
    for (int i = 0; i < w.lstHospital.listCount(); ++i)
        all.push_back(w.lstHospital.list(i));
    return all;
}

// Builds the 22 bytes of a name as the record holds them, with NULs after the letters. Comparing
// with the bare name would fail, since the rows carry the whole field.
std::string field(const std::string& name) {
    std::string bytes = name;
    bytes.resize(22, '\0');
    return bytes;
}

// Over the waiting main window; the second row picked. The rank-9 row of 41 characters loses
// only NUL fill to the list's edge.
const std::string kGolden = windowstest::golden(R"(
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░┌■───────────────────────── BOMBER: Test Bomber ───────────────────────────┐░░
░░│ File  View                                                               │░░
░░│                                                                          │░░
░░│                                                                          │░░
░░│      ┌■──────────────────────── Hospital ─────────────────────────┐      │░░
░░│      │                                                            │      │░░
░░│      │  ┌──────────────────────────────────────┐                  │      │░░
░░│      │  │Captain Hal Dunmore                   │   ╔══════════╗   │      │░░
░░│      │  │Lieutenant Colonel Quentin Harrowgate │   ║   View   ║   │      │░░
░░│      │  │                                      │   ╚══════════╝   │      │░░
░░│      │  │                                      │                  │      │░░
░░│      │  │                                      │   ┌──────────┐   │      │░░
░░│      │  │                                      │   │   Exit   │   │      │░░
░░│      │  │                                      │   └──────────┘   │      │░░
░░│      │  │                                      │                  │      │░░
░░│      │  └──────────────────────────────────────┘                  │      │░░
░░│      │     ┌──────────────────────┐                   ┌────┐      │      │░░
░░│      │     │Ball Turret Gunner    │    Missions Left: │ 255│      │      │░░
░░│      │     └──────────────────────┘                   └────┘      │      │░░
░░│      └────────────────────────────────────────────────────────────┘      │░░
░░│                                                                          │░░
░░│                                                                          │░░
░░└──────────────────────────────────────────────────────────────────────────┘░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
)");

TEST(Hospital, TwoMembersWithTheSecondPickedAsTheUserSeesIt) {
    WindowFixture f;
    f.load(navigatorAndBallGunner());
    f.choose({"View", "Hospital"});
    // The click lands three cells into the second row, so picking does not depend on hitting its
    // first letter.
    f.backend.click(kRowX + 3, kFirstRowY + 1).then([&] { EXPECT_EQ(f.screen().text(), kGolden); });
    // Two Tabs lead from the list past View to Exit, and Enter presses it. That brings the script
    // back to the main window, where runMainWindow has its quit waiting.
    f.backend.key(Key::Tab).key(Key::Tab).key(Key::Enter);  // the list, View, Exit
    f.runMainWindow();
}

TEST(Hospital, RowsArePositionsTwoAndSevenWithTheirWholeNameFields) {
    WindowFixture f;
    f.load(navigatorAndBallGunner());
    auto& w = f.program.frmHospital;
    f.backend.then([&] {
        // The extra parentheses around the vector keep the commas inside its braces from splitting
        // the macro's arguments.
        EXPECT_EQ(rows(w), (std::vector<std::string>{
                               "Captain " + text::fromCp437(field("Hal Dunmore")),
                               "Lieutenant Colonel " + text::fromCp437(field("Quentin Harrowgate")),
                           }));
        // "Lieutenant Colonel " takes 19 characters and the name field 22, which makes 41. The
        // count is taken in code page 437, where each character is one byte.
        EXPECT_EQ(text::toCp437(w.lstHospital.list(1)).size(), 41u);
        // hospitalRows runs beside the list: entry r holds the position and the missions left of
        // the member in row r.
        EXPECT_EQ(f.program.hospitalRows.position[0], 2);
        EXPECT_EQ(f.program.hospitalRows.position[1], 7);
        EXPECT_EQ(f.program.hospitalRows.missionsLeft[1], 255);
        EXPECT_EQ(w.lblStation.caption(), "");  // nothing picked yet
    });
    // The second row is picked before the first, so the labels must follow the pick in both
    // directions and not simply keep the first or the last member listed.
    f.backend.click(kRowX, kFirstRowY + 1).then([&] {
        EXPECT_EQ(w.lblStation.caption(), "Ball Turret Gunner");
        EXPECT_EQ(w.lblWounded.caption(), " 255");
    });
    f.backend.click(kRowX, kFirstRowY).then([&] {
        EXPECT_EQ(w.lblStation.caption(), "Navigator");
        EXPECT_EQ(w.lblWounded.caption(), " 3");
    });
    // Although choose is meant for menu paths, it clicks whatever text it is given, so it presses
    // the buttons of this window as well.
    f.choose({"Exit"});
    w.ShowHospital();
    EXPECT_TRUE(f.backend.scriptEmpty());
}

TEST(Hospital, ListsOnlyTheOwnMembersWhoAreInHospital) {
    WindowFixture f;
    CrewBuilder c;
    // Each of the first two records lacks one condition: "No Flights" has the wounded flag but no
    // missions, "Not Wounded" has missions but no flag. Missions left alone do not put anyone on
    // the list.
    c.set(1, RecordBuilder().wounded(1).missions(0).missionsLeft(2).name("No Flights"));
    c.set(4, RecordBuilder().wounded(0).missions(5).missionsLeft(2).name("Not Wounded"));
    c.set(5, wounded("Listed", 1));
    c.set(15, wounded("Replacement Abed", 4));  // a replacement is never listed
    c.set(20, wounded("Short Slot", 4));
    f.load(c);
    auto& w = f.program.frmHospital;
    f.backend.then([&] {
        // An ASSERT leaves the lambda at once, so row 0 is not read when the list is empty.
        ASSERT_EQ(w.lstHospital.listCount(), 1);
        EXPECT_EQ(w.lstHospital.list(0), "Master Sergeant " + text::fromCp437(field("Listed")));
        EXPECT_EQ(f.program.hospitalRows.position[0], 5);
    });
    f.choose({"Exit"});
    w.ShowHospital();
}

TEST(Hospital, ExitEmptiesTheListSoTheNextShowingListsEachMemberOnce) {
    // The counts run from a single row to all ten positions. Ten is more than the eight rows the
    // list can show, so End also has to scroll there.
    for (int count : {1, 2, 3, 10}) {
        SCOPED_TRACE(count);
        WindowFixture f;
        CrewBuilder c;
        // Man p has p missions left, so the number on show after End equals the count.
        for (int p = 1; p <= count; ++p)
            c.set(p, wounded("Man " + std::to_string(p), p));
        f.load(c);
        auto& w = f.program.frmHospital;
        // The second round is the real test: if Exit left the rows in place, a crew of 3 would be
        // listed as 6.
        for (int round = 0; round < 2; ++round) {
            f.backend.then([&] {
                ASSERT_EQ(w.lstHospital.listCount(), count);
                for (int r = 0; r < count; ++r) {
                    EXPECT_EQ(f.program.hospitalRows.position[static_cast<std::size_t>(r)], r + 1);
                    EXPECT_EQ(w.lstHospital.list(r),
                              "Master Sergeant " +
                                  text::fromCp437(field("Man " + std::to_string(r + 1))));
                }
            });
            // Picks the last row so that both value labels are filled before Exit; afterwards one
            // of them must be empty and the other must still hold its number.
            f.backend.key(Key::End);  // the last row
            f.choose({"Exit"});
            w.ShowHospital();
            EXPECT_EQ(w.lstHospital.listCount(), 0);
            EXPECT_EQ(w.lblStation.caption(), "");
            EXPECT_EQ(w.lblWounded.caption(), crew::NumberText(count));  // kept on purpose
            EXPECT_TRUE(w.loaded());
        }
        EXPECT_TRUE(f.backend.scriptEmpty());
    }
}

TEST(Hospital, ViewDoesNothingBeforeARowIsPickedAndTheOldNumberStays) {
    WindowFixture f;
    f.load(navigatorAndBallGunner());
    auto& w = f.program.frmHospital;
    // The first showing only serves to leave 255 in the label.
    f.backend.click(kRowX, kFirstRowY + 1);
    f.choose({"Exit"});
    w.ShowHospital();
    // Shown again: the stale number is on show while no row is picked; a double click below the
    // rows (which gives the list the focus), Enter and a click on View open nothing.
    f.backend.then([&] {
        EXPECT_EQ(w.lblWounded.caption(), " 255");
        EXPECT_TRUE(f.shows("Missions Left: │ 255│"));
        // The index -1 means that no row is picked, although the label still shows a number; the
        // number is therefore no sign of a picked member.
        EXPECT_EQ(w.lstHospital.listIndex(), -1);
    });
    // Members fill rows 0 and 1 only, so row 5 is inside the list but holds nobody.
    f.backend.doubleClick(kRowX, kFirstRowY + 5).key(Key::Enter);
    f.choose({"View"});
    f.backend.then([&] {
        EXPECT_FALSE(f.program.frmCrewStat.visible());
        EXPECT_FALSE(f.shows("Crew Statistics"));
        EXPECT_EQ(f.program.app.activeForm(), &w);
    });
    f.choose({"Exit"});
    w.ShowHospital();
    EXPECT_TRUE(f.backend.scriptEmpty());
}

TEST(Hospital, EmptyListOpensNothingAndExitHidesIt) {
    WindowFixture f;
    // A fresh CrewBuilder has twenty active members, none of them wounded, so the list stays
    // empty.
    f.load(CrewBuilder());
    auto& w = f.program.frmHospital;
    f.backend.key(Key::Down).key(Key::Enter).doubleClick(kRowX, kFirstRowY).then([&] {
        EXPECT_EQ(w.lstHospital.listCount(), 0);
        EXPECT_EQ(f.program.app.activeForm(), &w);
    });
    f.choose({"Exit"});
    w.ShowHospital();
    EXPECT_FALSE(w.visible());
}

TEST(Hospital, EnterAndDoubleClickOpenThePickedMemberInHospitalView) {
    struct Case {
        const char* how;
        // Each way of opening only adds its own steps to the script; nothing happens until
        // ShowHospital plays it.
        std::function<void(WindowFixture&)> open;
    };
    const std::vector<Case> cases = {
        {"Enter", [](WindowFixture& f) { f.backend.click(kRowX, kFirstRowY + 1).key(Key::Enter); }},
        {"double click", [](WindowFixture& f) { f.backend.doubleClick(kRowX, kFirstRowY + 1); }},
        {"View",
         [](WindowFixture& f) {
             // The click on View is wrapped in a step of its own, so the button is looked for
             // while the window is open and not while the script is being put together.
             f.backend.click(kRowX, kFirstRowY + 1).then([&f] { f.clickOn("View"); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        WindowFixture f;
        CrewBuilder crew = navigatorAndBallGunner();
        // Entry 17 stands in for position 7. Crew view would show him, so finding the wounded
        // man's name proves that the window was opened in hospital view.
        crew.set(17, RecordBuilder().name("Stand In").missions(40));
        f.load(crew);
        auto& w = f.program.frmHospital;
        auto& stat = f.program.frmCrewStat;
        // The opening steps must be queued ahead of the checks, because the script plays in the
        // order in which it was written.
        c.open(f);
        f.backend.then([&] {
            EXPECT_EQ(f.program.app.activeForm(), &stat);
            EXPECT_EQ(stat.lblNameRank.caption(),
                      "Ball Turret Gunner - Lieutenant Colonel Quentin Harrowgate");
            EXPECT_EQ(stat.lblStatus.caption(), "Wounded");
            EXPECT_EQ(stat.tag(), " 7");
            EXPECT_EQ(stat.lblStatus.tag(), " 1");
        });
        // Closing the crew window must bring back the hospital window with the same row still
        // picked and both labels filled, ready for another View.
        f.backend.key(Key::Escape).then([&] {
            EXPECT_EQ(f.program.app.activeForm(), &w);
            EXPECT_EQ(w.lstHospital.listIndex(), 1);
            EXPECT_EQ(w.lblStation.caption(), "Ball Turret Gunner");
            EXPECT_EQ(w.lblWounded.caption(), " 255");
        });
        f.choose({"Exit"});
        w.ShowHospital();
        EXPECT_TRUE(f.backend.scriptEmpty());
    }
}

// Exit was the last button pressed. Had it kept the focus, Enter would close the window at once;
// with the focus on the list and no row picked, Enter leaves everything as it is.
TEST(Hospital, EnterDoesNothingInTheWindowOpenedAgainAfterExitWasPressed) {
    WindowFixture f;
    f.load(navigatorAndBallGunner());
    auto& w = f.program.frmHospital;
    f.choose({"Exit"});
    w.ShowHospital();
    f.backend.key(Key::Enter).then([&] {
        EXPECT_EQ(f.program.app.activeForm(), &w);
        EXPECT_EQ(w.focused(), &w.lstHospital);
    });
    f.choose({"Exit"});
    w.ShowHospital();
    EXPECT_TRUE(f.backend.scriptEmpty());
}

TEST(Hospital, ControlBoxUnloadsTheWindowAndTheNextShowingStartsFresh) {
    WindowFixture f;
    f.load(navigatorAndBallGunner());
    auto& w = f.program.frmHospital;
    // Column 10 of row 5 is this window's control box in the golden screen. A row is picked first
    // so that there are values for the unloading to drop.
    f.backend.click(kRowX, kFirstRowY + 1).click(10, 5);  // the control box
    w.ShowHospital();
    EXPECT_FALSE(w.loaded());
    f.backend.then([&] {
        EXPECT_EQ(rows(w).size(), 2u);
        EXPECT_EQ(w.lblStation.caption(), "");
        // Here the number is gone as well, whereas Exit only hides the window and keeps it. The
        // two ways of closing differ in just this.
        EXPECT_EQ(w.lblWounded.caption(), "");
        // The rows and their positions are filled again for the new showing, so the pick that
        // follows finds the right member.
        EXPECT_EQ(f.program.hospitalRows.position[1], 7);
    });
    f.backend.click(kRowX, kFirstRowY).then([&] {
        EXPECT_EQ(w.lblStation.caption(), "Navigator");
    });
    f.backend.key(Key::F4, forms::mod::Ctrl);  // closes it the same way
    w.ShowHospital();
    EXPECT_FALSE(w.loaded());
    EXPECT_TRUE(f.backend.scriptEmpty());
}

TEST(Hospital, RowsLongerThanTheListAreClippedVisibly) {
    WindowFixture f;
    CrewBuilder c;
    // The text needs 19 + 22 = 41 characters and the list has 38 cells. The first 37 are drawn and
    // the last cell takes the mark, so "nbos" and one more letter are what the user cannot see.
    c.set(1, wounded("Bartholomew Quackenbos", 2, 9));  // 22 letters, no NUL: 41 characters
    // The letters end after 19 + 18 = 37 characters, so one blank cell is left, and what falls
    // beyond the edge is fill only.
    c.set(2, wounded("Quentin Harrowgate", 2, 9));      // NUL fill is cut: nothing is lost
    // The hex escape ends before the "l", which is not a hex digit, so the string holds the single
    // byte 0x81 there. Rank 200 has no title and is written as a number.
    c.set(3, wounded("M\x81ller", 2, 200));             // code page 437 name, rank off the table
    f.load(c);
    f.backend.then([&] {
        // The 38 cells between the list's borders: "»" only where letters were cut off.
        EXPECT_TRUE(f.shows("│Lieutenant Colonel Bartholomew Quacke»│"));
        EXPECT_TRUE(f.shows("│Lieutenant Colonel Quentin Harrowgate │"));
        EXPECT_TRUE(f.shows("│Rank 200 Müller                       │"));
    });
    f.choose({"Exit"});
    f.program.frmHospital.ShowHospital();
}

}  // namespace
