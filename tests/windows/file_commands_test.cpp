// File, Open and File, Delete through the file dialog, on the headless backend.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "forms/errors.h"
#include "forms/menu.h"
#include "windows/file_commands_fixture.h"

namespace {

using forms::Key;
using windowstest::kFileRowX;
using windowstest::kFileRowY;

// Reads in binary so the save file's bytes arrive unchanged. A sample that cannot be opened gives
// an empty string and no error of its own; the size check in Commands is what notices that for
// PRAIRIE.BSG.
std::string sample(const std::string& name) {
    std::ifstream in(std::string(Z38_SOURCE_DIR_DEFAULT) + "/samples/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The base constructor has already started the program when the samples are written, but no dialog
// has been shown yet. Unless a test adds files, the file list shows PRAIRIE.BSG on row kFileRowY
// and SHORT.BSG on the row below, and the clicks in the tests depend on that order.
struct Commands : windowstest::FileCommandsFixture {
    Commands() {
        dir.write("PRAIRIE.BSG", sample("PRAIRIE.BSG"));
        dir.write("SHORT.BSG", sample("SHORT.BSG"));
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and gtest
        // does not allow that in a constructor.
        EXPECT_EQ(std::filesystem::file_size(dir.file("PRAIRIE.BSG")), 1214u);
    }
    const std::string& caption() { return program.frmMainMenu.caption(); }
    bool viewEnabled() { return program.frmMainMenu.mnuView.enabled(); }
};

// The caption ends in five NUL bytes, 24 characters in all with the 19 visible ones. They are
// appended as a counted string because a plain literal would be cut at the first NUL, and the
// comparison would then fail on length.
const std::string kPrairieCaption = std::string("BOMBER: Prairie Owl") + std::string(5, '\0');

TEST(OpenCommand, ATypedNameInAnotherCaseLoadsTheFile) {
    Commands f;
    // The keys are queued before the command runs: open() shows the dialog, the dialog plays the
    // script, and control comes back here once it has closed. Steps queued after open() would come
    // too late for it.
    f.backend.type("prairie.bsg").key(Key::Enter);
    f.open();
    EXPECT_EQ(f.caption(), kPrairieCaption);
    EXPECT_TRUE(f.viewEnabled());
    EXPECT_EQ(f.program.crewTable(1).size(), 46u);
    EXPECT_FALSE(f.program.frmGetFile.visible());
}

TEST(OpenCommand, ARefusedFileAfterAGoodOneKeepsTheGoodOne) {
    Commands f;
    f.backend.doubleClick(kFileRowX, kFileRowY);  // PRAIRIE.BSG
    f.open();
    ASSERT_EQ(f.caption(), kPrairieCaption);
    // A copy taken before the second load, so the comparison below would show a table that the
    // refused file had partly overwritten.
    const auto crew = f.program.crewTable;
    f.backend
        .doubleClick(kFileRowX, kFileRowY + 1)  // SHORT.BSG
        .then([&] {
            EXPECT_TRUE(f.shows("Not a Z38 Save File!"));
            EXPECT_EQ(f.program.app.activeForm()->caption(), "Open Error");
        })
        .key(Key::Enter);
    f.open();
    EXPECT_EQ(f.caption(), kPrairieCaption);
    EXPECT_EQ(f.program.crewTable, crew);
    EXPECT_TRUE(f.viewEnabled());
}

TEST(OpenCommand, CancelChangesNothing) {
    Commands f;
    f.backend.key(Key::Escape);
    f.open();
    EXPECT_EQ(f.caption(), "BOMBER:");
    EXPECT_FALSE(f.viewEnabled());
    EXPECT_TRUE(f.backend.scriptEmpty());  // and no message came up
}

TEST(FileCommands, AnErrorPassedBackByTheDialogIsShownUnderTheCommandsTitle) {
    for (const std::string title : {"Open", "Delete"}) {
        Commands f;
        // The hook throws while the dialog is being set up, before it takes any input. That is why
        // the script has no step for the dialog itself and starts at the message.
        f.program.frmGetFile.filList.onPatternChange = [] { throw forms::RuntimeError(57); };
        f.backend
            .then([&] {
                EXPECT_TRUE(f.shows("Device I/O error"));
                EXPECT_EQ(f.program.app.activeForm()->caption(), title);
            })
            .key(Key::Enter);
        if (title == "Open")
            f.open();
        else
            f.remove();
        EXPECT_TRUE(f.backend.scriptEmpty());
        EXPECT_EQ(f.caption(), "BOMBER:");
        EXPECT_TRUE(f.exists("PRAIRIE.BSG") && f.exists("SHORT.BSG"));
    }
}

// The question opens with the focus away from OK, which takes a Left to reach, so a stray Enter
// deletes nothing.
TEST(DeleteCommand, EnterAtTheQuestionKeepsTheFile) {
    Commands f;
    f.backend.doubleClick(kFileRowX, kFileRowY + 1)
        .then([&] {
            EXPECT_TRUE(f.shows("Do you want to Delete SHORT.BSG?")) << f.screen().text();
            EXPECT_EQ(f.program.app.activeForm()->caption(), "WARNING!");
        })
        .key(Key::Enter);
    f.remove();
    EXPECT_TRUE(f.exists("SHORT.BSG"));
    EXPECT_TRUE(f.backend.scriptEmpty());
}

TEST(DeleteCommand, OkDeletesTheFileNamedInAnyCaseAndTheListForgetsIt) {
    Commands f;
    // The load comes first so that the last check has a caption that deleting another file could
    // disturb.
    f.backend.doubleClick(kFileRowX, kFileRowY);  // loads PRAIRIE.BSG
    f.open();
    ASSERT_EQ(f.program.frmGetFile.filList.listCount(), 2);
    f.backend.type("short.bsg").key(Key::Enter);
    f.answerOk("Do you want to Delete SHORT.BSG?");
    f.remove();
    EXPECT_FALSE(f.exists("SHORT.BSG"));
    EXPECT_TRUE(f.exists("PRAIRIE.BSG"));
    f.program.frmGetFile.filList.setPattern("*.BSG");  // as the next showing sets it
    EXPECT_EQ(f.program.frmGetFile.filList.listCount(), 1);
    // Deleting leaves the loaded crew where it was.
    EXPECT_EQ(f.caption(), kPrairieCaption);
}

TEST(DeleteCommand, AFileThatCannotBeDeletedIsReportedAndTheListStillRefreshed) {
    Commands f;
    f.backend.doubleClick(kFileRowX, kFileRowY + 1)
        .then([&] { std::filesystem::remove(f.dir.file("SHORT.BSG")); })
        .key(Key::Left)
        .key(Key::Enter);
    f.closeNotFound("SHORT.BSG removed meanwhile");
    f.remove();
    EXPECT_TRUE(f.backend.scriptEmpty());
    // Counted without setting the pattern again, so the list must have been reread although the
    // deletion failed.
    EXPECT_EQ(f.program.frmGetFile.filList.listCount(), 1);
}

// The question names one file and OK removes that file or nothing: a file that another program
// removes or replaces meanwhile is reported, and its namesake in another case stays.
TEST(DeleteCommand, OkRemovesTheFileThatWasAskedAboutOrNothing) {
    struct Case {
        std::string what;
        std::function<void(const apptest::ScratchDir&)> meanwhile;
    };
    // In the second case both files exist at once before the rename, so they surely differ in
    // inode number. In the third the file system may hand the new file the number just freed, so
    // comparing numbers alone could take it for the file asked about.
    const std::vector<Case> cases = {
        {"removed", [](auto& d) { std::filesystem::remove(d.file("alpha.bsg")); }},
        {"replaced",
         [](auto& d) {
             d.write("new.bsg", "new");
             std::filesystem::rename(d.file("new.bsg"), d.file("alpha.bsg"));
         }},
        {"removed and written again",
         [](auto& d) {
             std::filesystem::remove(d.file("alpha.bsg"));
             d.write("alpha.bsg", "new");
         }},
    };
    for (const auto& c : cases) {
        Commands f;
        // Two names that differ only in case need a case-sensitive file system; elsewhere the
        // second write would overwrite the first.
        f.dir.write("alpha.bsg", "lower");
        f.dir.write("ALPHA.BSG", "upper");
        f.backend.type("alpha.bsg")
            .key(Key::Enter)
            .then([&] {
                EXPECT_TRUE(f.shows("Do you want to Delete alpha.bsg?")) << f.screen().text();
                c.meanwhile(f.dir);
            })
            .key(Key::Left)  // to OK
            .key(Key::Enter);
        f.closeNotFound(c.what);
        f.remove();
        EXPECT_TRUE(f.backend.scriptEmpty()) << c.what;
        EXPECT_TRUE(f.exists("ALPHA.BSG")) << c.what;
        // In the two cases that put a new file at the name, that file must survive as well, since
        // the question was not about it.
        EXPECT_EQ(f.exists("alpha.bsg"), c.what != "removed") << c.what;
    }
}

// The highlighted file goes before OK is pressed and its namesake in another case is the one
// found: the question names that file, and OK removes it.
TEST(DeleteCommand, AHighlightedFileGoneMeanwhileIsAskedAboutAsTheNamesakeFound) {
    Commands f;
    f.dir.write("alpha.bsg", "lower");
    f.dir.write("ALPHA.BSG", "upper");
    // The list ignores case when it sorts: ALPHA.BSG, alpha.bsg, PRAIRIE.BSG, SHORT.BSG. In plain
    // byte order alpha.bsg would come last and this click would hit PRAIRIE.BSG.
    f.backend
        .click(kFileRowX, kFileRowY + 1)  // alpha.bsg, after ALPHA.BSG
        .then([&] {
            // Confirms that the click put the lower-case name in the text box, so Enter then
            // submits the name of a file that is already gone.
            EXPECT_EQ(f.program.frmGetFile.txtFile.text(), "alpha.bsg");
            std::filesystem::remove(f.dir.file("alpha.bsg"));
        })
        .key(Key::Enter);
    f.answerOk("Do you want to Delete ALPHA.BSG?");
    f.remove();
    EXPECT_TRUE(f.backend.scriptEmpty());
    EXPECT_FALSE(f.exists("ALPHA.BSG"));
}

TEST(DeleteCommand, ANameThatSeveralFilesAnswerToIsAskedAboutAsSpeltOnDisk) {
    Commands f;
    f.dir.write("alpha.bsg", "lower");
    f.dir.write("ALPHA.BSG", "upper");
    // Neither file is spelt this way, so both match only by ignoring case, and ALPHA.BSG is the
    // one taken. A name typed exactly as on disk, such as alpha.bsg in the test of the meanwhile
    // cases, gets its own file instead.
    f.backend.type("Alpha.bsg").key(Key::Enter);
    f.answerOk("Do you want to Delete ALPHA.BSG?");
    f.remove();
    EXPECT_TRUE(f.backend.scriptEmpty());
    EXPECT_FALSE(f.exists("ALPHA.BSG"));
    EXPECT_TRUE(f.exists("alpha.bsg"));
}

// A name typed with directory parts, or one the lists do not show: the question names the file
// that OK removes, by its path when it lies outside the directory shown, and a directory part
// that several directories answer to in other cases is refused rather than guessed.
TEST(DeleteCommand, ATypedPathIsAskedAboutAsTheFileThatGoes) {
    struct Case {
        std::string typed;
        std::string question;  // "" when the name is refused without one
        std::string removed;
    };
    // Sub matches the single directory sub, so the question shows the spelling on disk. DIRA
    // matches both Dira and dIRA, so it ends in the not-found message and both x.BSG files stay.
    const std::vector<Case> cases = {
        {"sub/SHORT.BSG", "Do you want to Delete sub/SHORT.BSG?", "sub/SHORT.BSG"},
        {"Sub/short.bsg", "Do you want to Delete sub/SHORT.BSG?", "sub/SHORT.BSG"},
        {"DIRA/x.BSG", "", ""},
        {"DANGLING.BSG", "Do you want to Delete DANGLING.BSG?", "DANGLING.BSG"},
    };
    // The top-level SHORT.BSG is listed too, to show that deleting sub/SHORT.BSG does not take the
    // file of the same name one level up.
    const std::vector<std::string> all = {"SHORT.BSG", "sub/SHORT.BSG", "Dira/x.BSG", "dIRA/x.BSG",
                                          "DANGLING.BSG"};
    for (const Case& c : cases) {
        Commands f;
        for (const char* dir : {"sub", "Dira", "dIRA"})
            std::filesystem::create_directory(f.dir.file(dir));
        for (const char* name : {"sub/SHORT.BSG", "Dira/x.BSG", "dIRA/x.BSG"})
            f.dir.write(name, name);
        // The link's target does not exist; deleting must remove the link itself.
        std::filesystem::create_symlink("nowhere.bsg", f.dir.file("DANGLING.BSG"));
        f.backend.type(c.typed).key(Key::Enter);
        if (c.question.empty())
            f.closeNotFound(c.typed);
        else
            f.answerOk(c.question, c.typed);
        f.remove();
        EXPECT_TRUE(f.backend.scriptEmpty()) << c.typed;
        // Each name must be present exactly when it is not the one removed: after Sub/short.bsg,
        // sub/SHORT.BSG is gone and the other four remain. The is_symlink test is needed because
        // exists() follows links and would report DANGLING.BSG as missing even while the link is
        // there.
        for (const std::string& name : all)
            EXPECT_EQ(std::filesystem::is_symlink(f.dir.file(name)) || f.exists(name),
                      name != c.removed)
                << c.typed << ": " << name;
    }
}

}  // namespace
