// The real program in windows smaller than its 80 x 25 screen, as desktops open them (kitty at
// 71 x 20, qterminal at 58 x 15): the part of the screen that holds the focus, the hint row that
// says there is more, F6 for the rest, and the mouse read where the part on show stands.
#include <string>
#include <string_view>

#include "e2e/fixtures.h"
#include "e2e/harness.h"

namespace e2e {
namespace {

constexpr std::string_view kF6 = "\x1b[17~";
constexpr std::string_view kCtrlG = "\x07";

struct Size {
    int columns;
    int rows;
    friend void PrintTo(const Size& s, std::ostream* out) { *out << s.columns << "x" << s.rows; }
};

class SmallTerminal : public testing::TestWithParam<Size> {
protected:
    std::unique_ptr<PtySession> start() {
        PtyOptions options;
        options.program = programPath();
        options.workingDirectory = dir_.path();
        options.columns = GetParam().columns;
        options.rows = GetParam().rows;
        auto s = std::make_unique<PtySession>(options);
        EXPECT_TRUE(s->waitForAll({"File  View", "shows the rest"}));
        return s;
    }

    // The hint is the terminal's last row, and nothing of the screen is drawn below it.
    static bool hintRowLast(const PtySession& s) {
        return s.rowText(s.rows() - 1).find("shows the rest") != std::string::npos;
    }

    // Presses F6 (or clicks the hint row) until every one of `texts` has been on show, at most
    // `presses` times.
    static bool panUntilSeen(PtySession& s, std::initializer_list<std::string_view> texts,
                             int presses, bool click = false) {
        std::vector<std::string> missing(texts.begin(), texts.end());
        for (int i = 0;; ++i) {
            s.settle();
            std::erase_if(missing, [&](const std::string& t) { return s.find(t).has_value(); });
            if (missing.empty()) return true;
            if (i == presses) break;
            if (click)
                s.click(s.columns() / 2, s.rows() - 1);
            else
                s.send(kF6);
        }
        ADD_FAILURE() << "never on show: " << missing.front() << "\n" << s.dump();
        return false;
    }

    SampleDir dir_{"z38-small-", {"TEASPOON.BSG", "PRAIRIE.BSG"}};
};

// File, Open by the keyboard, a save chosen by a double click in the moved view, a crew window
// read whole with F6 and closed by a click on its Exit, the box of keys, which names F6, read
// whole and closed.
TEST_P(SmallTerminal, EveryWindowIsReachableAndUsable) {
    auto s = start();
    ASSERT_TRUE(hintRowLast(*s)) << s->dump();

    s->press(Key::F10);
    s->press(Key::Enter);
    ASSERT_TRUE(s->waitForAll({"Open", "Delete", "About", "Exit"}));
    s->press(Key::Enter);
    // The dialog from its title, with the focused text box and the file list on show.
    ASSERT_TRUE(s->waitForAll({"Open", "File Name:", "*.BSG", "TEASPOON.BSG"}));
    const Position file = *s->find("TEASPOON.BSG");
    s->doubleClick(file.x, file.y);
    ASSERT_TRUE(s->waitForText("BOMBER: Miss T"));  // all of it from 58 columns

    // View, Active Crew, Pilot: the crew window shows its focus first, clicks on the hint row
    // the rest of it.
    s->press(Key::F10);
    s->press(Key::Right);
    s->press(Key::Enter);
    ASSERT_TRUE(s->waitForText("Active Crew"));
    s->press(Key::Enter);
    ASSERT_TRUE(s->waitForText("Navigator"));
    for (int i = 0; i < 2; ++i)
        s->press(Key::Down);
    s->press(Key::Enter);
    ASSERT_TRUE(s->waitForText("Earned"));
    ASSERT_TRUE(panUntilSeen(*s,
                             {"Crew Statistics", "Ulric Penhallow",
                              "Morale:", "Missions:", "Piloting:", "Gunnery:", "Print", "Exit"},
                             6, true));
    ASSERT_TRUE(hintRowLast(*s)) << s->dump();
    // Tab to Exit brings the focus back on show; a click there closes the window.
    s->press(Key::Tab);
    s->press(Key::Tab);
    ASSERT_TRUE(s->waitForText("Exit"));
    s->settle();
    ASSERT_TRUE(s->clickText("Exit"));
    ASSERT_TRUE(s->waitFor([&] { return !s->find("Earned") && s->find("BOMBER: Miss T"); },
                           kDefaultTimeout, "the main window alone again"));

    // The box of keys, every line of it, and Esc closes it.
    s->send(kCtrlG);
    ASSERT_TRUE(s->waitForText("Keys"));
    ASSERT_TRUE(panUntilSeen(*s,
                             {"F9 or F10", "Ctrl+C", "Ctrl+Z", "quits the program", "F6, last row",
                              "on a small terminal", "Esc, Enter or a click"},
                             6));
    s->press(Key::Esc);
    ASSERT_TRUE(s->waitFor([&] { return !s->find("Ctrl+Z") && s->find("File  View"); },
                           kDefaultTimeout, "the box closed"));

    s->press(Key::F10);
    s->press(Key::Enter);
    ASSERT_TRUE(s->waitForText("Exit"));
    ASSERT_TRUE(s->clickText("Exit"));
    expectEndedCleanly(*s);
}

// A window made small under the file dialog shows its focus at once and still takes keys and
// clicks; made large again, the screen is as if it had never been small.
TEST(SmallTerminalResized, ShowsTheFocusThenTheWholeScreenAgain) {
    SampleDir dir{"z38-small-", {"TEASPOON.BSG"}};
    PtyOptions options;
    options.program = programPath();
    options.workingDirectory = dir.path();
    auto s = std::make_unique<PtySession>(options);
    ASSERT_TRUE(s->waitForText("BOMBER:"));
    s->press(Key::F10);
    s->press(Key::Enter);
    ASSERT_TRUE(s->waitForText("Open"));
    s->press(Key::Enter);
    ASSERT_TRUE(s->waitForAll({"File Name:", "TEASPOON.BSG"}));
    s->settle();
    const ScreenCells whole = snapshot(*s);

    s->resize(58, 15);
    ASSERT_TRUE(s->waitForAll({"File Name:", "*.BSG", "shows the rest"}));
    // The focus taken down to the lists, which takes the title out of view, and back.
    int tabs = 0;
    for (; tabs < 6 && s->find("Open"); ++tabs) {
        s->press(Key::Tab);
        s->settle();
    }
    ASSERT_FALSE(s->find("Open")) << s->dump();
    for (int i = 0; i < tabs; ++i)
        s->press(Key::ShiftTab);
    ASSERT_TRUE(s->waitForAll({"File Name:", "*.BSG"}));  // the least move: the title stays out
    s->settle();
    s->resize(80, 25);
    ASSERT_TRUE(s->waitFor([&] { return snapshot(*s) == whole; }, kDefaultTimeout,
                           "the dialog exactly as it was"));
    const Position file = *s->find("TEASPOON.BSG");
    s->doubleClick(file.x, file.y);
    ASSERT_TRUE(s->waitForText("BOMBER: Miss Teaspoon"));
    s->press(Key::CtrlF4);
    expectEndedCleanly(*s);
}

INSTANTIATE_TEST_SUITE_P(Desktops, SmallTerminal,
                         testing::Values(Size{71, 20}, Size{58, 15}, Size{40, 12}),
                         [](const auto& p) {
                             return std::to_string(p.param.columns) + "x" +
                                    std::to_string(p.param.rows);
                         });

}  // namespace
}  // namespace e2e
