// The About window: its picture and colours, and OK by Enter, Esc and the mouse, any number of
// times, leaving the main window as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "windows/window_fixture.h"

namespace {

using forms::Key;
using windowstest::WindowFixture;

// Borderless, over the main window: the title row, the maker's box, the framed title and OK.
const std::string kGolden = windowstest::golden(R"(
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░┌■─────────────────────────────── BOMBER: ─────────────────────────────────┐░░
░░│ File  View                                                               │░░
░░│                                                                          │░░
░░│                                 ABOUT                                    │░░
░░│                                                                          │░░
░░│                                                                          │░░
░░│             ┌───────────────┐                                            │░░
░░│             │               │                                            │░░
░░│             │   Hollowpine  │   ┌─────────────────────┐                  │░░
░░│             │               │   │  Z38 Print Utility  │                  │░░
░░│             │  Productions  │   │     Version 1.0     │                  │░░
░░│             │               │   └─────────────────────┘                  │░░
░░│             │     1992      │                                            │░░
░░│             │               │        ╔════════════╗                      │░░
░░│             │               │        ║     OK     ║                      │░░
░░│             └───────────────┘        ╚════════════╝                      │░░
░░│                                                                          │░░
░░│                                                                          │░░
░░│                                                                          │░░
░░│                                                                          │░░
░░│                                                                          │░░
░░│                                                                          │░░
░░└──────────────────────────────────────────────────────────────────────────┘░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
)");

// The window's own cell (x, y) on the screen: it stands at column 13, row 4.
const forms::Cell& at(const WindowFixture& f, int x, int y) {
    // Coordinates in the tests count from the form's own top left corner, so moving the form
    // changes only these two offsets. For example, (23, 0) reads screen column 36, row 4, where
    // the golden picture has the "A" of "ABOUT".
    return f.screen().at(13 + x, 4 + y);
}

// The menu choice, the checks and the Enter key are lined up first and play in that order once the
// main window runs. The golden text carries no colours, so single cells are sampled for them.
TEST(About, AsTheUserSeesIt) {
    WindowFixture f;
    f.choose({"File", "About"});
    f.backend.then([&] {
        EXPECT_EQ(f.screen().text(), kGolden);
        for (int x = 0; x < 52; ++x) {  // the light-blue title row
            // The form has no border, so its background marks its extent: x from 0 to 51 covers
            // screen columns 13 to 64.
            EXPECT_EQ(at(f, x, 0).bg, 9) << x;
            // Row 16 is screen row 20, blank in the golden text, so only the colour shows that the
            // form reaches it.
            EXPECT_EQ(at(f, x, 16).bg, 1) << x;
        }
        EXPECT_EQ(at(f, 23, 0).fg, 15);
        EXPECT_EQ(at(f, 3, 3).fg, 15);  // the picture box's border
        EXPECT_EQ(at(f, 23, 5).fg, 0);  // the frame's border, black on blue
        EXPECT_EQ(at(f, 23, 5).bg, 1);
        EXPECT_EQ(at(f, 7, 5).fg, 15);   // "Hollowpine"
        EXPECT_EQ(at(f, 26, 6).fg, 15);  // "Z38 Print Utility", inside the frame
        EXPECT_EQ(at(f, 26, 6).bg, 1);
        // This is screen column 41, row 15, the left side of the button's double border.
        EXPECT_EQ(at(f, 28, 11).bg, 1);  // the OK button
        EXPECT_EQ(f.program.app.activeForm(), &f.program.frmAbout);
    });
    // Enter has to come after the checks, since it closes the form they look at.
    f.backend.key(Key::Enter);
    f.runMainWindow();
}

TEST(About, EnterEscAndAClickOnOkCloseItAsOftenAsAsked) {
    using Close = std::function<void(WindowFixture&)>;
    // Each way of closing only lines up input, so one loop can drive all three; the name beside it
    // labels a failure.
    const std::vector<std::pair<const char*, Close>> closes = {
        {"Enter", [](WindowFixture& f) { f.backend.key(Key::Enter); }},
        {"Esc", [](WindowFixture& f) { f.backend.key(Key::Escape); }},
        {"click", [](WindowFixture& f) { f.choose({"OK"}); }},
    };
    WindowFixture f;
    auto& about = f.program.frmAbout;
    EXPECT_FALSE(about.cmdOK.isDefault() || about.cmdOK.isCancel());  // the command makes them
    std::string mainWindow;
    // This step stands ahead of the first menu choice, so it records the main window before About
    // has covered it.
    f.backend.then([&] { mainWindow = f.screen().text(); });
    // The second round opens a form that is already loaded, and has Enter follow a click: six
    // openings in all.
    for (int round = 0; round < 2; ++round) {
        for (const auto& [how, close] : closes) {
            f.choose({"File", "About"});
            // The step runs after the loop has moved on, so it keeps its own copy of the label
            // pointer; the strings and forms it refers to outlive the run.
            f.backend.then([&, how = how] {
                SCOPED_TRACE(how);
                EXPECT_EQ(f.screen().text(), kGolden);
                EXPECT_TRUE(about.cmdOK.isDefault() && about.cmdOK.isCancel());
            });
            close(f);
            f.backend.then([&, how = how] {
                SCOPED_TRACE(how);
                EXPECT_EQ(f.program.app.activeForm(), &f.program.frmMainMenu);
                EXPECT_EQ(f.screen().text(), mainWindow);
                // Closing hides the form but keeps it loaded, so both states are checked.
                EXPECT_TRUE(about.loaded());
                EXPECT_FALSE(about.visible());
            });
        }
    }
    // The steps above play here, while the locals they hold by reference are still in scope.
    f.runMainWindow();
}

}  // namespace
