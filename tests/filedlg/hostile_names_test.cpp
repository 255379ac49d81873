// File names and file-system states that a user's disk can really hold: blanks, a leading "-",
// control characters and escape sequences, bytes that are not UTF-8, wide characters, very long
// names, links of every kind, files that vanish or change while the dialog is up, and
// permissions that an ordinary user does not have.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/program_fixture.h"
#include "forms/errors.h"
#include "support/ordinary_user.h"
#include "text/cp437.h"

namespace {

using forms::Key;
namespace fs = std::filesystem;

// Reads the sample byte for byte. The stream is not checked, so a missing sample gives an empty
// string, and saveFileOf() then throws std::out_of_range at its replace().
std::string sample(const std::string& name) {
    std::ifstream in(std::string(Z38_SOURCE_DIR_DEFAULT) + "/samples/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A save file whose bomber is called `bomber` (at most 16 bytes), so each file shows which one
// was loaded.
std::string saveFileOf(const std::string& bomber) {
    std::string image = sample("PRAIRIE.BSG");
    std::string name = bomber;
    name.resize(16, '\0');
    // The name fills bytes 16 to 31, padded with NULs, so the image keeps its length: "dash"
    // becomes four letters and twelve NULs. A longer name is cut to 16 bytes.
    image.replace(16, 16, name);
    return image;
}

struct Names : apptest::ProgramFixture {
    Names() { startUp(); }
    void open() { program.frmMainMenu.mnuOpen.onClick(); }
    std::string bomber() {
        // Takes what follows the first space of the caption. With no space, find() gives npos,
        // npos + 1 wraps to 0 and the whole caption comes back, so "BOMBER:" never passes for a
        // loaded name.
        const std::string& c = program.frmMainMenu.caption();
        std::string bytes = text::toCp437(c.substr(c.find(' ') + 1));
        return bytes.substr(0, bytes.find('\0'));
    }
    // Compares the exact bytes of the name, case included; -1 means not listed.
    int rowOf(const std::string& name) {
        auto& list = program.frmGetFile.filList;
        for (int i = 0; i < list.listCount(); ++i)
            if (list.list(i) == name) return i;
        return -1;
    }
    // Picks `name` in the file list with the keys, then presses Enter (OK).
    void choose(const std::string& name, std::function<void()> beforeEnter = {}) {
        // The row can be looked up only while the dialog is up and its list is filled, so this is
        // queued as a step. Call choose() before the menu handler that opens the dialog.
        backend.then([this, name, beforeEnter] {
            const int row = rowOf(name);
            ASSERT_GE(row, 0) << "not listed: " << name;
            program.frmGetFile.filList.setFocus();
            // Home gives a known start, so row 3 takes exactly three Downs. Tests that queue
            // further steps after choose() need these keys played before those steps.
            backend.key(Key::Home);
            for (int i = 0; i < row; ++i)
                backend.key(Key::Down);
            // Runs after the file is highlighted but before Enter acts on it, which is the moment
            // a chosen file can still change.
            if (beforeEnter) backend.then(beforeEnter);
            backend.key(Key::Enter);
        });
    }
    bool screenIsClean() {
        for (int y = 0; y < forms::kScreenHeight; ++y)
            for (int x = 0; x < forms::kScreenWidth; ++x) {
                // Refuses the C0 controls, DEL and the range 0x80 to 0x9F in any cell. An ESC
                // (0x1B) copied from a file name to the screen would fail here.
                const char32_t ch = screen().at(x, y).ch;
                if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return false;
            }
        return true;
    }
};

TEST(HostileNames, OddNamesAreListedSafelyAndEachOpensItsOwnFile) {
    // Each name is paired with the bomber stored in that file. The longest name is 240 + 4 = 244
    // bytes, under the usual limit of 255 for one name on Linux.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"a b.BSG", "blank"},
        {"-rf.BSG", "dash"},
        {"new\nline.BSG", "newline"},
        {"\x1b[2J\x1b]0;x\x07.BSG", "escape"},
        {"\xff\xfe.BSG", "not utf8"},
        {"\xe6\x97\xa5\xe6\x9c\xac.BSG", "wide"},
        {"back\\slash.BSG", "backslash"},
        {std::string(240, 'L') + ".BSG", "long name"},
    };
    // All the files are written for every round, so picking a wrong row loads another bomber and
    // the last check shows it. The fresh fixture keeps one round's loaded file out of the next.
    for (const auto& [name, bomber] : files) {
        Names f;
        for (const auto& [n, b] : files)
            f.dir.write(n, saveFileOf(b));
        fs::create_symlink(f.dir.file("a b.BSG"), f.dir.file("link.BSG"));
        fs::create_symlink(f.dir.file("nowhere"), f.dir.file("dangling.BSG"));
        // A link to itself never resolves to a file, so it must be left out like the dangling one,
        // without an error that stops the listing.
        fs::create_symlink(f.dir.file("loop.BSG"), f.dir.file("loop.BSG"));
        fs::create_directory(f.dir.file("sub"));
        fs::create_directory_symlink(f.dir.file("sub"), f.dir.file("linkdir"));
        ::mkfifo(f.dir.file("fifo.BSG").c_str(), 0600);
        // Queued before choose(), so the listing is checked while the dialog is still open.
        f.backend.then([&] {
            EXPECT_TRUE(f.screenIsClean());
            EXPECT_EQ(f.rowOf("dangling.BSG"), -1);
            EXPECT_EQ(f.rowOf("loop.BSG"), -1);
            EXPECT_EQ(f.rowOf("fifo.BSG"), -1);
            EXPECT_GE(f.rowOf("link.BSG"), 0);
            EXPECT_TRUE(f.shows("linkdir"));
        });
        f.choose(name);
        f.open();
        EXPECT_EQ(f.bomber(), bomber) << name;
    }
}

TEST(HostileNames, AFileThatVanishesOrChangesAfterItWasChosenIsReportedAndNothingChanges) {
    // `change` is applied between picking the file and pressing Enter, `message` is the text then
    // expected, and `what` only labels failures.
    struct Case {
        std::string what;
        std::function<void(const apptest::ScratchDir&)> change;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"deleted", [](auto& d) { fs::remove(d.file("GOOD.BSG")); }, "File not found"},
        {"cut short", [](auto& d) { d.write("GOOD.BSG", sample("SHORT.BSG")); },
         "Not a Z38 Save File!"},
        {"now a directory",
         [](auto& d) {
             fs::remove(d.file("GOOD.BSG"));
             fs::create_directory(d.file("GOOD.BSG"));
         },
         "Not a Z38 Save File!"},
        {"now a fifo",
         [](auto& d) {
             fs::remove(d.file("GOOD.BSG"));
             ::mkfifo(d.file("GOOD.BSG").c_str(), 0600);
         },
         "Not a Z38 Save File!"},
    };
    for (const auto& c : cases) {
        Names f;
        f.dir.write("GOOD.BSG", saveFileOf("good"));
        f.choose("GOOD.BSG", [&] { c.change(f.dir); });
        f.backend
            .then([&] {
                EXPECT_TRUE(f.shows(c.message)) << c.what << "\n" << f.screen().text();
                EXPECT_EQ(f.program.app.activeForm()->caption(), "Open Error");
            })
            .key(Key::Enter);
        // The script holds no key beyond the Enter that answers the message, so the command has to
        // end by itself after that.
        f.open();
        // "BOMBER:" with no name after it is the caption while nothing is loaded, so the failed
        // open left the main menu as it was.
        EXPECT_EQ(f.program.frmMainMenu.caption(), "BOMBER:") << c.what;
        EXPECT_FALSE(f.program.frmMainMenu.mnuView.enabled());
        EXPECT_TRUE(f.backend.scriptEmpty()) << c.what;
    }
}

TEST(HostileNames, AVeryLongTypedNameIsRefusedAndTheDialogGoesOn) {
    Names f;
    f.dir.write("GOOD.BSG", saveFileOf("good"));
    // 5000 bytes exceed both the usual 255 for a name and Linux's 4096 for a path. Another form
    // being active shows that a message is up; once it closes, the same dialog takes "good.bsg"
    // and finds GOOD.BSG despite the case.
    f.backend.type(std::string(5000, 'x'))
        .key(Key::Enter)
        .then([&] { EXPECT_TRUE(f.program.app.activeForm() != &f.program.frmGetFile); })
        .key(Key::Enter)  // closes the message
        .type("good.bsg")
        .key(Key::Enter);
    f.open();
    EXPECT_EQ(f.bomber(), "good");
}

TEST(HostileNames, DeletingALinkRemovesTheLinkAndKeepsItsTarget) {
    Names f;
    f.dir.write("TARGET.BSG", saveFileOf("target"));
    fs::create_symlink(f.dir.file("TARGET.BSG"), f.dir.file("LINK.BSG"));
    f.choose("LINK.BSG");
    f.backend.key(Key::Left).key(Key::Enter);  // OK at the question
    f.program.frmMainMenu.mnuDelete.onClick();
    // symlink_status() looks at the link itself. Plain exists() on the path would follow it, and
    // would also report false for a link that remained but had lost its target.
    EXPECT_FALSE(fs::exists(fs::symlink_status(f.dir.file("LINK.BSG"))));
    EXPECT_TRUE(fs::exists(f.dir.file("TARGET.BSG")));
    EXPECT_EQ(f.rowOf("LINK.BSG"), -1);
}

// A whole program over `dir`, run as an ordinary user (see passesAsOrdinaryUser).
void ordinaryUserSession(const std::string& dirPath) {
    // The program works on the caller's folder instead of a fixture's own. The backend and printer
    // are declared first because the program uses them and must be destroyed before them.
    forms::HeadlessBackend backend;
    printer::CapturePrinter printer;
    app::Program program(backend, printer, dirPath);
    program.LoadDialogs();
    auto shows = [&](std::string_view t) { return forms::findText(backend.screen(), t); };
    backend.type("LOCKED.BSG")
        .key(Key::Enter)
        .then([&] {
            EXPECT_TRUE(shows("Permission denied")) << backend.screen().text();
            EXPECT_EQ(program.app.activeForm()->caption(), "Open Error");
        })
        .key(Key::Enter);
    program.frmMainMenu.mnuOpen.onClick();
    EXPECT_EQ(program.frmMainMenu.caption(), "BOMBER:");
    // Unlike the locked file, a directory that cannot be entered leaves the dialog open on its old
    // path, so GOOD.BSG can be typed in the same run.
    backend.type("closed")
        .key(Key::Enter)
        .then([&] { EXPECT_TRUE(shows("Permission denied")) << backend.screen().text(); })
        .key(Key::Enter)
        .then([&] { EXPECT_EQ(program.frmGetFile.filList.path(), dirPath); })
        .type("GOOD.BSG")
        .key(Key::Enter);
    program.frmMainMenu.mnuOpen.onClick();
    EXPECT_NE(program.frmMainMenu.caption(), "BOMBER:");
}

// The child process that becomes an ordinary user leaves removing the folder to this one.
TEST(HostileNames, AnOrdinaryUserIsToldWhatHeMayNotReadAndTheDialogStaysUsable) {
    // Mode 0755 lets another user enter the folder and list it, while 0600 on LOCKED.BSG and 0700
    // on "closed" shut out everyone but their owner, root.
    apptest::ScratchDir dir;
    ::chmod(dir.path().c_str(), 0755);
    dir.write("GOOD.BSG", saveFileOf("good"));
    dir.write("LOCKED.BSG", saveFileOf("locked"));
    ::chmod(dir.file("GOOD.BSG").c_str(), 0644);
    ::chmod(dir.file("LOCKED.BSG").c_str(), 0600);
    fs::create_directory(dir.file("closed"));
    ::chmod(dir.file("closed").c_str(), 0700);
    // Without root the files belong to the user running the test, who could read them all.
    if (::getuid() != 0) GTEST_SKIP() << "needs root to create files another user cannot read";
    EXPECT_TRUE(testsupport::passesAsOrdinaryUser([&] { ordinaryUserSession(dir.path()); }));
}

}  // namespace
