// The crew status window: which member a position shows and under which status, the Tags that
// Print reads back, the medal box, the long numbers and the ways the window closes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/label.h"
#include "windows/window_fixture.h"

namespace {

using forms::Key;
using windowstest::CrewBuilder;
using windowstest::RecordBuilder;
using windowstest::WindowFixture;
using windowstest::wounded;
using Skill = crew::Skill;

// The pilot lies in hospital; his replacement has long numbers and every medal bit.
CrewBuilder pilotInHospital() {
    CrewBuilder c;
    // Entry 3 is the pilot and entry 13 his replacement, ten places on. The two differ in name,
    // rank, missions and scores, so a caption taken from the wrong record shows: morale reads 40
    // for one and 100 for the other.
    c.set(3, wounded("Mort Gallimore", 3, 5)
                 .medals(15)
                 .score(Skill::Morale, 40)
                 .score(Skill::Piloting, 90));
    // The scores put a number of each width on the screen, from 0 to 255, and set piloting at 49
    // and bombing at 50, the two sides of the mark where "Unqualified" gives way to a rating.
    c.set(13, RecordBuilder()
                  .name("Ulric Penhallow")
                  .rank(4)
                  .missions(100)
                  .medals(255)
                  .score(Skill::Morale, 100)
                  .score(Skill::Health, 255)
                  .score(Skill::Medical, 56)
                  .score(Skill::Gunnery, 21)
                  .score(Skill::Navigation, 0)
                  .score(Skill::Piloting, 49)
                  .score(Skill::Bombing, 50));
    return c;
}

// Health 255 and missions 100 lose only their leading blank; the medal box has scrolled the
// empty top-bit line away and shows all seven names.
const std::string kGolden = windowstest::golden(R"(
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░┌■─────────────────────────── Crew Statistics ─────────────────────────────┐░░
░░│      ┌───────────────────────────────────────────────────────────┐       │░░
░░│      │Pilot - First Sergeant Ulric Penhallow                     │       │░░
░░│      └───────────────────────────────────────────────────────────┘       │░░
░░│             ┌──────────────────┐        ┌─────────────┐           ┌────┐ │░░
░░│     Morale: │100 - Outstanding │Status: │ Replacement │ Missions: │ 100│ │░░
░░│             └──────────────────┘        └─────────────┘           └────┘ │░░
░░│             ┌──────────────────┐              ┌──────────────────┐       │░░
░░│     Health: │255 - Outstanding │     Bombing: │ 50 - Good        │       │░░
░░│             └──────────────────┘              └──────────────────┘       │░░
░░│             ┌──────────────────┐              ┌──────────────────┐       │░░
░░│    Medical: │ 56 - Excellent   │     Gunnery: │ 21 - Fair        │       │░░
░░│             └──────────────────┘              └──────────────────┘       │░░
░░│             ┌──────────────────┐          ┌────────────────────────────┐ │░░
░░│ Navigation: │ 0 - Poor         │          │Congressional Medal of Honor│ │░░
░░│             └──────────────────┘          │Distinguished Flying Cross  │ │░░
░░│             ┌──────────────────┐   Medals │Distinguished Service Cross │ │░░
░░│   Piloting: │ 49 - Unqualified │   Earned │Silver Star                 │ │░░
░░│             └──────────────────┘          │Bronze Star                 │ │░░
░░│    ┌───────────┐    ╔════════════╗        │Air Medal                   │ │░░
░░│    │   Print   │    ║    Exit    ║        │Purple Heart                │ │░░
░░│    └───────────┘    ╚════════════╝        └────────────────────────────┘ │░░
░░└──────────────────────────────────────────────────────────────────────────┘░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
)");

// Goes the way of a user, through the menus of the main window, while most tests below call
// ShowCrewStatus directly. The whole script has to be queued first, because runMainWindow adds the
// quit and then plays it.
TEST(CrewStat, ReplacementUnderTheRequestedTitleAsTheUserSeesIt) {
    WindowFixture f;
    f.load(pilotInHospital());
    f.choose({"View", "Active Crew", "Pilot"});
    f.backend.then([&] { EXPECT_EQ(f.screen().text(), kGolden); });
    // Escape must close the crew window alone: its title goes from the screen and the main
    // window's title is there again.
    f.backend.key(Key::Escape).then([&] {
        EXPECT_FALSE(f.shows("Crew Statistics"));
        EXPECT_TRUE(f.shows("BOMBER: Test Bomber"));
    });
    f.runMainWindow();
}

// Being in hospital takes both the wounded flag and at least one mission flown; the last two cases
// each lack one of them and come out as "Active" with the member's own name. For a member in
// hospital the view mode decides: 0 shows the replacement, 1 the wounded man.
TEST(CrewStat, MemberAndStatusFollowThePositionAndTheViewMode) {
    struct Case {
        const char* what;
        RecordBuilder own;
        int viewMode;
        const char* status;
        const char* nameRank;
        const char* missions;
        const char* viewTag;
    };
    // The missions caption " 12" expected in hospital view comes from wounded(), which gives each
    // such record 12 missions.
    const RecordBuilder inHospital = wounded("Mort Gallimore", 3, 5).score(Skill::Morale, 40);
    const std::vector<Case> cases = {
        {"in hospital, crew view", inHospital, 0, "Replacement",
         "Pilot - First Sergeant Ulric Penhallow", " 100", " 0"},
        {"in hospital, hospital view", inHospital, 1, "Wounded",
         "Pilot - Second Lieutenant Mort Gallimore", " 12", " 1"},
        {"wounded flag without missions", RecordBuilder().wounded(1).rank(5).name("Mort"), 0,
         "Active", "Pilot - Second Lieutenant Mort", " 0", " 0"},
        {"missions without the wounded flag",
         RecordBuilder().missions(9).missionsLeft(4).name("Mo"), 0, "Active", "Pilot - Sergeant Mo",
         " 9", " 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WindowFixture f;
        CrewBuilder crew = pilotInHospital();
        // Only entry 3 changes from case to case. The replacement stays in entry 13, so the two
        // "Active" cases also prove that he is not shown when the pilot is fit to fly.
        f.load(crew.set(3, c.own));
        auto& w = f.program.frmCrewStat;
        // The checks are queued before the window is shown, since ShowCrewStatus plays the script
        // and comes back only once the window has closed. The references captured here are still
        // alive at that time.
        f.backend.then([&] {
            EXPECT_EQ(w.lblStatus.caption(), c.status);
            EXPECT_EQ(w.lblNameRank.caption(), c.nameRank);
            EXPECT_EQ(w.lblMissions.caption(), c.missions);
            EXPECT_TRUE(f.shows(c.status));
            EXPECT_EQ(w.tag(), " 3");
            // The status label's Tag holds the view mode as number text, with its leading blank,
            // and the form's Tag holds the position asked for. That stays 3 even when the record
            // on show is entry 13.
            EXPECT_EQ(w.lblStatus.tag(), c.viewTag);
        });
        f.backend.key(Key::Escape);
        w.ShowCrewStatus(3, c.viewMode);
        EXPECT_TRUE(f.backend.scriptEmpty());
        EXPECT_FALSE(w.visible());
        EXPECT_TRUE(w.loaded());  // hidden, not unloaded: the Tags stay for Print
        EXPECT_EQ(w.tag(), " 3");
    }
}

// Shows the same position twice in one window, first the replacement and then the wounded man, so
// a caption left over from the first filling would be caught by the second.
TEST(CrewStat, ScoresAreTheShownMembersOwn) {
    WindowFixture f;
    f.load(pilotInHospital());
    auto& w = f.program.frmCrewStat;
    f.backend.then([&] {
        // The caption keeps the leading blank of the number even where the screen has no room for
        // it; the cells really drawn are checked in LongNumbersLoseTheirBlankNotTheirDigits.
        EXPECT_EQ(w.lblMorale.caption(), " 100 - Outstanding");
        EXPECT_EQ(w.lblHealth.caption(), " 255 - Outstanding");
        EXPECT_EQ(w.lblMedical.caption(), " 56 - Excellent");
        EXPECT_EQ(w.lblGunnery.caption(), " 21 - Fair");
        EXPECT_EQ(w.lblNavigation.caption(), " 0 - Poor");
        EXPECT_EQ(w.lblPiloting.caption(), " 49 - Unqualified");
        EXPECT_EQ(w.lblBombing.caption(), " 50 - Good");
    });
    f.backend.key(Key::Escape);
    w.ShowCrewStatus(3, 0);
    f.backend.then([&] {
        EXPECT_EQ(w.lblMorale.caption(), " 40 - Fair");  // the wounded man himself
        EXPECT_EQ(w.lblPiloting.caption(), " 90 - Superb");
    });
    f.backend.key(Key::Escape);
    w.ShowCrewStatus(3, 1);
}

// The medal box's inner rows on the screen, top to bottom, trailing blanks cut.
std::vector<std::string> medalRows(const WindowFixture& f) {
    std::vector<std::string> rows;
    // Rows 15 to 21 and columns 47 to 74 are the inside of the box in the golden screen: seven
    // medals high and 28 cells wide, just the length of "Congressional Medal of Honor". These
    // numbers must follow if the window's layout moves.
    for (int y = 15; y < 22; ++y) {
        std::string row;
        for (int x = 47; x < 75; ++x) {
            const char32_t ch = f.screen().at(x, y).ch;
            // A character outside ASCII, such as a piece of border, turns into a question mark and
            // so fails the comparison instead of being cut down to some other letter.
            row += ch < 0x80 ? static_cast<char>(ch) : '?';
        }
        // On a row of blanks find_last_not_of gives npos, and adding 1 wraps it to 0, so the whole
        // row is erased and an empty string remains.
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    return rows;
}

// One window serves all four showings, and the order matters: four medals come first and "None"
// second, so lines that were not cleared away would still be there.
TEST(CrewStat, MedalBoxHoldsOnlyTheMemberOnShow) {
    using Lines = std::vector<std::string>;
    WindowFixture f;
    CrewBuilder crew;
    // Each medal is one bit: 15 is 8 + 4 + 2 + 1 and gives the last four names, 1 gives the Purple
    // Heart alone, and 129 is 128 + 1, the top bit and the Purple Heart.
    crew.set(1, RecordBuilder().medals(15));
    crew.set(2, RecordBuilder().medals(0));
    crew.set(4, RecordBuilder().medals(1));
    crew.set(5, RecordBuilder().medals(129));
    f.load(crew);
    auto& w = f.program.frmCrewStat;
    const auto showAndCheck = [&](int position, const Lines& expected) {
        SCOPED_TRACE(position);
        f.backend.then([&, expected] {
            Lines onScreen = expected;
            // Padding to seven rows with empty strings makes the comparison cover the unused part
            // of the box too, not just the lines that are expected.
            onScreen.resize(7);
            EXPECT_EQ(medalRows(f), onScreen);
            EXPECT_EQ(w.pctMedals.lines(), expected);
        });
        f.backend.key(Key::Escape);
        w.ShowCrewStatus(position, 0);
    };
    showAndCheck(1, {"Silver Star", "Bronze Star", "Air Medal", "Purple Heart"});
    showAndCheck(2, {"None"});
    showAndCheck(4, {"Purple Heart"});
    // The top bit is the empty first entry: an empty line above the medal.
    showAndCheck(5, {"", "Purple Heart"});
}

// The caption " 100 - Outstanding" has 18 characters for 17 cells, and " 100" has four for three.
// The first blank is what gives way, while " 99" fits as it is and keeps its blank.
TEST(CrewStat, LongNumbersLoseTheirBlankNotTheirDigits) {
    struct Case {
        int value;
        const char* missions;  // the three cells of lblMissions
        const char* score;     // the seventeen cells of lblMorale
    };
    const std::vector<Case> cases = {
        {0, " 0 ", " 0 - Poor        "},
        {99, " 99", " 99 - Superb     "},
        {100, "100", "100 - Outstanding"},
        {255, "255", "255 - Outstanding"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        WindowFixture f;
        CrewBuilder crew;
        f.load(crew.set(6, RecordBuilder().missions(c.value).score(Skill::Morale, c.value)));
        f.backend.then([&] {
            // The full row serves only the failure message. Both labels lie on screen row 6, so
            // one row shows what was drawn for each.
            const std::string row = f.row(6);
            const auto& s = f.screen();
            std::string missions, score;
            for (int x = 72; x < 75; ++x)
                missions += static_cast<char>(s.at(x, 6).ch);
            for (int x = 17; x < 34; ++x)
                score += static_cast<char>(s.at(x, 6).ch);
            EXPECT_EQ(missions, c.missions) << row;
            EXPECT_EQ(score, c.score) << row;
        });
        f.backend.key(Key::Escape);
        f.program.frmCrewStat.ShowCrewStatus(6, 0);
    }
}

TEST(CrewStat, EscClosesWhicheverControlHasTheFocus) {
    for (int tabs = 0; tabs < 3; ++tabs) {  // the medal box, Print, Exit
        SCOPED_TRACE(tabs);
        WindowFixture f;
        f.load(pilotInHospital());
        auto& w = f.program.frmCrewStat;
        // The Tabs are queued, not pressed at once; they move the focus after the window has
        // opened and before the Escape that follows them in the script.
        for (int i = 0; i < tabs; ++i)
            f.backend.key(Key::Tab);
        f.backend.key(Key::Escape);
        w.ShowCrewStatus(3, 0);
        EXPECT_TRUE(f.backend.scriptEmpty());
        EXPECT_FALSE(w.visible());
    }
}

TEST(CrewStat, EveryFillingMakesExitDefaultAndCancelEvenAfterAnUnload) {
    WindowFixture f;
    f.load(pilotInHospital());
    auto& w = f.program.frmCrewStat;
    // Read before the first showing, this proves that the later true values come from filling the
    // window and not from its design.
    EXPECT_FALSE(w.cmdExit.isDefault() || w.cmdExit.isCancel());  // not so in the design
    // Column 3 of row 1 is the control box in the golden screen. Unlike Escape, which hides the
    // window, this leaves it unloaded, so the next showing has to set the button's properties
    // again.
    f.backend.then([&] { f.backend.click(3, 1); });               // the control box unloads it
    w.ShowCrewStatus(3, 0);
    EXPECT_FALSE(w.loaded());
    f.backend.then([&] {
        EXPECT_TRUE(w.cmdExit.isDefault());
        EXPECT_TRUE(w.cmdExit.isCancel());
        EXPECT_EQ(w.tag(), " 7");
        EXPECT_EQ(w.lblStatus.tag(), " 0");
    });
    f.backend.key(Key::Enter);  // the medal box has the focus: Enter goes to the default button
    w.ShowCrewStatus(7, 0);
    EXPECT_TRUE(f.backend.scriptEmpty());
    EXPECT_FALSE(w.visible());
}

// Pressing Print must not leave its mark on the next showing: the focus has to be back on the
// medal box, or Enter could press Print again and make a second job.
TEST(CrewStat, EnterClosesTheWindowOpenedAgainAfterPrintWasPressed) {
    WindowFixture f;
    f.load(pilotInHospital());
    auto& w = f.program.frmCrewStat;
    f.backend.then([&] { f.clickOn("Print"); }).key(Key::Escape);
    w.ShowCrewStatus(3, 0);
    // The job count must be 1 here, or the same count at the end would not show that Enter printed
    // nothing.
    ASSERT_EQ(f.printer.jobs().size(), 1u);
    f.backend.then([&] { EXPECT_EQ(w.focused(), &w.pctMedals); }).key(Key::Enter);
    w.ShowCrewStatus(3, 0);
    EXPECT_FALSE(w.visible());
    EXPECT_EQ(f.printer.jobs().size(), 1u);
    EXPECT_TRUE(f.backend.scriptEmpty());
}

TEST(CrewStat, PrintReportsTheMemberOnShowAndLeavesTheWindowAsItWas) {
    struct Case {
        int viewMode;
        std::vector<std::string> printed;  // lines the report must hold
        std::string notPrinted;
    };
    const std::vector<Case> cases = {
        {0, {"First Sergeant Ulric Penhallow", "STATUS: Replacement"}, "Mort Gallimore"},
        {1,
         {"Second Lieutenant Mort Gallimore", "STATUS: Wounded -  3 more missions."},
         "Ulric Penhallow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.viewMode);
        WindowFixture f;
        f.load(pilotInHospital());
        auto& w = f.program.frmCrewStat;
        // Filled by the first step and compared in the second, so it lives outside both lambdas
        // and is captured by reference.
        std::string before;
        f.backend.then([&] {
            before = f.screen().text();
            f.clickOn("Print");
        });
        f.backend.then([&] {
            EXPECT_EQ(f.program.app.activeForm(), &w);
            // The whole screen is compared, so a changed caption, a lost medal line or a message
            // left standing would each show up.
            EXPECT_EQ(f.screen().text(), before);
            EXPECT_EQ(w.tag(), " 3");
            EXPECT_EQ(w.lblStatus.tag(), crew::NumberText(c.viewMode));
        });
        f.backend.key(Key::Escape);
        w.ShowCrewStatus(3, c.viewMode);
        const std::string bytes = f.printer.bytes();
        // The line end is part of the search, so each expected text must run to the end of its
        // printed line. In the wounded case the 3 keeps its leading blank, hence the two blanks
        // after the dash.
        for (const std::string& line : c.printed)
            EXPECT_NE(bytes.find(line + "\r\n"), std::string::npos) << line << "\n" << bytes;
        // The other man's name may not occur anywhere in the job, which shows that Print follows
        // the stored view mode and not just the position.
        EXPECT_EQ(bytes.find(c.notPrinted), std::string::npos) << bytes;
        EXPECT_EQ(f.printer.jobs().size(), 1u);
    }
}

}  // namespace
