// File, Delete on the headless backend when the file system changes under the question, when a
// typed folder is refused, and when a file is picked after a folder was typed: the question
// names the file OK removes, and OK removes that file or nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "forms/event.h"
#include "windows/file_commands_fixture.h"

namespace {

using forms::Key;
using windowstest::kFileRowX;
using windowstest::kFileRowY;
namespace fs = std::filesystem;

using Delete = windowstest::FileCommandsFixture;

// The folder of the file asked about is moved away between the question and OK, another put at
// its path: what stands at the path is not the file asked about, so nothing is removed, in the
// folder moved nor in the new one, and the user is told.
TEST(DeleteGuard, AFolderSwappedUnderTheQuestionRemovesNothing) {
    for (const bool another : {false, true}) {
        SCOPED_TRACE(another ? "another ALPHA.BSG in the new folder" : "an empty new folder");
        Delete f;
        fs::create_directory(f.dir.file("sub"));
        f.dir.write("sub/ALPHA.BSG", "asked about");
        f.backend.type("sub/ALPHA.BSG")
            .key(Key::Enter)
            .then([&] {
                EXPECT_TRUE(f.shows("Do you want to Delete sub/ALPHA.BSG?")) << f.screen().text();
                fs::rename(f.dir.file("sub"), f.dir.file("moved"));
                fs::create_directory(f.dir.file("sub"));
                if (another) f.dir.write("sub/ALPHA.BSG", "another");
            })
            .key(Key::Left)  // to OK
            .key(Key::Enter);
        f.closeNotFound("after the swap");
        f.remove();
        EXPECT_TRUE(f.backend.scriptEmpty());
        EXPECT_TRUE(f.exists("moved/ALPHA.BSG"));
        EXPECT_EQ(f.exists("sub/ALPHA.BSG"), another);
    }
}

// A typed folder that two folders answer to in other cases is refused; the next showing of the
// dialog starts in the folder the user was in, not in the one the dialog guessed.
TEST(DeleteGuard, ARefusedAmbiguousFolderLeavesTheDialogWhereItWas) {
    Delete f;
    for (const char* d : {"Dira", "dIRA"}) {
        fs::create_directory(f.dir.file(d));
        f.dir.write(std::string(d) + "/x.BSG", d);
    }
    f.backend.type("DIRA/x.BSG").key(Key::Enter);
    f.closeNotFound("DIRA/x.BSG");
    f.remove();
    EXPECT_TRUE(f.backend.scriptEmpty());
    EXPECT_TRUE(f.exists("Dira/x.BSG") && f.exists("dIRA/x.BSG"));
    EXPECT_EQ(f.program.frmGetFile.dirList.path(), f.dir.path());
    EXPECT_EQ(f.program.frmGetFile.filList.path(), f.dir.path());
    f.backend.then([&] { EXPECT_TRUE(f.shows(f.dir.path())) << f.screen().text(); })
        .key(Key::Escape);
    f.remove();
    EXPECT_TRUE(f.backend.scriptEmpty());
}

// A folder typed first (the lists move into it), then a file picked from its list: the file
// lies in the folder shown, so the question names it alone, and OK removes that one.
TEST(DeleteGuard, AFilePickedAfterATypedFolderIsAskedAboutByItsName) {
    Delete f;
    fs::create_directory(f.dir.file("sub"));
    f.dir.write("ALPHA.BSG", "top");
    f.dir.write("sub/ALPHA.BSG", "sub");
    f.backend.type("sub")
        .key(Key::Enter)
        .click(kFileRowX, kFileRowY)  // ALPHA.BSG in sub
        .key(Key::Enter);
    f.answerOk("Do you want to Delete ALPHA.BSG?");
    f.remove();
    EXPECT_TRUE(f.backend.scriptEmpty());
    EXPECT_FALSE(f.exists("sub/ALPHA.BSG"));
    EXPECT_TRUE(f.exists("ALPHA.BSG"));
}

}  // namespace
