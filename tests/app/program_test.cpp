// Start-up and shutdown, on the headless backend.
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

// The failure is thrown as frmAbout, third in load order, is about to load, so frmGetFile and
// frmMainMenu are already loaded by then. The failure must end in a dialog and exit status 1, not
// in an exception leaving run().
TEST(StartUp, LoadFailureShowsItsMessageAndEndsWithoutTheMainWindow) {
    struct Case {
        std::function<void()> fail;
        std::string text;
    };
    const std::vector<Case> cases = {
        {[] { throw std::bad_alloc(); }, "Out of Memory.  Cannot load Dialogs."},
        {[] { throw forms::RuntimeError(57); }, "Device I/O error.  Cannot load Dialogs."},
    };
    // A new fixture for each case, so that no form loaded in one case counts in the next.
    for (const auto& c : cases) {
        ProgramFixture f;
        f.program.beforeLoad = [&](const forms::Form& form) {
            if (form.name() == "frmAbout") c.fail();
        };
        // The script is queued before run(), which plays it: the check sees the message box first,
        // then Enter dismisses it. scriptEmpty() afterwards proves that both steps were reached.
        f.backend.then([&] {
            EXPECT_TRUE(f.shows(c.text)) << f.screen().text();
            EXPECT_TRUE(f.shows(" Dialog "));
            // This text stands in the main window's title, so its absence shows that the window
            // was loaded but not put on the screen.
            EXPECT_FALSE(f.shows("BOMBER:"));
        });
        f.backend.key(Key::Enter);
        EXPECT_EQ(f.program.run(), 1);
        EXPECT_FALSE(f.program.DialogsLoaded);
        EXPECT_TRUE(f.program.frmMainMenu.loaded());  // loaded before the failure, and kept
        EXPECT_TRUE(f.backend.scriptEmpty());
    }
}

TEST(StartUp, EveryWindowIsLoadedInOrderAndUnloadedAtTheEnd) {
    ProgramFixture f;
    // Every form made on the program's toolkit is one of its listed windows.
    const auto listed = f.program.windowList.inLoadOrder();
    for (const forms::Form* made : f.program.app.allForms())
        EXPECT_NE(std::find(listed.begin(), listed.end(), made), listed.end())
            << made->name() << " is left out of the window list";
    // With the loop above, equal sizes rule out the opposite slip too: a listed window that the
    // toolkit does not know.
    EXPECT_EQ(f.program.app.allForms().size(), listed.size());
    std::vector<std::string> loads;
    f.program.beforeLoad = [&](const forms::Form& form) { loads.push_back(form.name()); };
    ASSERT_TRUE(f.program.LoadDialogs());
    EXPECT_EQ(loads, (std::vector<std::string>{"frmGetFile", "frmMainMenu", "frmAbout",
                                               "frmCrewStat", "frmHospital"}));
    for (const forms::Form* w : listed)
        EXPECT_TRUE(w->loaded()) << w->name();
    EXPECT_EQ(f.program.frmGetFile.tag(), "H");
    f.program.CloseDialogs();
    // The forms are members of the program and outlive their unloading, so the pointers in the
    // list can still be asked.
    for (const forms::Form* w : listed)
        EXPECT_FALSE(w->loaded()) << w->name();
}

TEST(StartUp, DesktopIsBlueAndTheActiveTitleBarMagenta) {
    ProgramFixture f;
    f.backend.then([&] {
        const auto& s = f.screen();
        // On the 80 by 25 screen the window takes columns 2 to 77 and rows 1 to 23, which leaves
        // rows 0 and 24 wholly to the desktop.
        for (int x = 0; x < 80; ++x) {
            EXPECT_EQ(s.at(x, 0).ch, U'\u2591');
            EXPECT_EQ(s.at(x, 0).bg, 1);
            EXPECT_EQ(s.at(x, 0).fg, 7);
            EXPECT_EQ(s.at(x, 24).bg, 1);
        }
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
        // These glyphs take several bytes each in UTF-8, so std::string(n, c), which repeats a
        // single byte, cannot build the rows.
        auto repeat = [](const char* glyph, int n) {
            std::string s;
            for (int i = 0; i < n; ++i)
                s += glyph;
            return s;
        };
        const std::string desktop = repeat("░", 80);
        EXPECT_EQ(f.screen().rowText(0), desktop);
        // The pieces must fill 80 columns: 2 + 1 + 1 + 31 + 9 for the title with its spaces + 33 +
        // 1 + 2.
        EXPECT_EQ(f.screen().rowText(1),
                  "░░┌■" + repeat("─", 31) + " BOMBER: " + repeat("─", 33) + "┐░░");
        EXPECT_EQ(f.screen().rowText(2), "░░│ File  View" + std::string(63, ' ') + "│░░");
        EXPECT_EQ(f.screen().rowText(12), "░░│" + std::string(74, ' ') + "│░░");
        EXPECT_EQ(f.screen().rowText(23), "░░└" + repeat("─", 74) + "┘░░");
        EXPECT_EQ(f.screen().rowText(24), desktop);
        auto [vx, vy] = f.where("View");
        EXPECT_EQ(f.screen().at(vx, vy).fg, 8);  // disabled
    });
    // Queued after the checks, so they run first; the quit then leaves show() as EndProgram
    // instead of an ordinary return.
    f.backend.quit();
    EXPECT_THROW(f.program.frmMainMenu.show(), forms::EndProgram);
}

}  // namespace
